/*
 * Carries the central's configuration into the shop: selected settings go from the descriptor file
 * into Rok.ini and Agenda.ini, the number series into the table CISRADY. ParseNumberSeries turns
 * four parallel lists into records and writes nothing, so a malformed list can be reported before
 * the table is touched; ImportNumberSeries then makes the table match such records.
 * ImportConstants copies the settings and returns the slave number. Parse errors come back as an
 * outcome, errors while writing settings go to the session.
 */
#include "shop/import/ImportConstants.h"

#include <exception>

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/SeriesList.h"
#include "common/text/TextCase.h"
#include "common/transfer/TransferTables.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

constexpr const char* kYearSettings = "Rok.ini";
constexpr const char* kAgendaSettings = "Agenda.ini";

// The flag is assigned only once the conversion has succeeded; on failure it keeps its old value
// and the caller gets false instead of an exception.
bool readFlag(const std::string& text, bool& flag) {
    try {
        flag = money::Variant(text).toBool();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

bool readWhole(const std::string& text, int& number) {
    try {
        number = money::Variant(text).toInt();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Both forms of a configuration file: the INI text and the table ".DAT".
void protectSettings(const fs::path& iniFile, ImportSession& session) {
    fs::path dat = iniFile;
    // Rok.ini gives Rok.DAT in the same folder. Each of the two is then looked up by itself, and
    // the plain path is used when no existing file is found.
    dat.replace_extension(".DAT");
    session.protect(FileNames::findExistingPath(iniFile).value_or(iniFile));
    session.protect(FileNames::findExistingPath(dat).value_or(dat));
}

}  // namespace

// The prefix list sets the number of series, and position i ties the four lists together. Three
// prefixes with two digit counts fail at i = 2, with a message naming the third prefix; surplus
// items in the other lists are ignored. On failure `series` is left empty, since it is cleared
// first and filled only at the end.
OutcomeText ParseNumberSeries(const CentralFileValues& file, std::vector<ImportedSeries>& series) {
    series.clear();
    const auto prefixes = SplitSeriesList(file.seriesPrefixes, true);
    const auto flags = SplitSeriesList(file.seriesLeadingZeros, true);
    const auto digits = SplitSeriesList(file.seriesDigits, true);
    const auto names = SplitSeriesList(file.seriesNames, true);
    const auto missing = [&](const char* list, std::size_t i) {
        return "Nelze importovat číselné řady: seznam \"" + std::string(list) +
               "\" v souboru Prenos.def má méně položek než seznam řad \"PrefixCR\" (chybí "
               "položka pro řadu \"" +
               prefixes[i] + "\").";
    };
    const auto invalid = [&](const char* list, std::size_t i, const std::string& value,
                             const char* what) {
        // Positions are counted from 1 in the message, so i = 0 is reported as item 1.
        return "Nelze importovat číselné řady: položka " + std::to_string(i + 1) + " seznamu \"" +
               list + "\" v souboru Prenos.def (\"" + value + "\", řada \"" + prefixes[i] + "\") " +
               what + ".";
    };
    std::vector<ImportedSeries> parsed;
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        ImportedSeries one;
        one.prefix = prefixes[i];
        // The length is checked before the item is read; the same order is kept for each list
        // below, and the first problem found is the one reported.
        if (i >= flags.size()) {
            return OutcomeText::failure(missing("NulyCR", i));
        }
        if (!readFlag(flags[i], one.leadingZeros)) {
            return OutcomeText::failure(invalid("NulyCR", i, flags[i], "není logická hodnota"));
        }
        if (i >= digits.size()) {
            return OutcomeText::failure(missing("PocMistCR", i));
        }
        if (!readWhole(digits[i], one.digits)) {
            return OutcomeText::failure(invalid("PocMistCR", i, digits[i], "není celé číslo"));
        }
        if (i >= names.size()) {
            return OutcomeText::failure(missing("NazevCR", i));
        }
        one.name = names[i];
        parsed.push_back(std::move(one));
    }
    // Handed over only when every series has passed, so the caller never sees part of a list.
    series = std::move(parsed);
    return OutcomeText::done();
}

int ImportConstants(const StockImportOptions& options, ImportSession& session) {
    const fs::path descriptorFile =
        FileNames::findExistingPath(options.tempFolder / transfer::kDescriptorFile)
            .value_or(options.tempFolder / transfer::kDescriptorFile);
    const fs::path yearFile = fs::path(options.yearFolder) / kYearSettings;
    const fs::path agendaFile = fs::path(options.agendaFolder) / kAgendaSettings;
    // Both files are handed to the session before the first write to either of them.
    protectSettings(yearFile, session);
    protectSettings(agendaFile, session);

    // Stays 1 until the descriptor's number has been read; 1 is also the default when the key is
    // absent.
    int slave = 1;
    // Tracks which file the error message names; it has to move on together with the writing.
    const fs::path* writing = &yearFile;
    try {
        IniFile descriptor(descriptorFile, options.formats);
        {
            // The block ends the life of the year file's object before the agenda file is opened.
            TS3IniFile year(yearFile, options.formats);
            const auto copy = [&](const char* section, const char* key) {
                // A key that the descriptor lacks is written all the same, with the default given
                // here, so the shop's previous value does not survive.
                year.WriteString(section, key, descriptor.ReadString(section, key, ""));
            };
            copy("Global", "Účetní rok");
            copy("Global", "Plátce DPH");
            copy("Global", "Symbol měny");
            // Set to a constant instead of copied, so the central's value has no influence; the
            // two "HospRok" keys below are treated likewise.
            year.WriteString("Global", "Podvojné účetnictví", "N");
            for (const char* key :
                 {"Používat cizí měny", "Hospodářský rok od", "Hospodářský rok do",
                  "Procentualni odchylka DPH", "Meze odchylky DPH"})
                copy("Global", key);
            year.WriteString("Global", "HospRokDUP", "0");
            year.WriteString("Global", "HospRokDUZP", "0");
            copy("Global", "Kód měny");
            copy("Global", "Vést Intrastat");
            for (const char* key : {"Sklad/ProdejkaMetodaZCelk", "Sklad_ZaokDPHProd",
                                    "Sklad_ZpusobZaokDPHProd", "Sklad_ZaokCelkProd",
                                    "Sklad_ZpusobZaokCelkemProd", "Sklad/Prodejka_PoplatkyAuto"})
                copy("Účetnictví", key);
        }
        writing = &agendaFile;
        TS3IniFile agenda(agendaFile, options.formats);
        for (const char* key : {"IČO", "DIČ"})
            agenda.WriteString("Údaje o firmě", key,
                               descriptor.ReadString("Údaje o firmě", key, ""));
        slave = descriptor.ReadInteger("Export/Import", "Číslo slave", 1);
        agenda.WriteInteger("Export/Import", "Číslo slave", slave);
        // Written only while the shop has no central stored; a GUID already there is not replaced
        // by the one from the file.
        if (options.storedCentralGuid.empty())
            agenda.WriteString("VLN_PROD", "GUIDCentraly", options.file.centralGuid);
    } catch (const std::exception& error) {
        session.fail("Nastala chyba při zápisu do souboru " + writing->string() + "\r" +
                     error.what());
    }
    return slave;
}

// Works in two passes: the first deletes rows whose series is not in the list, the second updates
// or adds the listed ones. An empty list therefore clears the table.
void ImportNumberSeries(const StockImportOptions& options,
                        const std::vector<ImportedSeries>& series, ImportSession& session) {
    session.closeAll();
    money::TBFTable& table = session.open(kTable1, options.yearFolder, "CISRADY");
    // The Seek calls in the second pass look up the prefix through this index.
    session.setIndex(kTable1, "Rada");
    if (table.RecordCount() > 0) {
        int status = table.First();
        while (status == money::kStatusOk) {
            // Both sides are put in upper case, so "fv" in the table matches "FV" in the list and
            // the row is kept.
            const std::string prefix = velorin::upperCase(table.Value("Rada").toString());
            bool listed = false;
            for (const ImportedSeries& one : series)
                listed = listed || velorin::upperCase(one.prefix) == prefix;
            // After a deletion no Next follows: the loop relies on Delete to leave the following
            // row current and to return a status that can carry it on. A status other than OK ends
            // the pass.
            status = listed ? table.Next() : table.Delete();
        }
    }
    for (const ImportedSeries& one : series) {
        // A row that is found is updated in place and keeps its "Cislo". If the table holds a
        // series at 57, it stays at 57, while a newly added series starts at 1.
        if (table.Seek(one.prefix) != money::kStatusFound) {
            table.Append();
            session.set(kTable1, "Cislo", 1);
        }
        session.set(kTable1, "Rada", one.prefix);
        session.set(kTable1, "Nuly", one.leadingZeros);
        session.set(kTable1, "PocetMist", one.digits);
        session.set(kTable1, "Nazev", one.name);
        session.set(kTable1, "SJ", true);
        // Posts the row before the next Seek moves the table elsewhere.
        session.post(kTable1);
    }
    session.closeAll();
}

}  // namespace velorin::shop
