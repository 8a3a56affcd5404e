/*
 * Paints the banner in code at the requested size, a blue gradient under a title and a subtitle,
 * so no picture file is needed.
 */
#include "installer/forms/InstallerBanner.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace velorin::installer {

// A QPixmap needs a QGuiApplication, so call this only after one exists.
QPixmap InstallerBanner(int width, int height) {
    QPixmap banner(width, height);
    QPainter painter(&banner);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(0, 61, 122));
    gradient.setColorAt(1, QColor(52, 132, 196));
    // A new pixmap has undefined pixels; this fill covers them all.
    painter.fillRect(banner.rect(), gradient);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::white);
    QFont title(QStringLiteral("DejaVu Sans"));
    // At a height of 90 the title is 36 pixels in the upper 60 rows and the subtitle 15 in the
    // lower 30.
    title.setPixelSize(height * 2 / 5);
    title.setBold(true);
    painter.setFont(title);
    painter.drawText(QRect(16, 0, width - 32, height * 2 / 3), Qt::AlignLeft | Qt::AlignBottom,
                     QStringLiteral("Velorin"));
    QFont subtitle(QStringLiteral("DejaVu Sans"));
    subtitle.setPixelSize(height / 6);
    painter.setFont(subtitle);
    painter.drawText(QRect(18, height * 2 / 3, width - 32, height / 3),
                     Qt::AlignLeft | Qt::AlignTop,
                     QStringLiteral("skladová centrála a prodejny pro Money S3"));
    return banner;
}

}  // namespace velorin::installer
