// A program run without a display (cron, a systemd timer, an ssh session
// without X) would abort when its QApplication finds no platform to show
// windows on. Runs that need no user use Qt's offscreen platform there.
#pragma once

namespace velorin {

// Selects the offscreen platform for this program and the programs it starts
// when no display is known (neither DISPLAY nor WAYLAND_DISPLAY) and
// QT_QPA_PLATFORM names none. Call before the QApplication is made.
void UseOffscreenPlatformWithoutDisplay();

}  // namespace velorin
