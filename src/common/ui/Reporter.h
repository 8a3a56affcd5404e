// The log writer and the common failure report of a program run (WriteLog and
// ReportError), plus the run-wide error and abort flags. Headless: windows are
// reached through UserInterface.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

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

    // An unattended run that found nothing to do (no file waiting, nothing to
    // export, a file booked before): it ends with its information protocol
    // and a status of its own, unless a failure was reported too.
    void markNothingToDo() { nothingToDo_ = true; }
    bool nothingToDo() const { return nothingToDo_; }
    // Whether ReportError was called during the run.
    bool failureReported() const { return failureReported_; }

    // Every error entry of the log (ReportError, an error line of the
    // protocol) in the order written: what a failed run's result page and,
    // in automatic mode, standard error show.
    const std::vector<std::string>& errorEntries() const { return errorEntries_; }

    UserInterface& ui() { return ui_; }

    // When the run began (the reporter is made at program start): a date
    // number with the time of day, for the names in the history of runs.
    double runStart() const { return runStart_; }

    // A run of several shops holds the protocol window back while each shop
    // runs (a shown log only goes to the file) and shows it once at the end;
    // its summary decides whether the whole run had nothing to do.
    bool protocolsHeld() const { return protocolsHeld_; }
    void setProtocolsHeld(bool on) { protocolsHeld_ = on; }
    void clearNothingToDo() { nothingToDo_ = false; }

  private:
    std::filesystem::path logFile_;
    UserInterface& ui_;
    bool automaticMode_ = false;
    bool closeErrorWindows_ = false;
    bool errorFlag_ = false;
    bool abortFlag_ = false;
    bool nothingToDo_ = false;
    bool failureReported_ = false;
    std::vector<std::string> errorEntries_;
    double runStart_;
    bool protocolsHeld_ = false;
};

// A log entry as one line: its "\r" (or "\n") lines trimmed, the empty ones
// left out, the rest joined with one blank.
std::string OneLine(const std::string& message);

}  // namespace velorin
