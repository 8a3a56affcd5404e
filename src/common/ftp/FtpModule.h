// The FTP tasks of the bridges (modes 1-6) without a window: settings load
// and save, connect with the directory change, listing with the extension
// filter, download, upload and delete, with every report the users know. The
// FTP window (TfrmFtpModul) is a thin shell around this class.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/ftp/FtpClient.h"
#include "common/ftp/FtpSettings.h"
#include "common/ui/Outcome.h"

namespace velorin {

class CredentialStore;
class Reporter;

// What the window shows while the module works. Every method has a do-nothing
// default, so headless callers need no view at all.
class FtpModuleView {
  public:
    virtual ~FtpModuleView() = default;
    // The information page with its text; the progress bar and "Zrušit" are
    // shown as asked.
    virtual void showInformation(const std::string& /*text*/, bool /*progressVisible*/,
                                 bool /*cancelVisible*/) {}
    // Progress of the running transfer; maximum 0 resets the bar.
    virtual void showProgress(std::int64_t /*position*/, std::int64_t /*maximum*/) {}
};

enum class FtpMode {
    EditSettings = 1,
    ChooseAndDownload = 2,
    Delete = 3,
    Upload = 4,
    DownloadIfPresent = 5,
    Exists = 6,
};

class FtpModule {
  public:
    // How the module's start step ended: the window closes with OK or
    // Cancel, or stays open on the settings or the list page.
    enum class Step { Ok, Cancel, SettingsPage, ListPage };

    // `store` may be null (no credential store). The reporter's UI answers the
    // delete question and processes events during transfers; its abort flag
    // cancels them.
    FtpModule(Reporter& reporter, CredentialStore* store, FtpModuleView* view = nullptr);

    void setMode(int mode) { mode_ = mode; }
    int mode() const { return mode_; }
    void setSettingsFile(std::filesystem::path file) { settingsFile_ = std::move(file); }
    const std::filesystem::path& settingsFile() const { return settingsFile_; }
    void setLocalPath(std::filesystem::path path) { localPath_ = std::move(path); }
    // In: the file name on the server, or for mode 2 the extension to offer.
    // Out: the name found or chosen (as the server spells it), or empty.
    void setRemoteName(std::string name) { remoteName_ = std::move(name); }
    const std::string& remoteName() const { return remoteName_; }
    void setAllowCancel(bool allow) { allowCancel_ = allow; }
    bool allowCancel() const { return allowCancel_; }
    void setTimeouts(const FtpTimeouts& timeouts) { client_.setTimeouts(timeouts); }

    // The values the settings page shows and Connect uses.
    FtpSettings& settings() { return settings_; }
    const FtpSettings& settings() const { return settings_; }

    // The one-shot start: loads the settings and runs the mode.
    Step start();

    void loadSettings();
    // Settings page "OK": writes every key; Failed (reported) when the file
    // cannot be written.
    Outcome saveSettings();

    // Connects, logs in and changes to the directory; reports each failure.
    // With `test` the connection is closed afterwards.
    Outcome Connect(bool test);
    // Fills the list from the server (filtered by extension in mode 2).
    Outcome List();
    // Downloads the remote name to the local path / uploads the local path
    // under the remote name. A cancelled transfer fails and reports nothing.
    Outcome Download();
    Outcome Upload();

    // List page "OK": download the chosen name.
    Step downloadChosen(const std::string& name);
    // List page "Smazat": after the question, deletes the name and lists
    // again. False when nothing was done (answer No, or not connected).
    bool deleteChosen(const std::string& name);

    const std::vector<std::string>& list() const { return list_; }
    bool connected() const { return client_.connected(); }
    void disconnect() { client_.disconnect(); }
    std::int64_t expectedSize() const { return expectedSize_; }
    FtpClient& client() { return client_; }

  private:
    bool findListed(const std::string& name, std::string& listed) const;
    // After a refused connection: asks the user to trust the server's new
    // certificate or host key and connects again. False when not asked, not
    // trusted or still failing.
    bool trustAndRetry();
    FtpClient::Progress transferProgress();
    void reportError(const std::string& message);

    Reporter& reporter_;
    CredentialStore* store_;
    FtpModuleView defaultView_;
    FtpModuleView* view_;
    FtpClient client_;
    FtpSettings settings_;
    std::vector<std::string> list_;
    std::filesystem::path settingsFile_;
    std::filesystem::path localPath_;
    std::string remoteName_;
    int mode_ = 1;
    bool allowCancel_ = false;
    bool filterByExtension_ = false;
    std::int64_t expectedSize_ = -1;
    std::chrono::steady_clock::time_point lastEvents_{};
};

// The texts of the module, shared with the window.
namespace ftptext {
inline constexpr const char* kWait = "[čekejte prosím...]";
inline constexpr const char* kConnecting = "Připojování k FTP serveru, čekejte prosím...";
inline constexpr const char* kDeleting = "Odstranění souboru z FTP serveru, čekejte prosím...";
inline constexpr const char* kChoose = "Vyberte soubor, který chcete stáhnout z FTP serveru...";
inline constexpr const char* kNotConnected = "Připojení na FTP server selhalo.";
inline constexpr const char* kDeleteQuestion =
    "Smazání souboru je nevratná operace! Opravdu chcete pokračovat?";
inline constexpr const char* kTestPassed = "Test spojení s FTP serverem proběhl úspěšně.";
}  // namespace ftptext

}  // namespace velorin
