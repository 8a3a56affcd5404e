/*
 * Decides whether an agenda may become a shop and writes the marking into its "Agenda.ini". The
 * tests run from the agenda's own tables through the tables of each year to the branch state, and
 * the first failure shows its box and ends the check. MarkAsShop puts the cheap check and the
 * question before these tests and the closed-everywhere check after them, so nothing is written
 * until all have passed. Folders are joined by plain concatenation and must therefore end in a
 * separator.
 */
#include "launcher/ShopMarking.h"

#include <vector>

#include "accounting/TBFTable.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/TextCase.h"
#include "launcher/AgendaFacts.h"
#include "launcher/MoneyClosedCheck.h"

namespace velorin::launcher {

namespace {

constexpr const char* kHasData =
    "Tato agenda již obsahuje data, nelze ji tedy nastavit jako prodejnu";

// The `found` text is appended to kHasData. Agenda texts are complete sentences, while year texts
// stop after "roku " and get the year's name and ")." from AgendaIsEmpty, so a year named 2023
// ends as "roku 2023).".
struct TestedTable {
    const char* name;
    const char* found;  // the reason's text, before the year's name when it is a year table
};

const std::vector<TestedTable>& agendaTables() {
    static const std::vector<TestedTable> tables = {
        {"SKSEZSKL", " (nalezen záznam v seznamu skladů)."},
        {"ZAMEST", " (nalezen záznam v seznamu zaměstnanců)."},
    };
    return tables;
}

const std::vector<TestedTable>& yearTables() {
    static const std::vector<TestedTable> tables = {
        {"UCDENIK", " (nalezen záznam v účetním deníku roku "},
        {"UCPENDEN", " (nalezen záznam v peněžním deníku roku "},
        {"OBSEZOBJ", " (nalezen záznam v seznamu objednávek/nabídek/poptávek roku "},
        {"VFAKTURY", " (nalezen záznam v seznamu vystavených faktur roku "},
        {"PFAKTURY", " (nalezen záznam v seznamu přijatých faktur roku "},
    };
    return tables;
}

enum class TableState { Empty, HasRecords, CannotOpen };

// Opens the table only long enough to read its record count. An exception counts as CannotOpen, so
// a damaged table is never taken for an empty one.
TableState tableState(const std::string& path) {
    auto table = money::CreateTBFTable();
    try {
        if (table->Open(path) != money::kStatusOk) {
            return TableState::CannotOpen;
        }
        const int records = table->RecordCount();
        table->Close();
        return records <= 0 ? TableState::Empty : TableState::HasRecords;
    } catch (const std::exception&) {
        return TableState::CannotOpen;
    }
}

// Failed (the box shown) when the table has records or cannot be opened.
Outcome requireEmpty(const std::string& path, const std::string& reason, UserInterface& ui) {
    switch (tableState(path)) {
        case TableState::Empty:
            return Outcome::Done;
        case TableState::HasRecords:
            ui.showMessage(kHasData + reason, MessageBoxType::Warning);
            return Outcome::Failed;
        // A table that cannot be opened blocks the marking just as records do, because its
        // emptiness is unproven; the box sends the user to reindex the data.
        case TableState::CannotOpen:
            ui.showMessage("Nastala chyba při otevírání databáze " + path + ".DAT" +
                               ". Ukončete tento program a proveďte nejprve v Money reindexaci "
                               "dat (Agenda/Datové soubory/Reindexuj/Vše).",
                           MessageBoxType::Error);
            return Outcome::Failed;
    }
    // Reached only for a value outside the enumeration; it keeps every path returning, and on the
    // refusing side.
    return Outcome::Failed;
}

}  // namespace

Outcome AgendaIsEmpty(const std::string& agendaFolder, LauncherLog& log) {
    std::vector<AccountingYear> years;
    // Without the list of years their tables could not be tested, so a failed listing refuses the
    // agenda.
    if (failed(ListYears(agendaFolder, true, log, years))) {
        return Outcome::Failed;
    }
    UserInterface& ui = log.ui();
    for (const TestedTable& table : agendaTables()) {
        if (failed(requireEmpty(agendaFolder + table.name, table.found, ui))) {
            return Outcome::Failed;
        }
    }
    for (const AccountingYear& year : years) {
        const std::string yearFolder = YearFolderOf(agendaFolder, year.YearNumber);
        for (const TestedTable& table : yearTables()) {
            if (failed(requireEmpty(yearFolder + table.name, table.found + year.YearName + ").",
                                    ui))) {
                return Outcome::Failed;
            }
        }
    }
    // A missing "Stav" reads as "NORMAL", so an agenda without that entry passes. The comparison
    // ignores letter case, but any other value, such as the "SLAVE" that MarkAsShop writes,
    // refuses the agenda.
    const std::string state =
        TS3IniFile(agendaFolder + "Agenda.ini").ReadString("Export/Import", "Stav", "NORMAL");
    if (upperCase(state) != "NORMAL") {
        ui.showMessage(std::string(kHasData) +
                           " (nalezen příznak pobočkového zpracování dat - agenda je centrála "
                           "nebo pobočka).",
                       MessageBoxType::Warning);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome MarkAsShop(const std::string& agendaFolder, const std::string& dataRoot, LauncherLog& log) {
    UserInterface& ui = log.ui();
    // Tested before the question, so the user is not asked to confirm something that would be
    // refused anyway.
    if (IsShopAgenda(agendaFolder)) {
        ui.showMessage("Tato agenda je již nastavená jako prodejna.", MessageBoxType::Warning);
        return Outcome::Failed;
    }
    if (!ui.askYesNo("Opravdu chcete vybranou agendu nastavit jako prodejnu?",
                     MessageBoxType::Question)) {
        return Outcome::Failed;
    }
    // The || stops at the first failure: the lock file is touched only after the agenda has proved
    // empty. Both calls report their own reason, so no further box is needed here.
    if (failed(AgendaIsEmpty(agendaFolder, log)) ||
        failed(MoneyIsClosedEverywhere(dataRoot, log))) {
        return Outcome::Failed;
    }
    try {
        // The three values describe one state and are set together before UpdateFile; an exception
        // on the way shows its text and gives Failed instead of the success box.
        TS3IniFile agenda(agendaFolder + "Agenda.ini");
        agenda.WriteBool("VLN_PROD", "Prodejna", true);
        agenda.WriteString("Export/Import", "Stav", "SLAVE");
        agenda.WriteString("Export/Import", "Číslo slave", "1");
        agenda.UpdateFile();
    } catch (const std::exception& error) {
        ui.showMessage(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    ui.showMessage("Vybraná agenda byla nastavena jako prodejna.", MessageBoxType::Information);
    return Outcome::Done;
}

}  // namespace velorin::launcher
