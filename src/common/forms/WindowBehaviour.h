// What every window of the programs does: it opens in the centre of the
// screen, and minimising it minimises the whole application.
#pragma once

class QWidget;

namespace velorin {

// Installs both behaviours on a top-level window (call once, in its constructor).
void installWindowBehaviour(QWidget* window);

// Moves the window so that its frame is centred on its screen's available area.
void centerOnScreen(QWidget* window);

// Minimises every visible top-level window of the application.
void minimizeApplication();

}  // namespace velorin
