/*
 * Validates the central wizard's inputs before a step runs and reports the results of an
 * unattended run. The checks return an Outcome, or an index into the shop list, and Failed tells
 * the caller not to go on. Two kinds of failure are kept apart: an error the user has to put
 * right, and a quiet day, when no shop file has arrived. The functions hold no state of their own;
 * what must outlast a call goes into the Reporter as log entries, the error flag and the
 * nothing-to-do mark.
 */
#include "central/CentralWizardChecks.h"

#include <filesystem>
#include <system_error>

#include "common/ini/IniFile.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

// A folder with the given name is refused too, since only a regular file passes. The error_code
// overload makes an unreadable path count as a missing file instead of throwing.
Outcome CheckImportFile(const std::string& file, Reporter& reporter) {
    if (file.empty()) {
        reporter.ReportError("Zadejte přenosový soubor z prodejny.", MessageBoxType::Warning);
        return Outcome::Failed;
    }
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) {
        reporter.ReportError("Soubor " + file + " neexistuje.", MessageBoxType::Warning);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

namespace {

// Shared end of the two cases where no file has come. It returns Failed so that the caller stops,
// while the nothing-to-do mark beside the error flag tells this apart from a real error.
Outcome quietDay(const std::string& message, Reporter& reporter) {
    reporter.WriteLog("");
    reporter.WriteLog(message, true, LogKind::Information);
    reporter.setErrorFlag(true);
    reporter.markNothingToDo();
    return Outcome::Failed;
}

}  // namespace

// Goes from the folder to the file, because an unreachable folder would otherwise look like a
// missing file and be reported as a quiet day. An empty name is left to CheckImportFile, which has
// the message for it.
Outcome CheckAutomaticImportFile(const std::string& file, Reporter& reporter) {
    if (file.empty()) {
        return CheckImportFile(file, reporter);
    }
    std::error_code ec;
    const fs::path folder = fs::path(file).parent_path();
    // A bare file name has an empty parent path, so the current folder is tested in its place.
    if (!fs::is_directory(folder.empty() ? fs::path(".") : folder, ec)) {
        reporter.WriteLog("");
        reporter.ReportError("CHYBA: složka " + folder.string() +
                                 " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                                 "zkontrolujte její dostupnost.",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    if (!fs::exists(file, ec)) {
        return quietDay(kNoShopFileWaiting, reporter);
    }
    // Something with this name exists, but it may be a folder; CheckImportFile refuses that.
    return CheckImportFile(file, reporter);
}

void ReportNoShopFileOnFtp(const std::string& remoteName, Reporter& reporter) {
    static_cast<void>(quietDay("Soubor " + remoteName +
                                   " na FTP serveru neexistuje. Je možné, že v tuto chvíli žádný "
                                   "přenosový soubor z prodejny není k dispozici.",
                               reporter));
}

std::string FolderOfFile(const std::string& file) {
    return fs::path(file).parent_path().string() + std::string(1, fs::path::preferred_separator);
}

int AutomaticExportShop(const std::vector<ShopSummary>& shops, int requestedShop,
                        Reporter& reporter, bool smtpConfigured) {
    // Returns -1 itself, so that a failing branch can log, set the flag and leave in one
    // statement.
    auto automaticError = [&reporter](const std::string& message) {
        reporter.WriteLog("");
        reporter.WriteLog(message, true, LogKind::Error);
        reporter.setErrorFlag(true);
        return -1;
    };
    for (std::size_t i = 0; i < shops.size(); ++i) {
        if (shops[i].ID != requestedShop) {
            continue;
        }
        // E-mail needs a person at the mail program, unless an SMTP server
        // sends it.
        if (!shops[i].UlozitDoSl && !shops[i].NahratNaFTP && !smtpConfigured) {
            return automaticError(
                "CHYBA: požadovaná prodejna (ID prodejny " + std::to_string(shops[i].ID) +
                ") nemá nastavenou volbu \"uložit do složky\" nebo \"nahrát na FTP server\" - "
                "při parametrickém spuštění není možné zvolit volbu \"automaticky připojit k "
                "e-mailu\"");
        }
        // The result is a position in `shops`, not the shop's ID: with IDs 4, 7 and 9, a request
        // for 7 gives 1.
        return static_cast<int>(i);
    }
    return automaticError(
        "CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - zkontrolujte "
        "parametrické spuštění programu.");
}

Outcome CheckExportFolder(const ShopSummary& shop, Reporter& reporter) {
    std::error_code ec;
    // A shop that does not save into a folder passes without its ExpSlozka being looked at.
    if (shop.UlozitDoSl && !fs::is_directory(shop.ExpSlozka, ec)) {
        reporter.WriteLog("");
        reporter.ReportError("CHYBA: složka pro export přenosových souborů " + shop.ExpSlozka +
                                 " neexistuje nebo není přístupná. Pokud jde o síťovou "
                                 "složku, zkontrolujte její dostupnost.",
                             MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void SaveCentralSettings(const CentralContext& context, bool importFileFromFtp,
                         bool deleteFileAfterImport, Reporter& reporter) {
    // Opening the file and both writes are inside the try, so a failure is logged and the caller
    // carries on without an exception.
    try {
        IniFile settings(context.settingsFile());
        if (!importFileFromFtp) {
            settings.WriteString("SETTING", "ImpSlozka", context.lastImportFolder);
        }
        settings.WriteBool("SETTING", "SmazatSoubor", deleteFileAfterImport);
    } catch (const std::exception& error) {
        reporter.WriteLog(error.what());
    }
}

// The two checks are independent and both may write an entry. Neither clears the error flag, so
// one set earlier in the run stays set.
void CheckAutomaticImportResult(const ImportSummary& summary, const ImportProtocol& protocol,
                                Reporter& reporter) {
    if (summary.duplicates > 0) {
        reporter.WriteLog("");
        reporter.WriteLog("Automatický import: " + std::to_string(summary.duplicates) + " z " +
                              std::to_string(summary.documents) +
                              " dokladů nebylo importováno - jejich čísla již v Money existují.",
                          false, LogKind::Error);
        reporter.setErrorFlag(true);
    }
    if (protocol.errorsFound) {
        std::string entry;
        // The protocol's lines are joined with "\r" into one log entry instead of one entry for
        // each line.
        for (const std::string& line : protocol.lines) {
            entry += line + "\r";
        }
        reporter.WriteLog("");
        reporter.WriteLog(entry, false, LogKind::Error);
        reporter.setErrorFlag(true);
    }
}

}  // namespace velorin::central
