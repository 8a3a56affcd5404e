/*
 * Turns mouse and key events on a text label into clicked(). The underline has three reasons to be
 * on: hover, focus and the always-on setting; losing the hover or the focus removes the line only
 * when no other reason holds. A mouse click needs both a press and a release, tracked by pressed_,
 * while a key clicks at once.
 */
#include "common/forms/LinkLabel.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace velorin {

LinkLabel::LinkLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setCursor(Qt::PointingHandCursor);
    // Text that looks like HTML is shown as written, not interpreted.
    setTextFormat(Qt::PlainText);
    setFocusPolicy(Qt::StrongFocus);
    // Room for the focus frame around the text.
    setContentsMargins(2, 1, 2, 1);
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
    hovered_ = true;
    setUnderlined(true);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent* event) {
    hovered_ = false;
    setUnderlined(alwaysUnderlined_ || hasFocus());
    QLabel::leaveEvent(event);
}

void LinkLabel::focusInEvent(QFocusEvent* event) {
    setUnderlined(true);
    QLabel::focusInEvent(event);
}

void LinkLabel::focusOutEvent(QFocusEvent* event) {
    // A link that loses the focus while the mouse is still over it stays underlined.
    setUnderlined(alwaysUnderlined_ || hovered_);
    QLabel::focusOutEvent(event);
}

void LinkLabel::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Enter on the numeric keypad carries KeypadModifier, so that bit is masked out; Ctrl+Enter
    // and the like go to the base class.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        emit clicked();
        return;
    }
    QLabel::keyPressEvent(event);
}

void LinkLabel::paintEvent(QPaintEvent* event) {
    // The text is painted first, so the focus frame lies on top of it.
    QLabel::paintEvent(event);
    if (hasFocus()) {
        QStylePainter painter(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.backgroundColor = palette().color(QPalette::Window);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, option);
    }
}

void LinkLabel::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        // Keeping the press accepted makes Qt send the matching release here, even when the mouse
        // has moved off the label.
        event->accept();
        return;
    }
    QLabel::mousePressEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && pressed_) {
        // Cleared wherever the button is released, so dragging off the label cancels the click and
        // leaves nothing behind for the next one.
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
