// The check that the accounting system is closed on every station before a
// launcher works on its data. Every running station holds a lock on the data
// root's "NET.ACC"; the file is deleted only when no station holds it, so a
// running station never loses its lock.
#pragma once

#include <string>

#include "launcher/LauncherLog.h"

namespace velorin::launcher {

// Failed (the warning logged, and shown as a box outside parametric mode)
// while some station runs.
Outcome MoneyIsClosedEverywhere(const std::string& dataRoot, LauncherLog& log);

}  // namespace velorin::launcher
