// The FTP window on each of its pages, filled with typical content, for vlrscreens.
#pragma once

#include <vector>

#include "common/forms/Screenshot.h"

std::vector<velorin::Screen> ftpScreens();
