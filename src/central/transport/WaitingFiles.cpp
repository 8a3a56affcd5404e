/*
 * Stores transfer files in an archive folder with a table that records, row by row, which archived
 * copy belongs to which place. Keeping a file copies it and appends a row; delivering walks the
 * rows, sends what it can and writes back the rest. No state stays in memory: each operation loads
 * the table afresh, and the two that change it save it whole. Copy and row are written separately,
 * so a row counts only while its archived file exists.
 */
#include "central/transport/WaitingFiles.h"

#include <filesystem>
#include <vector>

#include "bridge/transfer/ReplacingCopy.h"
#include "common/platform/FileNames.h"
#include "common/table/MemTable.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

TableLayout waitingLayout() {
    return {stringField("FileName", 255), stringField("Nazev", 255), stringField("Slozka", 255)};
}

// The agenda code starts the table's name, so agendas with different codes keep separate tables in
// the same folder.
std::string tableFile(const CentralContext& context) {
    return WaitingFilesFolder(context) + context.agendaCode + "archiv.dat";
}

struct Row {
    std::string fileName;  // in the archive folder
    WaitingPlace place;
};

// A missing table and one that fails to load both give an empty list, without a report.
std::vector<Row> loadRows(const CentralContext& context) {
    std::vector<Row> rows;
    std::error_code ec;
    if (!fs::exists(tableFile(context), ec))
        return rows;
    MemTable table(waitingLayout());
    try {
        table.loadFromFile(tableFile(context));
    } catch (const std::exception&) {
        return rows;
    }
    for (const Record& row : table.records())
        rows.push_back({row.asString("FileName"), {row.asString("Slozka"), row.asString("Nazev")}});
    return rows;
}

// Replaces the whole table, so callers must pass every row that is to survive, in delivery order.
Outcome saveRows(const CentralContext& context, const std::vector<Row>& rows, Reporter& reporter) {
    MemTable table(waitingLayout());
    for (const Row& row : rows) {
        table.append();
        table.field("FileName") = row.fileName;
        table.field("Nazev") = row.place.name;
        table.field("Slozka") = row.place.folder;
        table.post();
    }
    try {
        table.saveToFile(tableFile(context));
    } catch (const std::exception&) {
        reporter.ReportError("Při ukládání datového souboru archivu " + tableFile(context) +
                             " došlo k chybě.");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool samePlace(const WaitingPlace& a, const WaitingPlace& b) {
    // One empty folder against a filled one means FTP against a card's folder, which never match.
    if (a.folder.empty() != b.folder.empty() || !equalsIgnoreCase(a.name, b.name))
        return false;
    // For two FTP places the name alone decides; folders are compared with a trailing separator,
    // so "D:\x" equals "D:\x\".
    return a.folder.empty() ||
           FileNames::withTrailingSeparator(a.folder) == FileNames::withTrailingSeparator(b.folder);
}

}  // namespace

std::string WaitingFilesFolder(const CentralContext& context) {
    return FileNames::withTrailingSeparator(
               FileNames::pathForWriting(fs::path(context.programFolder) / "Archiv"))
        .string();
}

Outcome KeepWaitingFile(const CentralContext& context, const std::string& source,
                        const WaitingPlace& place, Reporter& reporter) {
    std::vector<Row> rows = loadRows(context);
    const std::string folder = WaitingFilesFolder(context);
    std::error_code ec;
    fs::create_directories(folder, ec);
    std::string name = context.agendaCode + place.name;
    // Several files may wait for one name, so each copy needs its own: with code "A" and name
    // "F.S3C" they become "AF.S3C", "A2~F.S3C", "A3~F.S3C".
    for (int n = 2; FileNames::existsIgnoreCase(fs::path(folder) / name); ++n)
        name = context.agendaCode + std::to_string(n) + "~" + place.name;
    if (!CopyReplacing(source, folder + name)) {
        reporter.ReportError(CopyFailureText(source, folder + name));
        return Outcome::Failed;
    }
    rows.push_back({name, place});
    if (failed(saveRows(context, rows, reporter))) {
        // Without its row the copy would never be delivered, so it goes too.
        fs::remove(folder + name, ec);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool HasWaitingFile(const CentralContext& context, const WaitingPlace& place) {
    for (const Row& row : loadRows(context)) {
        std::error_code ec;
        if (samePlace(row.place, place) &&
            fs::is_regular_file(WaitingFilesFolder(context) + row.fileName, ec))
            return true;
    }
    return false;
}

Outcome DeliverWaitingFiles(const CentralContext& context, const FtpRunner& ftp,
                            Reporter& reporter) {
    const std::vector<Row> rows = loadRows(context);
    if (rows.empty())
        return Outcome::Done;
    std::vector<Row> left;
    Outcome result = Outcome::Done;
    for (const Row& row : rows) {
        const std::string archived = WaitingFilesFolder(context) + row.fileName;
        std::error_code ec;
        if (!fs::is_regular_file(archived, ec))
            continue;  // deleted by hand
        // After the first failure the remaining rows are kept untried, in their order; rows whose
        // file is gone were already dropped above.
        if (failed(result)) {
            left.push_back(row);
            continue;
        }
        bool free = false;
        bool delivered = false;
        std::string destination = row.place.name;
        if (row.place.folder.empty()) {
            std::string listed = row.place.name;
            // Mode 6 looks the name up and answers through `listed`: empty afterwards means the
            // name is free. A missing FTP callable counts as a failure.
            if (!ftp || failed(ftp(6, "", false, listed))) {
                result = Outcome::Failed;
            } else if (listed.empty()) {
                free = true;
                std::string remote = row.place.name;
                delivered = succeeded(ftp(4, archived, false, remote));
            }
        } else {
            const fs::path target =
                FileNames::withTrailingSeparator(row.place.folder) / row.place.name;
            destination = target.string();
            free = !FileNames::existsIgnoreCase(target);
            delivered = free && CopyReplacing(archived, target);
        }
        // A taken name is no error: the row simply waits on and the result stays Done.
        if (free && !delivered) {
            reporter.ReportError("Při odesílání archivního souboru " + archived + " (" +
                                 destination + ") došlo k chybě.");
            result = Outcome::Failed;
        }
        if (!delivered) {
            left.push_back(row);
            continue;
        }
        // The table is saved only after the loop. Should that save fail, the old row remains, but
        // the next delivery finds no archived file and drops it instead of sending twice.
        fs::remove(archived, ec);
        reporter.WriteLog("Přenosový soubor " + row.place.name +
                              ", který čekal v pomocné složce, byl odeslán (" + destination + ").",
                          reporter.automaticMode(), LogKind::Information);
    }
    if (failed(saveRows(context, left, reporter)))
        return Outcome::Failed;
    return result;
}

}  // namespace velorin::central
