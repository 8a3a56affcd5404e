#include "shop/transport/SendArchive.h"

#include <filesystem>
#include <utility>
#include <vector>

#include "bridge/transfer/ReplacingCopy.h"
#include "common/platform/FileNames.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

// The table as it is on disk; empty when there is none or it cannot be read.
MemTable loadArchive(const std::string& file) {
    MemTable table(SendArchiveLayout(), "mtArchiv");
    std::error_code ec;
    if (fs::exists(file, ec)) {
        try {
            table.loadFromFile(file);
        } catch (const std::exception&) {
            table.emptyTable();
        }
    }
    return table;
}

bool saveArchive(const std::string& file, const MemTable& table, Reporter& reporter) {
    const fs::path part = file + ".part";
    try {
        // Written beside and renamed over, so a full disk keeps the old table.
        table.saveToFile(part);
        fs::rename(part, file);
    } catch (const std::exception&) {
        std::error_code ignored;
        fs::remove(part, ignored);
        reporter.ReportError("Při ukládání datového souboru archivu " + file + " došlo k chybě.");
        return false;
    }
    return true;
}

// Agenda code + remote name; when a file waits under that name already (a
// pattern without "#CISLO#"), a number keeps the two apart, so no archived
// file is ever replaced.
std::string freeArchiveName(const ShopDeliveryOptions& options, const std::string& remoteName) {
    std::string name = options.agendaCode + remoteName;
    for (int n = 2; FileNames::existsIgnoreCase(fs::path(options.archiveFolder) / name); ++n)
        name = options.agendaCode + std::to_string(n) + "~" + remoteName;
    return name;
}

}  // namespace

TableLayout SendArchiveLayout() {
    return {stringField("FileName", 255), stringField("FTPName", 255)};
}

std::string SendArchiveTableFile(const ShopDeliveryOptions& options) {
    return options.archiveFolder + options.agendaCode + "archiv.dat";
}

std::string MailSendArchiveTableFile(const ShopDeliveryOptions& options) {
    return options.archiveFolder + options.agendaCode + "archivsmtp.dat";
}

void AddToSendArchive(const ShopDeliveryOptions& options, const std::string& localFile,
                      const std::string& remoteName, Reporter& reporter, bool byMail) {
    const std::string table =
        byMail ? MailSendArchiveTableFile(options) : SendArchiveTableFile(options);
    MemTable archive = loadArchive(table);
    const std::string name = freeArchiveName(options, remoteName);
    const std::string copy = options.archiveFolder + name;
    if (!CopyReplacing(localFile, copy)) {
        reporter.ReportError("Při kopírování z " + localFile + " na " + copy +
                             (byMail ? " (archivace souboru po neúspěšném odeslání e-mailem)"
                                     : " (archivace souboru po neúspěšném exportu na FTP)") +
                             " došlo k chybě.");
        return;
    }
    archive.append();
    archive.field("FileName") = name;
    archive.field("FTPName") = remoteName;
    archive.post();
    saveArchive(table, archive, reporter);
}

int ResendSendArchive(const ShopDeliveryOptions& options, const FtpRunner& ftp,
                      Reporter& reporter) {
    MemTable archive = loadArchive(SendArchiveTableFile(options));
    if (archive.isEmpty())
        return 0;
    if (!reporter.automaticMode() &&
        !reporter.ui().askYesNo(kResendQuestion, MessageBoxType::Question))
        return 0;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const Record& row : archive.records())
        rows.emplace_back(row.asString("FileName"), row.asString("FTPName"));
    archive.emptyTable();
    for (const auto& [fileName, remote] : rows) {
        const std::string archived = options.archiveFolder + fileName;
        std::error_code ec;
        if (!fs::is_regular_file(archived, ec))
            continue;
        std::string listed = remote;
        if (!ftp || ftp(6, "", false, listed) != 0)
            return -1;
        if (!listed.empty()) {
            // The central has not taken the earlier file of that name yet.
            archive.append();
            archive.field("FileName") = fileName;
            archive.field("FTPName") = remote;
            archive.post();
            continue;
        }
        std::string uploaded = remote;
        if (ftp(4, archived, false, uploaded) != 0) {
            reporter.ReportError("Při nahrávání archivního souboru " + archived +
                                 " na FTP server (soubor " + remote + ") došlo k chybě.");
            return -1;
        }
        fs::remove(archived, ec);
    }
    return saveArchive(SendArchiveTableFile(options), archive, reporter) ? 0 : -1;
}

int ResendMailSendArchive(const ShopDeliveryOptions& options, const ArchivedMailSender& send,
                          Reporter& reporter) {
    const std::string table = MailSendArchiveTableFile(options);
    MemTable archive = loadArchive(table);
    if (archive.isEmpty())
        return 0;
    if (!reporter.automaticMode() &&
        !reporter.ui().askYesNo(kResendMailQuestion, MessageBoxType::Question))
        return 0;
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
        if (!send || send(archived, name) != 0) {
            reporter.ReportError("Při odesílání archivního souboru " + archived +
                                 " e-mailem (soubor " + name + ") došlo k chybě.");
            // The rows not sent yet wait for the next time.
            for (std::size_t k = i; k < rows.size(); ++k) {
                archive.append();
                archive.field("FileName") = rows[k].first;
                archive.field("FTPName") = rows[k].second;
                archive.post();
            }
            saveArchive(table, archive, reporter);
            return -1;
        }
        fs::remove(archived, ec);
    }
    return saveArchive(table, archive, reporter) ? 0 : -1;
}

}  // namespace velorin::shop
