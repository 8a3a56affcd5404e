/*
 * Runs one FTP task for a user interface: the mode picks a settings page, a file list to choose
 * from, a deletion, an upload, a download or an existence check. start() reloads the settings, and
 * the server tasks then go through Connect() and, except for the upload, List(), each step running
 * only when the one before it succeeded. The tasks share one client connection, the name list and
 * remoteName_, which is both the input and, for the lookups, the answer. Failures are mostly shown
 * where they happen, so callers get only an Outcome or a Step.
 */
#include "common/ftp/FtpModule.h"

#include "common/ini/IniFile.h"
#include "common/text/TextCase.h"
#include "common/ui/Reporter.h"

namespace velorin {

namespace {

const char* const kSettingsHint =
    "Zkontrolujte nastavení připojení k FTP serveru (hodnoty získáte u svého správce sítě).";

// The extension as file-name functions give it: from the last dot, dot
// included; empty without a dot.
std::string extensionOf(const std::string& name) {
    const auto dot = name.find_last_of('.');
    // "a.tar.gz" gives ".gz", ".profile" gives the whole name and "name." gives just ".".
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

}  // namespace

// The methods here call view_ without a null check, so a missing view is replaced by the built-in
// default one.
FtpModule::FtpModule(Reporter& reporter, CredentialStore* store, FtpModuleView* view)
    : reporter_(reporter), store_(store), view_(view != nullptr ? view : &defaultView_) {}

void FtpModule::reportError(const std::string& message) {
    reporter_.ReportError(message, MessageBoxType::Error);
}

void FtpModule::loadSettings() {
    IniFile ini(settingsFile_);
    FtpSettingsLoad load = loadFtpSettings(ini, store_);
    settings_ = std::move(load.settings);
    // A password that cannot be read goes to the log only and does not stop the task; the login is
    // then tried with an empty one.
    for (const auto& key : load.unreadablePasswords) {
        reporter_.WriteLog("Heslo \"" + key +
                           "\" nelze načíst ze systémového úložiště hesel, použije se prázdné.");
    }
}

Outcome FtpModule::saveSettings() {
    IniFile ini(settingsFile_);
    const OutcomeText saved = saveFtpSettings(ini, settings_, store_);
    if (failed(saved)) {
        reportError(saved.error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Returns the page to show next, or Ok or Cancel when the task is over. A mode value outside the
// listed cases ends in Cancel.
FtpModule::Step FtpModule::start() {
    loadSettings();
    filterByExtension_ = false;
    std::string listed;
    switch (static_cast<FtpMode>(mode_)) {
        case FtpMode::EditSettings:
            return Step::SettingsPage;
        case FtpMode::ChooseAndDownload:
            view_->showInformation(ftptext::kConnecting, false, false);
            // Must be set before List(), which then reads remoteName_ as an extension and not as a
            // file name.
            filterByExtension_ = true;
            if (failed(Connect(false)) || failed(List())) {
                return Step::Cancel;
            }
            return Step::ListPage;
        case FtpMode::Delete:
            view_->showInformation(ftptext::kDeleting, false, false);
            if (failed(Connect(false)) || failed(List())) {
                return Step::Cancel;
            }
            if (findListed(remoteName_, listed)) {
                // The search ignores letter case, but a server may not, so the later command uses
                // the name exactly as the server listed it. A file that is not listed also ends in
                // Ok.
                remoteName_ = listed;
                client_.remove(remoteName_);  // a failed deletion is no failure of the task
            }
            return Step::Ok;
        case FtpMode::Upload:
            view_->showInformation(ftptext::kConnecting, false, false);
            return succeeded(Connect(false)) && succeeded(Upload()) ? Step::Ok : Step::Cancel;
        case FtpMode::DownloadIfPresent:
            view_->showInformation(ftptext::kConnecting, false, false);
            if (failed(Connect(false)) || failed(List())) {
                return Step::Cancel;
            }
            if (!findListed(remoteName_, listed)) {
                // An absent file is no error here: the step is Ok and the emptied remoteName_
                // tells that nothing was downloaded.
                remoteName_.clear();
                return Step::Ok;
            }
            remoteName_ = listed;
            return succeeded(Download()) ? Step::Ok : Step::Cancel;
        case FtpMode::Exists:
            view_->showInformation(ftptext::kConnecting, false, false);
            if (failed(Connect(false)) || failed(List())) {
                return Step::Cancel;
            }
            if (findListed(remoteName_, listed)) {
                remoteName_ = listed;
            } else {
                remoteName_.clear();
            }
            return Step::Ok;
    }
    return Step::Cancel;
}

// With `test` the connection is closed again at the end; otherwise it stays open for the commands
// that follow. It can stay open even when the result is Failed, namely when the login worked and
// only the directory change did not.
Outcome FtpModule::Connect(bool test) {
    if (client_.connected()) {
        client_.disconnect();
    }
    bool refused = false;
    // trustAndRetry() may connect a second time, so the text reported below belongs to the last
    // attempt made.
    if (!client_.connect(settings_.connection()) && !trustAndRetry()) {
        reportError("Nelze navázat spojení s FTP serverem:\r" + client_.errorText() + "\r\r" +
                    kSettingsHint);
        refused = true;
    }
    // Runs after a failed login too: users know the second report.
    if (!client_.changeDir(settings_.workingDirectory())) {
        reportError("FTP příkaz ChangeDir selhal:\r" + client_.errorText() + "\r\r" +
                    kSettingsHint);
        refused = true;
    }
    if (test && client_.connected()) {
        client_.disconnect();
    }
    return refused ? Outcome::Failed : Outcome::Done;
}

bool FtpModule::trustAndRetry() {
    // Only a person at the window may trust a server; an unattended run
    // reports the refusal and stops.
    const TrustProblem problem = client_.trustProblem();
    // Other causes, such as a wrong password, get no question, and the caller reports them as a
    // plain failure.
    if (reporter_.automaticMode() ||
        (problem != TrustProblem::UnknownCertificate && problem != TrustProblem::UnknownHostKey)) {
        return false;
    }
    const std::string fingerprint = client_.seenFingerprint();
    const std::string question =
        problem == TrustProblem::UnknownCertificate
            ? "Certifikát serveru " + settings_.server +
                  " nelze ověřit (není vydán důvěryhodnou autoritou nebo nepatří k adrese "
                  "serveru).\r\rOtisk certifikátu SHA-256:\r" +
                  fingerprint +
                  "\r\rPorovnejte otisk s údajem od správce serveru. Chcete tomuto certifikátu "
                  "důvěřovat?"
            : "Server " + settings_.server +
                  " zatím není mezi známými servery.\r\rOtisk klíče SSH serveru:\r" + fingerprint +
                  "\r\rPorovnejte otisk s údajem od správce serveru. Chcete tomuto serveru "
                  "důvěřovat?";
    if (!reporter_.ui().askYesNo(question, MessageBoxType::Warning)) {
        return false;
    }
    FtpConnection connection = settings_.connection();
    if (problem == TrustProblem::UnknownCertificate) {
        settings_.certificateFingerprint = fingerprint;
        // `connection` was built before the fingerprint was stored in settings_, so the retry
        // needs it set here as well.
        connection.tls.pinnedFingerprint = fingerprint;
        // The settings page stores it with "OK"; the other tasks at once.
        if (static_cast<FtpMode>(mode_) != FtpMode::EditSettings) {
            try {
                IniFile ini(settingsFile_);
                ini.WriteString(kFtpSection, kFingerprintKey, fingerprint);
            } catch (const std::exception& e) {
                // A failed write is reported but does not stop the retry, which uses the
                // fingerprint held in memory.
                reportError(e.what());
            }
        }
    } else {
        // The key goes into the known-hosts file as the server shows it.
        connection.ssh.acceptFingerprint = fingerprint;
    }
    return client_.connect(connection);
}

Outcome FtpModule::List() {
    // Emptied first, so a failure below leaves no names of an earlier listing behind.
    list_.clear();
    if (!client_.connected()) {
        reportError(ftptext::kNotConnected);
        return Outcome::Failed;
    }
    std::vector<std::string> names;
    if (!client_.listNames(names)) {
        if (!isNoFilesFoundReply(client_.errorText())) {
            reportError("Nelze navázat spojení s FTP serverem:\r" + client_.errorText());
            return Outcome::Failed;
        }
        names.clear();
    }
    // With remoteName_ ".txt", "DATA.TXT" is kept, while "data.csv" and "readme" are dropped. The
    // value needs its dot: "txt" would match nothing. An empty one keeps all names.
    const bool filter = filterByExtension_ && !remoteName_.empty();
    const std::string wanted = upperCase(remoteName_);
    for (auto& name : names) {
        if (!filter || upperCase(extensionOf(name)) == wanted) {
            list_.push_back(std::move(name));
        }
    }
    return Outcome::Done;
}

// The first match in list order wins: with "Data.txt" before "DATA.TXT", asking for "data.txt"
// gives "Data.txt". `listed` is left as it was when nothing matches.
bool FtpModule::findListed(const std::string& name, std::string& listed) const {
    for (const auto& entry : list_) {
        if (equalsIgnoreCase(entry, name)) {
            listed = entry;
            return true;
        }
    }
    return false;
}

FtpClient::Progress FtpModule::transferProgress() {
    // Set back to the clock's epoch, so the first callback normally passes the 50 ms test and
    // shows progress at once.
    lastEvents_ = {};
    return [this](std::int64_t done, std::int64_t total) {
        // When the transfer reports no total, the size asked for beforehand stands in: total 0 and
        // expectedSize_ 5000 show done out of 5000. Without either, the maximum can be -1.
        const std::int64_t maximum = total > 0 ? total : expectedSize_;
        // Windows get a turn about every 50 ms, enough to keep them alive and
        // to let "Zrušit" be pressed, without slowing the transfer down.
        const auto now = std::chrono::steady_clock::now();
        if (now - lastEvents_ >= std::chrono::milliseconds(50)) {
            lastEvents_ = now;
            view_->showProgress(done, maximum);
            // Event handlers run here in the middle of a transfer, while client_ is still busy
            // with it.
            reporter_.ui().processEvents();
        }
        // Checked on every call, not only every 50 ms, so a cancelled transfer stops at the next
        // callback.
        return !reporter_.abortFlag();
    };
}

Outcome FtpModule::Download() {
    view_->showInformation("Stahuji soubor " + remoteName_ + ", čekejte prosím...", true,
                           allowCancel_);
    if (!client_.connected()) {
        reportError(ftptext::kNotConnected);
        return Outcome::Failed;
    }
    expectedSize_ = client_.size(remoteName_);
    // A flag left over from an earlier cancel would stop this transfer at its first callback and
    // also hide its error below.
    reporter_.setAbortFlag(false);
    const bool ok = client_.download(remoteName_, localPath_, transferProgress());
    view_->showProgress(0, 0);
    expectedSize_ = -1;
    // A cancel by the user still returns Failed, but without an error message.
    if (!ok && !reporter_.abortFlag()) {
        reportError("Při stahování souboru z FTP serveru došlo k následující chybě:\r" +
                    client_.errorText());
    }
    return ok ? Outcome::Done : Outcome::Failed;
}

Outcome FtpModule::Upload() {
    view_->showInformation("Odesílám soubor " + remoteName_ + ", čekejte prosím...", true,
                           allowCancel_);
    if (!client_.connected()) {
        reportError(ftptext::kNotConnected);
        return Outcome::Failed;
    }
    // Cleared before the transfer for the same reason as in Download().
    reporter_.setAbortFlag(false);
    const bool ok = client_.upload(localPath_, remoteName_, transferProgress());
    view_->showProgress(0, 0);
    expectedSize_ = -1;
    if (!ok && !reporter_.abortFlag()) {
        reportError("Při nahrávání souboru na FTP server došlo k následující chybě:\r" +
                    client_.errorText());
    }
    return ok ? Outcome::Done : Outcome::Failed;
}

FtpModule::Step FtpModule::downloadChosen(const std::string& name) {
    remoteName_ = name;
    return succeeded(Download()) ? Step::Ok : Step::Cancel;
}

// True means that the deletion was tried and list_ was read again, not that the file is gone;
// false means that nothing was changed.
bool FtpModule::deleteChosen(const std::string& name) {
    if (!reporter_.ui().askYesNo(ftptext::kDeleteQuestion, MessageBoxType::Warning)) {
        return false;
    }
    if (!client_.connected()) {
        // A box only: this is no failure of a task, so nothing goes to the log.
        reporter_.ui().showMessage(ftptext::kNotConnected, MessageBoxType::Error);
        return false;
    }
    client_.remove(name);  // failure ignored; the new list shows what happened
    // List() empties list_, so `name` must not be read after this if the caller passed an entry of
    // that list.
    static_cast<void>(List());
    return true;
}

}  // namespace velorin
