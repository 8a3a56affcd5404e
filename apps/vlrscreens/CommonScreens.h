// The shared windows, filled with typical content, for vlrscreens.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> commonScreens();

// A bridge wizard's five pages ("<prefix>-0-vitejte" to "<prefix>-4-vysledek"),
// each from `page` with the page's index.
std::vector<velorin::Screen> wizardScreens(
    const std::string& prefix, const std::function<std::unique_ptr<QWidget>(int index)>& page);
