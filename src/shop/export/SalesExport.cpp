/*
 * Runs one sales export from the shop: reads the documents into the transfer tables, then marks
 * them as exported, raises the transfer number, packs the files and copies the archive into place.
 * Reading comes first and changes nothing in Money, so a failure there needs no undoing. From the
 * first mark on, a snapshot holds the previous state of the mark table and the settings file, and
 * any failure before the archive is in place restores both. A snapshot left by an interrupted run
 * is dealt with before anything is read. Helpers report their own failure and throw ExportFailed,
 * which Run turns into Outcome::Failed.
 */
#include "shop/export/SalesExport.h"

#include <exception>
#include <filesystem>
#include <optional>
#include <vector>

#include "accounting/FileSnapshot.h"
#include "bridge/transfer/ReplacingCopy.h"
#include "bridge/transfer/TransferDescriptor.h"
#include "common/archive/TransferArchive.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/version/Version.h"
#include "shop/export/ExportFileName.h"
#include "shop/export/ExportMarks.h"
#include "shop/export/SalesDocuments.h"
#include "shop/snapshot/AgendaSnapshot.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMarksTable = 2;  // `XMLENTEX` stays open there after the receipt pass

const SnapshotTexts& exportSnapshotTexts() {
    static const SnapshotTexts texts{
        "Značky exportu dokladů se nepodařilo vrátit do stavu před exportem: ", kExportRolledBack,
        kExportRolledBackAfterCrash};
    return texts;
}

// Clears the transfer files in the temporary folder, so that a table, descriptor or message from
// an earlier run cannot end up in this archive.
void deleteRunFiles(const fs::path& temp) {
    for (const transfer::TransferTable* table : transfer::shopToCentral::tablesInArchiveOrder())
        FileNames::clearedForWriting(temp / table->fileName);
    for (const char* name : {kDescriptorFileName, kMessageFileName, kPackedFileName})
        FileNames::clearedForWriting(temp / name);
}

// The report is made here, so whoever catches ExportFailed must not report it again.
[[noreturn]] void fail(Reporter& reporter, const std::string& message) {
    reporter.ReportError(message);
    throw ExportFailed{};
}

void saveTable(const MemTable& table, const fs::path& temp, const std::string& name,
               MoneyTableSet& moneyTables, Reporter& reporter) {
    const fs::path path = FileNames::clearedForWriting(temp / name);
    try {
        table.saveToFile(path);
    } catch (const std::exception&) {
        moneyTables.closeAll();
        fail(reporter, "Nastala chyba při ukládání záznamů do souboru\r" + path.string());
    }
}

// Must succeed before the file is changed; a failure ends the run while the file still has its old
// content.
void protect(money::FileSnapshot& snapshot, const fs::path& file, Reporter& reporter) {
    try {
        snapshot.protect(file);
    } catch (const std::exception& error) {
        fail(reporter,
             "Nastala chyba při zálohování souboru " + file.string() + "\r" + error.what());
    }
}

// The descriptor "Prenos.def" of the run; the transfer number it carries.
int writeDescriptor(const SalesExportOptions& options, const fs::path& temp, double now,
                    money::FileSnapshot& snapshot, Reporter& reporter) {
    const fs::path path = FileNames::clearedForWriting(temp / kDescriptorFileName);
    // A file still present after clearing cannot be replaced. The run stops here, before the
    // transfer number is touched.
    if (FileNames::existsIgnoreCase(path))
        fail(reporter, "Nelze přepsat soubor " + path.string());

    IniFile settings(options.settingsFile, options.formats);
    const int shopId = settings.ReadInteger("MAIN", "IDProdejny", 0);
    // One more than the last number; with no entry in the settings the first transfer gets 1.
    const int number = settings.ReadInteger("MAIN", "IDPoslExpPrenosu", 0) + 1;
    const std::string shopName = settings.ReadString("MAIN", "NazevProdejny", "");
    const bool control = settings.ReadBool("MAIN", "Kontrola", false);
    const auto typed = [&options](const std::string& text, double date) {
        // Prefers the date as the user typed it and formats the number only when there is no text.
        return text.empty() ? DateToStr(date, options.formats) : text;
    };
    const std::string method = options.byDate
                                   ? "pouze prodejky s dat. vyst. od " +
                                         typed(options.issuedFromText, options.issuedFrom) +
                                         " do " + typed(options.issuedToText, options.issuedTo)
                                   : "všechny dosud neexportované prodejky";

    // Needed before the new number is written. If 41 is stored and 42 is written, a later failure
    // brings 41 back and the next export uses 42 again.
    protect(snapshot, options.settingsFile, reporter);
    try {
        settings.WriteInteger("MAIN", "IDPoslExpPrenosu", number);
    } catch (const std::exception& error) {
        fail(reporter, "Nastala chyba při zápisu do souboru " + options.settingsFile.string() +
                           "\r" + error.what());
    }
    try {
        IniFile descriptor(path, options.formats);
        descriptor.WriteString("MAIN", "Typ", DescriptorType(TransferDirection::ShopToCentral));
        descriptor.WriteInteger("MAIN", "IDPrenosu", number);
        descriptor.WriteInteger("MAIN", "IDProdejny", shopId);
        // Date and time come from the same `now`, so they cannot fall on two sides of midnight.
        descriptor.WriteDate("MAIN", "DatPrenosu", DateNumbers::datePart(now));
        descriptor.WriteTime("MAIN", "CasPrenosu", now);
        descriptor.WriteString("MAIN", "NazevProdejny", shopName);
        descriptor.WriteInteger("MAIN", "IDVer", kTransferFormatVersion);
        descriptor.WriteBool("MAIN", "Zprava", options.sendMessage);
        descriptor.WriteString("MAIN", "MetodaExp", method);
        descriptor.WriteString("MAIN", "GUIDCentraly", options.centralGuid);
        descriptor.WriteString("MAIN", "ProgramVer", kShopModuleVersion);
        descriptor.WriteBool("MAIN", "Kontrola", control);
    } catch (const std::exception&) {
        fail(reporter, "Nelze přepsat soubor " + path.string());
    }
    return number;
}

}  // namespace

std::string LastShopExportFile(const std::string& lastExportFolder) {
    return FileNames::pathForWriting(fs::path(lastExportFolder) / kShopLastFileName).string();
}

int RecoverInterruptedExport(const std::string& agendaFolder, Reporter& reporter) {
    return RecoverAgendaSnapshot(agendaFolder, kExportSnapshotFolderName, exportSnapshotTexts(),
                                 reporter);
}

Outcome SalesExport::Run(const SalesExportOptions& options, transfer::ShopToCentralTables& tables,
                         MoneyTableSet& moneyTables, Reporter& reporter) {
    // Cleared at the start, so that a failed run does not show the results of the one before.
    fileName_.clear();
    resultText_.clear();
    transferNumber_ = 0;
    exportedCount_ = 0;
    foundNothing_ = false;
    moneyTables.closeAll();
    // Has to precede the reading, because the selection relies on the marks and those of an
    // interrupted export would hide documents that were not delivered. A negative result means the
    // old state could not be recovered, and the run ends.
    if (RecoverInterruptedExport(options.agendaFolder, reporter) < 0)
        return Outcome::Failed;
    // Taken once and used for the marks, the descriptor and the file name, so that they agree.
    const double now = options.clock ? options.clock() : DateNumbers::now();
    const fs::path temp = options.tempFolder;

    reporter.ui().setProgress(kStatusExport, 0, 0);
    deleteRunFiles(temp);
    for (const auto& [table, declaration] : tables.inSaveOrder()) *table = declaration->create();
    tables.written.clear();

    // Reading: nothing is written into Money or the settings yet.
    std::optional<SalesDocuments> reading;
    try {
        // Built inside an optional so that it outlives this block; its documents are needed again
        // for the marks and its count for the result.
        reading.emplace(options, tables, moneyTables, reporter);
    } catch (const ExportFailed&) {
        return Outcome::Failed;
    }
    SalesDocuments& documents = *reading;
    try {
        documents.ReceiptPass();
        documents.CashDocumentPass();
        // No document in either pass ends the run as Failed, and foundNothing_ lets the caller
        // tell this from an error. The earlier archive is sent again first if the options supply a
        // way to do so.
        if (documents.documents().empty()) {
            if (options.resendArchive)
                options.resendArchive();
            moneyTables.closeAll();
            reporter.WriteLog("");
            reporter.WriteLog(kNothingToExport, reporter.automaticMode(), LogKind::Information);
            reporter.setErrorFlag(true);
            reporter.markNothingToDo();
            if (!reporter.automaticMode())
                reporter.ui().showMessage(kNothingToExport, MessageBoxType::Information);
            foundNothing_ = true;
            return Outcome::Failed;
        }
        documents.Payments();
        // Comes before the saving loop, which skips the tables that finish() has listed in
        // `written`.
        documents.FinishFiles();
        for (const auto& [table, declaration] : tables.inSaveOrder()) {
            // A table written as it was read is in its file already.
            if (tables.written.count(declaration->fileName) == 0)
                saveTable(*table, temp, declaration->fileName, moneyTables, reporter);
        }
    } catch (const ExportFailed&) {
        moneyTables.closeAll();
        return Outcome::Failed;
    } catch (const std::exception& error) {
        // The engine refused a call (a field missing from a table, a value
        // that does not convert): the agenda is not what the export reads.
        moneyTables.closeAll();
        reporter.ReportError("Nastala chyba při čtení databáze " + documents.currentTable() +
                             ".DAT\r" + error.what());
        return Outcome::Failed;
    }

    // Writing: from the first mark on, the snapshot holds what was there.
    auto snapshot = money::OpenFileSnapshot(
        AgendaSnapshotFolder(options.agendaFolder, kExportSnapshotFolderName));
    try {
        reporter.ui().setProgress(kStatusFinishing, 0, 0);
        reporter.ui().processEvents();
        // The mark table must be in the snapshot before the first mark is written, or a later
        // failure could not take the marks back.
        protect(*snapshot, options.agendaFolder + "XMLENTEX.DAT", reporter);
        // Marks that could not be stored have been reported already and do not stop the export by
        // themselves; with the abort flag set, the run ends and the snapshot is restored.
        if (failed(WriteExportMarks(documents.documents(), moneyTables, kMarksTable,
                                    options.agendaFolder, options.yearCode, now, reporter)) &&
            reporter.abortFlag())
            throw ExportFailed{};
        moneyTables.closeAll();

        // Written straight from a newly created table, so this file goes out without rows.
        saveTable(transfer::shopToCentral::kontrDokl().create(), temp,
                  transfer::shopToCentral::kontrDokl().fileName, moneyTables, reporter);
        // Past this point the run is no longer cancelled, so a flag set late in the marking is
        // dropped.
        reporter.setAbortFlag(false);

        const int number = writeDescriptor(options, temp, now, *snapshot, reporter);
        const fs::path messagePath = FileNames::clearedForWriting(temp / kMessageFileName);
        try {
            // The file is written even when no message is to be sent, then with an empty text.
            SaveMessageFile(messagePath, options.sendMessage ? options.message : std::string());
        } catch (const std::exception&) {
            fail(reporter, "Nastala chyba při ukládání souboru\r" + messagePath.string());
        }

        const fs::path packed = FileNames::clearedForWriting(temp / kPackedFileName);
        if (FileNames::existsIgnoreCase(packed))
            fail(reporter, "Chyba : nelze přepsat tempový soubor " + packed.string());
        std::vector<fs::path> members;
        for (const std::string& name : transfer::shopToCentral::archiveMembers())
            members.push_back(temp / name);
        try {
            TransferArchive::pack(packed, members);
        } catch (const std::exception& error) {
            // Removes a partly packed archive. An error while removing is ignored, so that the
            // user sees the reason the packing failed.
            std::error_code ignored;
            fs::remove(packed, ignored);
            fail(reporter, error.what());
        }

        // The pattern's name is only handed back in fileName_; the archive itself goes to the
        // fixed name given by LastShopExportFile.
        const std::string resolved = ResolveExportFileName(options.fileNamePattern, now, number);
        const fs::path target = LastShopExportFile(options.lastExportFolder);
        if (!CopyReplacing(packed, target))
            fail(reporter, CopyFailureText(packed, target));

        // "EXPFILE.S3P" is whole: the marks and the number count from here.
        snapshot->drop();
        // Set after the copy succeeded, so a failed run leaves the name empty and the number 0.
        fileName_ = resolved;
        transferNumber_ = number;
    } catch (const ExportFailed&) {
        // The tables are closed first, because the snapshot puts `XMLENTEX.DAT` back and the
        // engine must not hold it open meanwhile.
        moneyTables.closeAll();
        static_cast<void>(RestoreAgendaSnapshot(*snapshot, exportSnapshotTexts(), reporter));
        return Outcome::Failed;
    } catch (const std::exception& error) {
        // Unlike ExportFailed, this exception has not been reported yet, so the message is given
        // here before the restore.
        moneyTables.closeAll();
        reporter.ReportError(std::string("Nastala chyba při zápisu do databáze Money: ") +
                             error.what());
        static_cast<void>(RestoreAgendaSnapshot(*snapshot, exportSnapshotTexts(), reporter));
        return Outcome::Failed;
    }
    reporter.ui().setProgress(kStatusExportWait, 0, 0);
    exportedCount_ = documents.exportedCount();
    resultText_ = "Celkový počet vyexportovaných dokladů: " + std::to_string(exportedCount_);
    return Outcome::Done;
}

}  // namespace velorin::shop
