// Saves a picture of a window as it would appear on screen (offscreen
// platform included), to look at layouts without a display.
#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velorin {

// Lays out and shows the window (without an event loop), grabs it and writes
// a PNG; a window with a title bar gets a plain one drawn above it with its
// caption. False when the file cannot be written.
bool saveWindowPng(QWidget* window, const QString& pngFile);

// One picture: the PNG's base name and a function that builds the window
// filled with typical content.
struct Screen {
    QString name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Builds each window, saves "<folder>/<name>.png" and releases the window.
// Returns the number of pictures that could not be saved.
int saveScreens(const std::vector<Screen>& screens, const QString& folder);

}  // namespace velorin
