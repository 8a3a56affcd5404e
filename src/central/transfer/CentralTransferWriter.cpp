/*
 * Builds one central-to-shop transfer file in the temporary folder and records it on the shop's
 * card. Write fills the descriptor from the card, Agenda.ini, Rok.ini and the number series that
 * lookUpSeries finds in CISRADY, then saves the message and the tables, packs everything and
 * copies the archive to the last-export folder. A failure in one stage returns before the next
 * begins, and the card is edited last. DeleteRunFiles clears the same temporary names and has to
 * run before the export starts, because Write packs table files written ahead of it without saving
 * them again.
 */
#include "central/transfer/CentralTransferWriter.h"

#include <filesystem>
#include <vector>

#include "accounting/TBFTable.h"
#include "bridge/transfer/ReplacingCopy.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/version/Version.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

// The sections copied from the central's own Money settings.
const std::vector<std::string>& globalKeys() {
    // Each key serves twice in Write: it is looked up in section "Global" of Rok.ini and written
    // under the same name to the descriptor. The spelling, with or without diacritics, must
    // therefore stay as Rok.ini has it.
    static const std::vector<std::string> keys = {"Účetní rok",         "Plátce DPH",
                                                  "Symbol měny",        "Podvojné účetnictví",
                                                  "Používat cizí měny", "Hospodářský rok od",
                                                  "Hospodářský rok do", "Procentualni odchylka DPH",
                                                  "Meze odchylky DPH",  "HospRokDUP",
                                                  "HospRokDUZP",        "Kód měny",
                                                  "Vést Intrastat"};
    return keys;
}

const std::vector<std::string>& accountingKeys() {
    // These belong to section "Účetnictví". The slashes and underscores are part of the key names
    // and do not lead to other sections.
    static const std::vector<std::string> keys = {
        "Sklad/ProdejkaMetodaZCelk", "Sklad_ZaokDPHProd",          "Sklad_ZpusobZaokDPHProd",
        "Sklad_ZaokCelkProd",        "Sklad_ZpusobZaokCelkemProd", "Sklad/Prodejka_PoplatkyAuto"};
    return keys;
}

// One row of CISRADY as the descriptor needs it. `code` is the value searched for; the other
// members are named after the columns they are read from.
struct NumberSeries {
    std::string code;
    bool Nuly = false;
    int PocetMist = 0;
    std::string Nazev;
};

// Looks every series up in the year's `CISRADY`; -1 reported.
Outcome lookUpSeries(const CentralContext& context, const std::vector<std::string>& codes,
                     MoneyTableSet& moneyTables, Reporter& reporter,
                     std::vector<NumberSeries>& series) {
    // yearFolder is joined without a separator, so it must already end in one. The same holds for
    // the paths of Agenda.ini and Rok.ini in Write.
    const std::string path = context.yearFolder + "CISRADY";
    // Closes the whole set, not just slot 0, so a caller cannot keep a Money table open across
    // this call.
    moneyTables.closeAll();
    if (moneyTables.open(0, path) != money::kStatusOk) {
        moneyTables.closeAll();
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT");
        return Outcome::Failed;
    }
    money::TBFTable& table = moneyTables[0];
    try {
        // Seek below searches by the active index, so the index on the series code has to be
        // chosen first.
        if (table.SetIndex("Rada") != money::kStatusOk) {
            moneyTables.closeAll();
            reporter.ReportError("Nastala chyba při nastavení indexu v " + path + ".DAT");
            return Outcome::Failed;
        }
        for (const std::string& code : codes) {
            // The first unknown code ends the search. `series` then holds the codes found before
            // it, which Write does not use after a failure.
            if (table.Seek(code) != money::kStatusFound) {
                moneyTables.closeAll();
                reporter.ReportError(
                    "V Money nebyla nalezena číselná řada \"" + code +
                    "\", která je přiřazena vybrané prodejně. Tlačítkem [Opravit] nastavte "
                    "jinou číselnou řadu pro prodejky.");
                return Outcome::Failed;
            }
            // The values come from the row Seek has just stopped at, so they must be read before
            // the next search. Appending keeps the order of `codes`.
            series.push_back({code, table.Value("Nuly").toBool(), table.Value("PocetMist").toInt(),
                              table.Value("Nazev").toString()});
        }
    } catch (const std::exception& error) {
        moneyTables.closeAll();
        reporter.ReportError("Nastala chyba při otevírání databáze " + path + ".DAT\r" +
                             error.what());
        return Outcome::Failed;
    }
    moneyTables.closeAll();
    return Outcome::Done;
}

}  // namespace

// An empty clock is replaced here, so Write can call clock_ without testing it.
CentralTransferWriter::CentralTransferWriter(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>(&DateNumbers::now)) {}

void CentralTransferWriter::DeleteRunFiles(const CentralContext& context) {
    const fs::path temp = context.tempFolder;
    std::vector<std::string> names;
    // The names come from the table declarations, so a table added there is cleared as well.
    for (const transfer::TransferTable* table : transfer::centralToShop::tablesInArchiveOrder()) {
        names.push_back(table->fileName);
    }
    names.insert(names.end(), {kDescriptorFileName, "Zprava.txt", kPackedFileName});
    for (const auto& name : names) {
        // Called for its clearing alone; the returned path is not needed. Nothing is reported
        // here, and Write checks the descriptor and the archive again before it creates them.
        FileNames::clearedForWriting(temp / name);
    }
}

Outcome CentralTransferWriter::Write(const CentralContext& context, ShopRegistry& registry,
                                     bool sendMessage, const std::string& message,
                                     const CentralToShopTables& tables, MoneyTableSet& moneyTables,
                                     Reporter& reporter, const RegionalFormats& formats) {
    // This is the registry's own table, not a copy: the edit at the end changes the record that
    // Save() writes. The chosen shop must stay the current record throughout.
    MemTable& card = registry.mtProdejny();
    const fs::path temp = context.tempFolder;
    // Read once, so that the descriptor's date and time, the card's export time and exportDate_
    // describe one moment. A second reading after midnight could pair yesterday's date with
    // today's time.
    const double now = clock_();
    const double today = DateNumbers::datePart(now);

    // Descriptor, section MAIN.
    const fs::path descriptorPath = FileNames::clearedForWriting(temp / kDescriptorFileName);
    // A file that is still there could not be removed. Stopping keeps keys of an older descriptor
    // from mixing with the new ones.
    if (FileNames::existsIgnoreCase(descriptorPath)) {
        reporter.ReportError("Nelze přepsat soubor " + descriptorPath.string());
        return Outcome::Failed;
    }
    const std::string agendaIni = context.agendaFolder + "Agenda.ini";
    const std::string ico = TS3IniFile(agendaIni, formats).ReadString("Údaje o firmě", "IČO", "");
    const std::string dic = TS3IniFile(agendaIni, formats).ReadString("Údaje o firmě", "DIČ", "");
    const Record shop = card.current();
    // With 41 on the card the file carries 42. The card keeps 41 until the final copy has
    // succeeded, so a run that fails earlier leaves 42 for the next attempt.
    const int nextNumber = shop.asInteger("PoslIDExp") + 1;

    IniFile descriptor(descriptorPath, formats);
    try {
        descriptor.WriteString("MAIN", "Typ", DescriptorType(TransferDirection::CentralToShop));
        descriptor.WriteInteger("MAIN", "IDPrenosu", nextNumber);
        descriptor.WriteInteger("MAIN", "IDProdejny", shop.asInteger("ID"));
        descriptor.WriteDate("MAIN", "DatPrenosu", today);
        descriptor.WriteTime("MAIN", "CasPrenosu", now);
        descriptor.WriteString("MAIN", "NazevProdejny", shop.asString("Nazev"));
        descriptor.WriteInteger("MAIN", "IDVer", kTransferFormatVersion);
        descriptor.WriteBool("MAIN", "Zprava", sendMessage);
        descriptor.WriteString("MAIN", "MetodaExp", "");
        descriptor.WriteString("MAIN", "GUIDCentraly", context.centralGuid);
        descriptor.WriteString("MAIN", "ProgramVer", kCentralModuleVersion);
        descriptor.WriteBool("MAIN", "Kontrola", shop.asBoolean("Kontrola"));
        descriptor.WriteBool("MAIN", "ZakEditAdr", shop.asBoolean("ZakEditAdr"));
        descriptor.WriteBool("MAIN", "SkladDoMinusu", shop.asBoolean("SkladDoMinusu"));
    } catch (const std::exception&) {
        reporter.ReportError("Nelze přepsat soubor " + descriptorPath.string());
        return Outcome::Failed;
    }

    // Section SETTING: the number series of the shop's sales receipts.
    std::vector<std::string> codes;
    // Placeholders are replaced before the search, because CISRADY is searched for the finished
    // code, which also goes into PrefixCR.
    for (const auto& code : SplitSeriesList(shop.asString("CisRady"), true)) {
        codes.push_back(ExpandYearPlaceholders(code, context.yearName));
    }
    std::vector<NumberSeries> series;
    if (failed(lookUpSeries(context, codes, moneyTables, reporter, series))) {
        return Outcome::Failed;
    }
    // Four parallel lists: entry n of each describes the same series, and every entry ends with a
    // semicolon. For PA with Nuly true and 5 places, then PB with false and 4, they become PA;PB;
    // and -1;0; and 5;4; plus the names. Only the prefixes are written inside quotes.
    std::string prefixes, zeros, places, names;
    for (const auto& s : series) {
        prefixes += s.code + ";";
        zeros += std::string(s.Nuly ? "-1" : "0") + ";";
        places += std::to_string(s.PocetMist) + ";";
        names += s.Nazev + ";";
    }
    try {
        descriptor.WriteString("SETTING", "PrefixCR", "\"" + prefixes + "\"");
        descriptor.WriteString("SETTING", "NulyCR", zeros);
        descriptor.WriteString("SETTING", "PocMistCR", places);
        descriptor.WriteString("SETTING", "NazevCR", names);

        TS3IniFile year(context.yearFolder + "Rok.ini", formats);
        for (const auto& key : globalKeys()) {
            // A key absent from Rok.ini is read as empty and still written, so a missing setting
            // does not stop the export.
            descriptor.WriteString("Global", key, year.ReadString("Global", key, ""));
        }
        for (const auto& key : accountingKeys()) {
            descriptor.WriteString("Účetnictví", key, year.ReadString("Účetnictví", key, ""));
        }
        descriptor.WriteString("Údaje o firmě", "IČO", ico);
        descriptor.WriteString("Údaje o firmě", "DIČ", dic);
        // A slave number of 0 goes out as 1; other values pass unchanged.
        descriptor.WriteInteger("Export/Import", "Číslo slave",
                                context.slaveNumber == 0 ? 1 : context.slaveNumber);
    } catch (const std::exception&) {
        reporter.ReportError("Nelze přepsat soubor " + descriptorPath.string());
        return Outcome::Failed;
    }

    // The message.
    const fs::path messagePath = FileNames::clearedForWriting(temp / kMessageFileName);
    try {
        // Without a message the file is still written, but empty, since the archive list below
        // names it in every case.
        SaveMessageFile(messagePath, sendMessage ? message : std::string());
    } catch (const std::exception&) {
        reporter.ReportError("Nastala chyba při ukládání souboru\r" + messagePath.string());
        return Outcome::Failed;
    }

    // The tables.
    for (const auto& [table, declaration] : tables.inSaveOrder()) {
        // A table the export wrote as it read it is in its file already.
        if (tables.written.count(declaration->fileName) != 0) {
            continue;
        }
        const fs::path path = FileNames::clearedForWriting(temp / declaration->fileName);
        try {
            // One table that cannot be saved ends the run before packing, so no archive is built
            // from an incomplete set.
            table->saveToFile(path);
        } catch (const std::exception&) {
            reporter.ReportError("Nastala chyba při ukládání souboru\r" + path.string());
            return Outcome::Failed;
        }
    }

    // Pack.
    reporter.setAbortFlag(false);
    const fs::path packed = FileNames::clearedForWriting(temp / kPackedFileName);
    if (FileNames::existsIgnoreCase(packed)) {
        reporter.ReportError("Chyba : nelze přepsat tempový soubor " + packed.string());
        return Outcome::Failed;
    }
    // The tables are looked for in the temporary folder under the names TableEntries gives, so
    // these must agree with the file names of the declarations saved above.
    std::vector<fs::path> entries;
    for (const auto& name : TableEntries(TransferDirection::CentralToShop)) {
        entries.push_back(temp / name);
    }
    entries.push_back(descriptorPath);
    entries.push_back(messagePath);
    try {
        TransferArchive::pack(packed, entries);
    } catch (const std::exception& error) {
        // Removes a half-written archive. The error_code overload keeps a failed removal from
        // throwing out of this handler, so the packing error is still the one reported.
        std::error_code ignored;
        fs::remove(packed, ignored);
        reporter.ReportError(error.what());
        return Outcome::Failed;
    }

    // The last copy, which the deliveries send.
    const fs::path target =
        FileNames::pathForWriting(fs::path(context.lastExportFolder) / kCentralLastFileName);
    if (!CopyReplacing(packed, target)) {
        reporter.ReportError(CopyFailureText(packed, target));
        return Outcome::Failed;
    }

    // The card: this number is now used up, whatever the delivery does. The
    // date changes-only exports start from ("PoslExpDat") moves only when the
    // file has been delivered (see exportDate()), so that a file that never
    // reached the shop cannot make the next one skip its changes.
    exportDate_ = 0;
    card.edit();
    card.field("PoslExport") = FieldValue(FormatDateTime("dd.MM.yyyy HH:mm", now) + " hod");
    // Takes the number computed at the start, which the descriptor already holds, instead of
    // counting again, so card and file cannot differ.
    card.field("PoslIDExp") = FieldValue(static_cast<std::int32_t>(nextNumber));
    card.post();
    if (failed(registry.Save())) {
        return Outcome::Failed;
    }
    // Reached only when the registry has been saved. A failed save returns with the 0 set before
    // the edit, so the caller gets no date to carry over to PoslExpDat.
    exportDate_ = today;
    return Outcome::Done;
}

}  // namespace velorin::central
