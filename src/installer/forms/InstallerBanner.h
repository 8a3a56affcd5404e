// The banner picture at the top of the installer's windows.
#pragma once

#include <QPixmap>

namespace velorin::installer {

QPixmap InstallerBanner(int width, int height);

}  // namespace velorin::installer
