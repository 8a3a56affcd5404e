// The launchers' windows, filled with typical content, for vlrscreens.
#pragma once

#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> launcherScreens();
