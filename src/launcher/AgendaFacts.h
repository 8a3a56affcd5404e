// What the launchers read about an agenda: whether it is a shop, its
// accounting years (`ListYears`) and the year that contains a given day
// (`CurrentYear`).
#pragma once

#include <string>
#include <vector>

#include "common/context/AccountingYears.h"
#include "launcher/LauncherLog.h"

namespace velorin::launcher {

// "Agenda.ini" "VLN_PROD"/"Prodejna".
bool IsShopAgenda(const std::string& agendaFolder);

// The folder of one year of the agenda ("ROK." + code, spelled as on disk).
std::string YearFolderOf(const std::string& agendaFolder, const std::string& yearNumber);

// `ListYears`: the agenda's years; none is a failure, reported as the shop
// launcher shows it ("Chyba: ...", a box) or the central launcher logs it
// ("CHYBA: ...").
Outcome ListYears(const std::string& agendaFolder, bool shopLauncher, LauncherLog& log,
                  std::vector<AccountingYear>& years);

// `CurrentYear`: the code of the first year whose span ("Hospodářský rok od"
// to "do", the accounting system's day numbers, both ends included) contains
// `today` (a date number of the programs); empty when none does or the agenda
// has no year (reported).
std::string CurrentYear(const std::string& agendaFolder, double today, LauncherLog& log);

}  // namespace velorin::launcher
