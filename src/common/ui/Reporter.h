// The log writer and the common failure report of a program run (WriteLog and
// ReportError), plus the run-wide error and abort flags. Headless: windows are
// reached through UserInterface.
#pragma once

#include <filesystem>
#include <string>

#include "common/ui/UserInterface.h"

namespace velorin {

class Reporter {
  public:
    Reporter(std::filesystem::path logFile, UserInterface& ui);

    // Deletes the log file (a fresh log at every start); false when it exists
    // and cannot be deleted.
    bool resetLog();
    const std::filesystem::path& logFile() const { return logFile_; }
    void setLogFile(std::filesystem::path file) { logFile_ = std::move(file); }

    // Appends `message` as one entry (windows-1250; "\r" breaks lines) and,
    // when `show` is set, shows the whole log in the protocol window.
    // Failures to read or write the log are ignored.
    void WriteLog(const std::string& message, bool show = false,
                  LogKind kind = LogKind::Information);
    // Logs the message as an error (shown in automatic mode), sets the error
    // flag and, outside automatic mode, shows a box of the given type.
    void ReportError(const std::string& message, MessageBoxType type = MessageBoxType::Error);

    // The whole log as UTF-8 text, lines joined with "\n".
    std::string logText() const;

    bool automaticMode() const { return automaticMode_; }
    void setAutomaticMode(bool on) { automaticMode_ = on; }
    // "/ERRORCLOSE": error protocols close themselves too.
    bool closeErrorWindows() const { return closeErrorWindows_; }
    void setCloseErrorWindows(bool on) { closeErrorWindows_ = on; }

    bool errorFlag() const { return errorFlag_; }
    void setErrorFlag(bool on) { errorFlag_ = on; }
    bool abortFlag() const { return abortFlag_; }
    void setAbortFlag(bool on) { abortFlag_ = on; }

    UserInterface& ui() { return ui_; }

  private:
    std::filesystem::path logFile_;
    UserInterface& ui_;
    bool automaticMode_ = false;
    bool closeErrorWindows_ = false;
    bool errorFlag_ = false;
    bool abortFlag_ = false;
};

}  // namespace velorin
