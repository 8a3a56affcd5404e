/*
 * Shows a window, lets Qt process its pending events and stores the grabbed picture as a PNG. The
 * batch function does this for a list of windows, building and releasing them one at a time and
 * counting failures instead of stopping.
 */
#include "common/forms/Screenshot.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QWidget>
#include <cstdio>

namespace velorin {

bool saveWindowPng(QWidget* window, const QString& pngFile) {
    window->ensurePolished();
    if (!window->isVisible()) {
        window->show();
    }
    // Handles the events queued by show(), such as layout and painting, before the grab.
    QApplication::processEvents();
    const QPixmap client = window->grab();
    if (window->windowFlags() & Qt::FramelessWindowHint) {
        return client.save(pngFile, "PNG");
    }
    // The offscreen platform draws no frame: add a plain title bar so the
    // caption can be checked in the picture too.
    const int titleHeight = window->fontMetrics().height() + 10;
    // The bar adds height only: a 600x420 grab with a 16-pixel font height gives a 600x446
    // picture.
    QPixmap picture(client.width(), client.height() + titleHeight);
    picture.fill(QColor(0x2b, 0x57, 0x9a));
    QPainter painter(&picture);
    painter.setPen(Qt::white);
    QFont bold = window->font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.drawText(QRect(8, 0, client.width() - 16, titleHeight),
                     Qt::AlignVCenter | Qt::AlignLeft, window->windowTitle());
    painter.drawPixmap(0, titleHeight, client);
    // Painting must end before the pixmap is saved.
    painter.end();
    return picture.save(pngFile, "PNG");
}

int saveScreens(const std::vector<Screen>& screens, const QString& folder) {
    QDir().mkpath(folder);
    int failures = 0;
    for (const Screen& screen : screens) {
        const QString file = QDir(folder).filePath(screen.name + QStringLiteral(".png"));
        std::unique_ptr<QWidget> window = screen.make();
        // A maker that returns null is counted as a failure and never reaches the grab.
        if (window && saveWindowPng(window.get(), file)) {
            std::printf("%s\n", qPrintable(file));
        } else {
            std::fprintf(stderr, "cannot save %s\n", qPrintable(file));
            ++failures;
        }
    }
    return failures;
}

}  // namespace velorin
