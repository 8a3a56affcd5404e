// The print dialog and the template designer, for vlrscreens.
#pragma once

#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> printScreens();
