#include "common/forms/Screenshot.h"

#include <QApplication>
#include <QPixmap>
#include <QWidget>

namespace velorin {

bool saveWindowPng(QWidget* window, const QString& pngFile) {
    window->ensurePolished();
    if (!window->isVisible()) {
        window->show();
    }
    QApplication::processEvents();
    const QPixmap picture = window->grab();
    return picture.save(pngFile, "PNG");
}

}  // namespace velorin
