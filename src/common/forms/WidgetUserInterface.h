// The windowed implementation of UserInterface that a program's main form
// hands to its headless operations: boxes through Dialogs, the protocol
// window, the working window, and progress through a hook of the main form.
#pragma once

#include <QString>
#include <functional>

#include "common/ui/UserInterface.h"

class QWidget;

namespace velorin {

class Dialogs;
class TfrmFreeText;
class TfrmWorking;

class WidgetUserInterface : public UserInterface {
  public:
    using ProgressHandler =
        std::function<void(const std::string& status, int position, int maximum)>;

    // `parent` owns the boxes (usually the main form; may be nullptr). While
    // it is hidden (start-up) the boxes have no owner, so they open in the
    // centre of the screen instead of at a hidden window's corner;
    // `working` is the program's working window (may be nullptr);
    // `dialogs` nullptr means the real boxes.
    WidgetUserInterface(QWidget* parent, TfrmWorking* working, Dialogs* dialogs = nullptr);

    // The log file the protocol window's "Uložit protokol" opens.
    void setLogFile(const QString& path) { logFile_ = path; }
    // The same, asked for each time a protocol is shown: start-up names the
    // log only part-way, and a protocol shown before that must still open it.
    void setLogFileSource(std::function<QString()> source) { logFileSource_ = std::move(source); }
    // The main form connects this to its status label and progress bar.
    void setProgressHandler(ProgressHandler handler) { progress_ = std::move(handler); }
    void setParent(QWidget* parent) { parent_ = parent; }
    // The program's free-text window (kept for the run; may stay unset).
    void setFreeTextWindow(TfrmFreeText* window) { freeText_ = window; }
    // The protocol window's success status text (launchers: "OK").
    void setSuccessText(const QString& text) { successText_ = text; }

    void showMessage(const std::string& text, MessageBoxType type) override;
    bool askYesNo(const std::string& text, MessageBoxType type) override;
    void showProtocol(const std::string& logText, LogKind kind, bool closeErrorsItself) override;
    void showWorking(bool show, const std::string& text, bool interruptible) override;
    void setProgress(const std::string& status, int position, int maximum) override;
    void processEvents() override;
    void showFreeText(const std::vector<std::string>& lines) override;

  private:
    QWidget* parent_;
    TfrmWorking* working_;
    TfrmFreeText* freeText_ = nullptr;
    Dialogs& dialogs_;
    QWidget* owner() const;

    QString logFile_;
    QString successText_;
    std::function<QString()> logFileSource_;
    ProgressHandler progress_;
};

}  // namespace velorin
