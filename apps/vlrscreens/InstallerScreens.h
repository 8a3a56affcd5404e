// The installer's windows, for vlrscreens.
#pragma once

#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> installerScreens();
