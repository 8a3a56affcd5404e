/*
 * Turns mouse events into a link's look and action. Entering underlines the text and leaving
 * restores the resting style, while a left press followed by a left release inside the label emits
 * clicked().
 */
#include "common/forms/LinkLabel.h"

#include <QMouseEvent>

namespace velorin {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setTextFormat(Qt::PlainText);
}

void LinkLabel::setUnderlined(bool on) {
    QFont f = font();
    f.setUnderline(on);
    setFont(f);
}

void LinkLabel::setAlwaysUnderlined(bool on) {
    alwaysUnderlined_ = on;
    setUnderlined(on);
}

void LinkLabel::enterEvent(QEnterEvent* event) {
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    // Falls back to the resting style, so a label marked as always underlined keeps its line.
    setUnderlined(alwaysUnderlined_);
    QLabel::leaveEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        // Cleared before the position test, so a release outside the label also ends the press.
        pressed_ = false;
        event->accept();
        if (rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

}  // namespace velorin
