/*
 * Keeps transfer files whose delivery has to wait and delivers them later. The state lives on
 * disk: a copy in the archive folder plus a row in one of three tables, for FTP, mail and folder
 * delivery. Adding makes the copy first and the row second; resending loads a table, removes an
 * archived file after its delivery and saves the rows still waiting. A row whose file is gone
 * counts as settled, so old rows left by a run that removed files without saving the table do no
 * harm.
 */
#include "shop/transport/SendArchive.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "bridge/transfer/ReplacingCopy.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

// The table as it is on disk; empty when there is none or it cannot be read.
MemTable loadArchive(const std::string& file, const TableLayout& layout = SendArchiveLayout()) {
    // `layout` has to be the one the table was saved with: the folder table has a field more than
    // the other two.
    MemTable table(layout, "mtArchiv");
    std::error_code ec;
    if (fs::exists(file, ec)) {
        try {
            table.loadFromFile(file);
        } catch (const std::exception&) {
            // Discards whatever was read before the load threw, so callers see either the whole
            // table or none of it.
            table.emptyTable();
        }
    }
    return table;
}

Outcome saveArchive(const std::string& file, const MemTable& table, Reporter& reporter) {
    // Lies in the same folder as the table, so the rename stays within one file system and
    // replaces the old table in one step.
    const fs::path part = file + ".part";
    try {
        // Written beside and renamed over, so a full disk keeps the old table.
        table.saveToFile(part);
        fs::rename(part, file);
    } catch (const std::exception&) {
        std::error_code ignored;
        // The error code overload keeps a failed removal from throwing out of the handler.
        fs::remove(part, ignored);
        reporter.ReportError("Při ukládání datového souboru archivu " + file + " došlo k chybě.");
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Agenda code + remote name; when a file waits under that name already (a
// pattern without "#CISLO#"), a number keeps the two apart, so no archived
// file is ever replaced.
std::string freeArchiveName(const ShopDeliveryOptions& options, const std::string& remoteName) {
    // With agenda code "01" and remote name "a.S3P" the names tried are "01a.S3P", "012~a.S3P",
    // "013~a.S3P" and so on. The remote name itself stays unchanged in the row's "FTPName", as
    // delivery needs it.
    std::string name = options.agendaCode + remoteName;
    for (int n = 2; FileNames::existsIgnoreCase(fs::path(options.archiveFolder) / name); ++n)
        name = options.agendaCode + std::to_string(n) + "~" + remoteName;
    return name;
}

// Copies the file into the archive and adds its row to `table`; Failed when
// it is not there (reported): Failed then.
Outcome archiveFile(const ShopDeliveryOptions& options, const std::string& table,
                    const TableLayout& layout, const std::string& localFile,
                    const std::string& name, const std::string& folder, const std::string& what,
                    Reporter& reporter) {
    MemTable archive = loadArchive(table, layout);
    const std::string fileName = freeArchiveName(options, name);
    // Joined as plain text, so `archiveFolder` has to end with a separator; the table file names
    // below rely on the same.
    const std::string copy = options.archiveFolder + fileName;
    std::error_code ec;
    // An error is not examined here: if the folder cannot be made, the copy below fails and is
    // reported.
    fs::create_directories(options.archiveFolder, ec);
    // Copied before the row is written, so a failure here leaves the table on disk untouched.
    if (!CopyReplacing(localFile, copy)) {
        reporter.ReportError("Při kopírování z " + localFile + " na " + copy + " (" + what +
                             ") došlo k chybě.");
        return Outcome::Failed;
    }
    archive.append();
    archive.field("FileName") = fileName;
    archive.field("FTPName") = name;
    // Callers without a folder pass a layout that has no "Slozka" field, so it must not be touched
    // for them.
    if (!folder.empty())
        archive.field("Slozka") = folder;
    archive.post();
    if (failed(saveArchive(table, archive, reporter))) {
        // Takes the copy back when its row could not be saved; without a row no resend would ever
        // find it.
        fs::remove(copy, ec);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Folders compared as paths, a trailing separator or not.
bool sameFolder(const std::string& a, const std::string& b) {
    return FileNames::withTrailingSeparator(a) == FileNames::withTrailingSeparator(b);
}

}  // namespace

// The two fields of the other tables plus the target folder, since each waiting file may be meant
// for a different one.
TableLayout FolderSendArchiveLayout() {
    TableLayout layout = SendArchiveLayout();
    layout.push_back(stringField("Slozka", 255));
    return layout;
}

// The agenda code in front keeps the tables of several agendas apart in one archive folder.
std::string FolderSendArchiveTableFile(const ShopDeliveryOptions& options) {
    return options.archiveFolder + options.agendaCode + "archivslozka.dat";
}

TableLayout SendArchiveLayout() {
    return {stringField("FileName", 255), stringField("FTPName", 255)};
}

std::string SendArchiveTableFile(const ShopDeliveryOptions& options) {
    return options.archiveFolder + options.agendaCode + "archiv.dat";
}

std::string MailSendArchiveTableFile(const ShopDeliveryOptions& options) {
    return options.archiveFolder + options.agendaCode + "archivsmtp.dat";
}

// The mail flag picks the table and the wording of the error; the row has the same fields either
// way, so each kind is later resent by its own function.
Outcome AddToSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                         const std::string& remoteName, Reporter& reporter, bool byMail) {
    return archiveFile(options,
                       byMail ? MailSendArchiveTableFile(options) : SendArchiveTableFile(options),
                       SendArchiveLayout(), localFile, remoteName, {},
                       byMail ? "archivace souboru po neúspěšném odeslání e-mailem"
                              : "archivace souboru po neúspěšném exportu na FTP",
                       reporter);
}

Outcome AddToFolderSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                               const std::string& name, const std::string& folder,
                               Reporter& reporter) {
    return archiveFile(options, FolderSendArchiveTableFile(options), FolderSendArchiveLayout(),
                       localFile, name, folder, "archivace souboru pro pozdější uložení do složky",
                       reporter);
}

bool SendArchiveHolds(const ShopDeliveryOptions& options, const std::string& folder,
                      const std::string& name) {
    // An empty `folder` asks about the FTP table, any other about the folder table; files waiting
    // for mail are not looked up.
    const MemTable archive = folder.empty() ? loadArchive(SendArchiveTableFile(options))
                                            : loadArchive(FolderSendArchiveTableFile(options),
                                                          FolderSendArchiveLayout());
    for (const Record& row : archive.records()) {
        std::error_code ec;
        // The row alone is not enough: its archived file must still exist, as resending skips rows
        // without one.
        if (equalsIgnoreCase(row.asString("FTPName"), name) &&
            (folder.empty() || sameFolder(row.asString("Slozka"), folder)) &&
            fs::is_regular_file(options.archiveFolder + row.asString("FileName"), ec))
            return true;
    }
    return false;
}

Outcome ResendFolderArchive(const ShopDeliveryOptions& options, Reporter& reporter) {
    const std::string table = FolderSendArchiveTableFile(options);
    MemTable archive = loadArchive(table, FolderSendArchiveLayout());
    if (archive.isEmpty())
        return Outcome::Done;
    const std::vector<Record> rows = archive.records();
    // Collects the rows that go on waiting and replaces the whole table at the end; delivered rows
    // and rows without a file are simply not carried over.
    MemTable left(FolderSendArchiveLayout(), "mtArchiv");
    Outcome result = Outcome::Done;
    for (const Record& row : rows) {
        const std::string archived = options.archiveFolder + row.asString("FileName");
        const std::string folder = row.asString("Slozka");
        const std::string name = row.asString("FTPName");
        std::error_code ec;
        if (!fs::is_regular_file(archived, ec))
            continue;  // deleted by hand
        const fs::path target = FileNames::withTrailingSeparator(folder) / name;
        fs::create_directories(folder, ec);
        // After one failed copy the remaining files are kept without being tried. A name already
        // present in the target also waits: of two archived files both meant to become "a.S3P",
        // the first is stored and the second stays until a later call finds the name free.
        bool keep = failed(result) || FileNames::existsIgnoreCase(target);
        if (!keep && !CopyReplacing(archived, target)) {
            reporter.ReportError("Při kopírování archivního souboru " + archived + " na " +
                                 target.string() + " došlo k chybě.");
            result = Outcome::Failed;
            keep = true;
        }
        if (keep) {
            // Waits: the central has not taken the earlier one yet.
            left.append();
            left.field("FileName") = row.asString("FileName");
            left.field("FTPName") = name;
            left.field("Slozka") = folder;
            left.post();
            continue;
        }
        fs::remove(archived, ec);
        reporter.WriteLog("Přenosový soubor " + name +
                              ", který čekal v pomocné složce, byl uložen do složky " + folder +
                              ".",
                          reporter.automaticMode(), LogKind::Information);
    }
    // Saved after a failed copy as well, so files delivered before it lose their rows. If the save
    // itself fails, the old rows remain, and the next call passes over those whose file has been
    // removed.
    if (failed(saveArchive(table, left, reporter)))
        return Outcome::Failed;
    return result;
}

Outcome ResendSendArchive(const ShopDeliveryOptions& options, const FtpRunner& ftp,
                          Reporter& reporter) {
    MemTable archive = loadArchive(SendArchiveTableFile(options));
    if (archive.isEmpty())
        return Outcome::Done;
    // Automatic mode resends without asking. A "no" returns Done and leaves table and files for
    // the next time.
    if (!reporter.automaticMode() &&
        !reporter.ui().askYesNo(kResendQuestion, MessageBoxType::Question))
        return Outcome::Done;
    // The names are copied out first because the table is emptied and then refilled with the rows
    // that must go on waiting.
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Record& row : archive.records())
        rows.emplace_back(row.asString("FileName"), row.asString("FTPName"));
    archive.emptyTable();
    for (const auto& [fileName, remote] : rows) {
        const std::string archived = options.archiveFolder + fileName;
        std::error_code ec;
        if (!fs::is_regular_file(archived, ec))
            continue;
        // A copy, because the call gets it as its last argument and the answer is read from it:
        // empty means the name is free, while `remote` is still needed for the upload and the row.
        std::string listed = remote;
        // Returning here or after a failed upload skips the save, so the table on disk still has
        // all its rows. Nothing waiting is lost, and rows of files already uploaded and removed
        // are passed over next time.
        if (!ftp || failed(ftp(6, "", false, listed)))
            return Outcome::Failed;
        if (!listed.empty()) {
            // The central has not taken the earlier file of that name yet.
            archive.append();
            archive.field("FileName") = fileName;
            archive.field("FTPName") = remote;
            archive.post();
            continue;
        }
        std::string uploaded = remote;
        if (failed(ftp(4, archived, false, uploaded))) {
            reporter.ReportError("Při nahrávání archivního souboru " + archived +
                                 " na FTP server (soubor " + remote + ") došlo k chybě.");
            return Outcome::Failed;
        }
        // Removed after the upload succeeded, never before: until then this copy is what a retry
        // would send.
        fs::remove(archived, ec);
    }
    return saveArchive(SendArchiveTableFile(options), archive, reporter);
}

// Works like the FTP resend but without a check for an earlier file of the same name, and it saves
// the table on failure too.
Outcome ResendMailSendArchive(const ShopDeliveryOptions& options, const ArchivedMailSender& send,
                              Reporter& reporter) {
    const std::string table = MailSendArchiveTableFile(options);
    MemTable archive = loadArchive(table);
    if (archive.isEmpty())
        return Outcome::Done;
    if (!reporter.automaticMode() &&
        !reporter.ui().askYesNo(kResendMailQuestion, MessageBoxType::Question))
        return Outcome::Done;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Record& row : archive.records())
        rows.emplace_back(row.asString("FileName"), row.asString("FTPName"));
    archive.emptyTable();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& [fileName, name] = rows[i];
        const std::string archived = options.archiveFolder + fileName;
        std::error_code ec;
        if (!fs::is_regular_file(archived, ec))
            continue;
        // A missing sender counts as a failed sending, so the files stay archived.
        if (!send || failed(send(archived, name))) {
            reporter.ReportError("Při odesílání archivního souboru " + archived +
                                 " e-mailem (soubor " + name + ") došlo k chybě.");
            // The rows not sent yet wait for the next time.
            for (std::size_t k = i; k < rows.size(); ++k) {
                archive.append();
                archive.field("FileName") = rows[k].first;
                archive.field("FTPName") = rows[k].second;
                archive.post();
            }
            // The result is dropped because the call returns Failed anyway. If sending fails at
            // the second of four rows, rows two to four are saved and the first, already sent, is
            // gone.
            static_cast<void>(saveArchive(table, archive, reporter));
            return Outcome::Failed;
        }
        fs::remove(archived, ec);
    }
    // Reached when no sending failed, so the table saved here is empty.
    return saveArchive(table, archive, reporter);
}

}  // namespace velorin::shop
