// "klepněte zde" in the agenda dialog: `MarkAsShop` makes an empty agenda a
// new shop. It refuses an agenda that is a shop already, one that holds data
// in any of the tested tables of any year, or one in branch processing, and
// writes nothing unless every test passed and the accounting system is closed
// on every station.
#pragma once

#include <string>

#include "launcher/LauncherLog.h"

namespace velorin::launcher {

// The empty-agenda test: Done when every tested table of the agenda and of
// each of its years is empty and "Export/Import"/"Stav" is "NORMAL". The
// reason of a refusal is shown in a box.
Outcome AgendaIsEmpty(const std::string& agendaFolder, LauncherLog& log);

// The whole action; Done when the agenda has been marked.
Outcome MarkAsShop(const std::string& agendaFolder, const std::string& dataRoot, LauncherLog& log);

}  // namespace velorin::launcher
