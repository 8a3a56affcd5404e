/*
 * Keeps the choice of agenda and year as plain data without window code. Load and SelectAgenda
 * both go through loadYears, which rebuilds the year list and picks a year, and SelectYear sets
 * the path line. Each index is either -1 or valid in its list, which lets the path getters index
 * directly. Before Load the lists are empty and both Select methods ignore every index.
 */
#include "launcher/AgendaChoice.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/context/AccountingYears.h"
#include "common/context/MoneyFolders.h"
#include "common/text/TextCase.h"

namespace velorin::launcher {

namespace fs = std::filesystem;

namespace {

// Sub-folders whose names begin with `prefix` (any letter case), by name.
std::vector<std::string> foldersStartingWith(const std::string& parent, const std::string& prefix) {
    std::vector<std::string> folders;
    std::error_code ec;
    // A missing or unreadable parent sets the error code and ends the loop, so the result is empty
    // or holds what was read so far.
    for (fs::directory_iterator it(parent, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code typeError;
        // Only the name is converted, so `prefix` must be passed in upper case. "Agenda.001"
        // matches "AGENDA." by its first seven characters; a plain file of such a name is left
        // out.
        if (upperCase(name.substr(0, prefix.size())) == prefix && it->is_directory(typeError)) {
            folders.push_back(WithTrailingSeparator(it->path().string()));
        }
    }
    // Directory order is unspecified; sorting makes the last entry a meaningful default, as
    // "ROK.2024" comes after "ROK.2023".
    std::sort(folders.begin(), folders.end());
    return folders;
}

int indexOf(const std::vector<AgendaChoice::Entry>& entries, const std::string& path) {
    if (path.empty()) {
        return -1;
    }
    // Both sides are compared in upper case with the separator, so "/data/agenda.001" finds
    // "/data/Agenda.001/".
    const std::string wanted = upperCase(WithTrailingSeparator(path));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (upperCase(entries[i].path) == wanted) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

}  // namespace

void AgendaChoice::Load(const std::string& dataRoot, const std::string& currentAgenda,
                        const std::string& currentYear) {
    okEnabled_ = false;
    agendas_.clear();
    years_.clear();
    pathLine_.clear();
    agendaIndex_ = -1;
    yearIndex_ = -1;
    for (const std::string& folder : foldersStartingWith(dataRoot, "AGENDA.")) {
        agendas_.push_back(Entry{AgendaDisplayName(folder), folder});
    }
    agendaIndex_ = indexOf(agendas_, currentAgenda);
    if (agendaIndex_ >= 0) {
        loadYears(currentYear);
    }
}

void AgendaChoice::SelectAgenda(int index) {
    if (index < 0 || index >= static_cast<int>(agendas_.size())) {
        return;
    }
    agendaIndex_ = index;
    // The empty year matches no entry, so the last one is chosen.
    loadYears("");
}

void AgendaChoice::SelectYear(int index) {
    if (index < 0 || index >= static_cast<int>(years_.size())) {
        return;
    }
    yearIndex_ = index;
    pathLine_ = years_[static_cast<std::size_t>(index)].path;
}

// Needs a valid agendaIndex_, which is used here unchecked; both callers make sure of it.
void AgendaChoice::loadYears(const std::string& currentYear) {
    years_.clear();
    yearIndex_ = -1;
    pathLine_.clear();
    for (const std::string& folder :
         foldersStartingWith(agendas_[static_cast<std::size_t>(agendaIndex_)].path, "ROK.")) {
        years_.push_back(Entry{YearDisplayName(folder), folder});
    }
    const int current = indexOf(years_, currentYear);
    // Three years without a match give index 2. No years give -1, which SelectYear ignores, so the
    // reset values above stay.
    SelectYear(current >= 0 ? current : static_cast<int>(years_.size()) - 1);
    // An agenda without a year cannot be confirmed: there is no year folder
    // to hand to the bridge.
    okEnabled_ = yearIndex_ >= 0;
}

std::string AgendaChoice::selectedAgenda() const {
    return agendaIndex_ >= 0 ? agendas_[static_cast<std::size_t>(agendaIndex_)].path
                             : std::string();
}

std::string AgendaChoice::selectedYear() const {
    return yearIndex_ >= 0 ? years_[static_cast<std::size_t>(yearIndex_)].path : std::string();
}

}  // namespace velorin::launcher
