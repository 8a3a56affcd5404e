// A program run without a display (cron, a systemd timer, an ssh session
// without X) would abort when its QApplication finds no platform to show
// windows on. Runs that need no user use Qt's offscreen platform there, keep
// Qt's own chatter about that platform off standard error, and let no box
// wait for a person who is not there.
#pragma once

#include <string>
#include <vector>

namespace velorin {

// Selects the offscreen platform for this program and the programs it starts
// when no display is known (neither DISPLAY nor WAYLAND_DISPLAY) and
// QT_QPA_PLATFORM names none. Call before the QApplication is made.
void UseOffscreenPlatformWithoutDisplay();

// Before the QApplication of an unattended run (a bridge in automatic mode, a
// parametric launcher): the offscreen platform without a display, or when
// the display named cannot be reached, and Qt's debug, information and
// warning messages dropped unless VELORIN_DEBUG is set (a scheduler mails
// whatever reaches standard error).
void PrepareUnattendedRun();

// After the QApplication of a program: on the offscreen platform nobody sees
// a window, so boxes write their text to standard error and end as with their
// default answer, and modal windows end at once (see QtDialogs).
void SettleProgramPlatform();

// After the QApplication of a program with windows: SettleProgramPlatform,
// Qt's own texts in Czech, and the arguments after the program's name as the
// application left them (without the switches Qt took for itself).
std::vector<std::string> SettleProgramApplication(int argc, char** argv);

// Whether SettleProgramPlatform found no display. Tests and in-process forms
// never set it.
bool RunsWithoutDisplay();
void SetRunsWithoutDisplay(bool on);

// The text of a box as one line "<program>: <text>" on standard error.
void WriteBoxToStandardError(const std::string& text);

}  // namespace velorin
