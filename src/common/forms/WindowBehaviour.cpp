/*
 * Gives a window its opening position and its link to the rest of the application through an event
 * filter. The filter watches the window's show and state events, calls centerOnScreen once and
 * minimizeApplication on each minimising, and lets every event continue to the window.
 */
#include "common/forms/WindowBehaviour.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QScreen>
#include <QWidget>

namespace velorin {

namespace {

// Centres the window the first time it is shown and turns its own
// minimising into minimising of the whole application.
class WindowBehaviourFilter : public QObject {
  public:
    // The window is also the parent, so Qt deletes the filter together with it.
    explicit WindowBehaviourFilter(QWidget* window) : QObject(window), window_(window) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != window_) {
            return false;
        }
        if (event->type() == QEvent::Show && !centred_) {
            centred_ = true;
            centerOnScreen(window_);
        } else if (event->type() == QEvent::WindowStateChange &&
                   (window_->windowState() & Qt::WindowMinimized)) {
            minimizeApplication();
        }
        return false;
    }

  private:
    QWidget* window_;
    bool centred_ = false;
};

}  // namespace

void installWindowBehaviour(QWidget* window) {
    window->installEventFilter(new WindowBehaviourFilter(window));
}

void centerOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    // Before the native window exists its frame is unknown, so the plain size is used.
    if (!window->testAttribute(Qt::WA_WState_Created) || frame.size() == QSize()) {
        frame = QRect(QPoint(), window->size());
    }
    // On a 1920 x 1040 area at the origin the centre is (959, 519), which puts a 346 x 46 window
    // at (787, 497).
    frame.moveCenter(area.center());
    window->move(frame.topLeft());
}

void minimizeApplication() {
    // Re-entry guard: minimising the other windows sends them the same event.
    static bool running = false;
    if (running) {
        return;
    }
    running = true;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        if (w->isVisible() && !(w->windowState() & Qt::WindowMinimized)) {
            w->setWindowState(w->windowState() | Qt::WindowMinimized);
        }
    }
    running = false;
}

}  // namespace velorin
