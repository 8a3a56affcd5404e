/*
 * Tests whether the inputs of a wizard step can work before the step runs, and stores the wizard's
 * choices at the end. A check reports the first condition that is not met through the Reporter and
 * returns Failed, changing none of the options it was given. FetchExpectedFile goes further and
 * brings the file from the FTP server, using the same request data that the export check uses to
 * look for a server. Disk checks hold only for the moment of the call, so the step itself still
 * has to cope with a file or folder that disappears.
 */
#include "shop/ShopWizardChecks.h"

#include <filesystem>
#include <system_error>

#include "common/ini/IniFile.h"
#include "common/mail/SmtpSettings.h"
#include "common/mail/TransferMail.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::shop {

namespace fs = std::filesystem;

namespace {

// Returns Failed after reporting, so that a check can tell the reason and leave in one statement.
Outcome refuse(const std::string& message, MessageBoxType type, Reporter& reporter) {
    reporter.ReportError(message, type);
    return Outcome::Failed;
}

// "central.s3c" gives "." and not an empty text; an empty path is no directory, and a file in the
// current folder would be refused.
std::string folderOf(const std::string& file) {
    const fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

}  // namespace

// The ID is 0 until an import has supplied one, because ReadShopIdentity uses 0 for a missing
// entry.
Outcome CheckShopKnown(const ShopContext& context, Reporter& reporter) {
    if (context.shopId != 0) {
        return Outcome::Done;
    }
    return refuse(
        "Nebyl dosud proveden import ze skladové centrály. Exportovat data lze až po provedení "
        "prvního importu.",
        MessageBoxType::Warning, reporter);
}

// Shop 12 gives "#DATUM#-PROD12-#CISLO#.S3P". The placeholders stay in the text, to be resolved by
// ResolveExportFileName, and the extension is the one CheckExportOptions demands.
std::string DefaultExportFileName(int shopId) {
    return "#DATUM#-PROD" + std::to_string(shopId) + "-#CISLO#.S3P";
}

// Tests the text as it is, so a field holding only spaces counts as named unless the caller trims
// it first.
Outcome CheckImportFileNamed(const std::string& file, Reporter& reporter) {
    if (!file.empty()) {
        return Outcome::Done;
    }
    return refuse("Zadejte přenosový sobor ze skladové centrály.", MessageBoxType::Warning,
                  reporter);
}

Outcome CheckImportFileExists(const std::string& file, Reporter& reporter) {
    std::error_code ec;
    const std::string folder = folderOf(file);
    // The folder goes first so that an unreachable network share is reported as an error of its
    // own, and not as a file that has not arrived yet. Passing `ec` makes a failed lookup return
    // false instead of throwing.
    if (!fs::is_directory(folder, ec)) {
        return refuse("CHYBA: složka " + folder +
                          " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                          "zkontrolujte její dostupnost.",
                      MessageBoxType::Error, reporter);
    }
    if (!fs::is_regular_file(file, ec)) {
        return refuse("Soubor " + file +
                          " neexistuje. Je možné, že v tuto chvíli žádný aktualizační soubor ze "
                          "skladové centrály není k dispozici.",
                      MessageBoxType::Warning, reporter);
    }
    return Outcome::Done;
}

FtpFetchRequest ShopFtpRequest(const ShopContext& context) {
    FtpFetchRequest request;
    // CheckExportOptions takes this path from the request too, so the test for a server and the
    // transfer read the same settings file.
    request.settingsFile = FileNames::pathForWriting(context.settingsFile()).string();
    request.tempFolder = context.tempFolder;
    request.localExtension = ".s3c";
    request.remoteExtension = ".S3C";
    request.missingServerText =
        "Chcete-li se skladovou centrálou komunikovat pomocí internetového FTP serveru, je nutné "
        "nejprve nastavit logovací jméno a heslo. Klepněte na volbu [Nastavení FTP].";
    return request;
}

Outcome FetchExpectedFile(const ShopContext& context, const std::string& remoteName,
                          const FtpRunner& ftp, Reporter& reporter, FtpFetch& fetched) {
    // Only a failed operation sets the error flag here. A file that is simply not on the server
    // leaves the call successful and is recognised below by the empty `remoteName`.
    if (failed(FetchNamedFile(ShopFtpRequest(context), remoteName, ftp, fetched))) {
        reporter.setErrorFlag(true);
        return Outcome::Failed;
    }
    if (fetched.remoteName.empty()) {
        return refuse("Soubor " + remoteName +
                          " na FTP serveru neexistuje. Je možné, že v tuto chvíli žádný "
                          "aktualizační soubor ze skladové centrály není k dispozici.",
                      MessageBoxType::Warning, reporter);
    }
    return Outcome::Done;
}

// The order decides which message the user sees when several options are wrong. Conditions tied to
// a choice are tested only when that choice is made; the file name is checked for every kind of
// delivery.
Outcome CheckExportOptions(const ShopContext& context, const ShopExportOptions& options,
                           Reporter& reporter) {
    // An empty optional covers both a blank field and a text that does not read as a date, which
    // is why the message names both.
    if (options.byDate && !options.issuedFrom) {
        return refuse("Datum vystavení OD nebyl zadán nebo má chybný formát.",
                      MessageBoxType::Warning, reporter);
    }
    if (options.byDate && !options.issuedTo) {
        return refuse("Datum vystavení DO nebyl zadán nebo má chybný formát.",
                      MessageBoxType::Warning, reporter);
    }
    if (options.byEmail && options.emailAddress.find('@') == std::string::npos) {
        return refuse(
            "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadat platnou e-mailovou "
            "adresu.",
            MessageBoxType::Warning, reporter);
    }
    // Checked before anything is exported, so that no document is marked
    // for a file that could not go anywhere.
    if (options.byEmail && reporter.automaticMode() && !SmtpConfigured(context.settingsFile())) {
        return refuse(kNoSmtpForAutomaticMail, MessageBoxType::Error, reporter);
    }
    // The trimmed copy serves these checks only; the pattern in `options` stays as typed.
    const std::string name = trim(options.fileNamePattern);
    if (name.empty()) {
        return refuse("Zadejte název souboru.", MessageBoxType::Warning, reporter);
    }
    // Letter case does not matter: "sales.s3p" passes and "sales.S3P.zip" does not. A bare ".S3P"
    // is refused as well, since a path treats a name with just a leading dot as having no
    // extension.
    if (upperCase(fs::path(name).extension().string()) != ".S3P") {
        return refuse("Název souboru musí mít příponu .S3P", MessageBoxType::Warning, reporter);
    }
    std::error_code ec;
    // Tested before the folder lookup, so that an empty field gets its own message and not one
    // about a folder that does not exist.
    if (options.saveToFolder && trim(options.exportFolder).empty()) {
        return refuse(
            "CHYBA: není zadána složka pro uložení přenosového souboru. Zadejte ji do pole u "
            "volby \"uložit do složky\".",
            MessageBoxType::Error, reporter);
    }
    if (options.saveToFolder && !fs::is_directory(options.exportFolder, ec)) {
        return refuse("CHYBA: zadaná složka " + options.exportFolder +
                          " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                          "zkontrolujte její dostupnost.",
                      MessageBoxType::Error, reporter);
    }
    // Sending the last file again cannot be combined with the FTP upload, whatever the server
    // settings say, so this comes before the search for a server.
    if (options.uploadToFtp && options.lastFileAgain) {
        return refuse(
            "CHYBA: chcete-li pouze zaslat poslední přenosový soubor, nelze použít volbu "
            "\"nahrát na FTP server\"",
            MessageBoxType::Error, reporter);
    }
    if (options.uploadToFtp && !HasFtpServer(ShopFtpRequest(context).settingsFile)) {
        return refuse(
            "CHYBA: chcete-li se skladovou centrálou komunikovat pomocí internetového FTP "
            "serveru, je nutné nejprve nastavit logovací jméno a heslo - viz [Nastavení FTP].",
            MessageBoxType::Error, reporter);
    }
    // Without the tick the message is ignored, so an empty one matters only here.
    if (options.sendMessage && options.message.empty()) {
        return refuse(
            "Zpráva (vzkaz) pro centrálu je prázdná. Klepněte na malé tlačítko [tři tečky] a "
            "napište zprávu, nebo zrušte zaškrtnutí přepínače \"poslat centrále zprávu "
            "(vzkaz)\".",
            MessageBoxType::Warning, reporter);
    }
    return Outcome::Done;
}

void SaveShopSettings(const ShopContext& context, const ShopWizardSettings& settings, bool ftpMark,
                      Reporter& reporter) {
    // A settings file that cannot be written must not keep the wizard from closing, so the
    // exception ends here as a log line.
    try {
        IniFile ini(FileNames::pathForWriting(context.settingsFile()));
        ini.WriteString("SETTING", "ExpSlozka", settings.ExpSlozka);
        ini.WriteString("SETTING", "EmailAdresa", settings.EmailAdresa);
        ini.WriteString("SETTING", "NazevSouboru", settings.NazevSouboru);
        ini.WriteBool("SETTING", "UlozitDoSlozky", settings.UlozitDoSlozky);
        ini.WriteBool("SETTING", "NahratNaFTP", settings.NahratNaFTP);
        // With the FTP mark the entry is left alone, so the name stored by an earlier session
        // survives.
        if (!ftpMark) {
            ini.WriteString("SETTING", "ImpSoubor", settings.ImpSoubor);
        }
        ini.WriteBool("SETTING", "SmazatSoubor", settings.SmazatSoubor);
    } catch (const std::exception& error) {
        reporter.WriteLog(error.what());
    }
}

}  // namespace velorin::shop
