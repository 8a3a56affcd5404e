// Saves a picture of a window as it would appear on screen (offscreen
// platform included), to look at layouts without a display.
#pragma once

#include <QString>

class QWidget;

namespace velorin {

// Lays out and shows the window (without an event loop), grabs it and writes
// a PNG. False when the file cannot be written.
bool saveWindowPng(QWidget* window, const QString& pngFile);

}  // namespace velorin
