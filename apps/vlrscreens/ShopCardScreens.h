// The central's shop card dialog, filled with a typical shop, for vlrscreens.
#pragma once

#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> shopCardScreens();
