// Every modal box and dialog the windows open goes through this interface:
// message boxes, Yes/No questions, the save-file dialog, modal runs of our own
// dialogs and opening a file in the desktop's default application. Programs
// use QtDialogs; tests use ScriptedDialogs and never wait for a person.
#pragma once

#include <QString>
#include <string>

#include "common/ui/UserInterface.h"

class QDialog;
class QWidget;

namespace velorin {

// What the save-file dialog shows.
struct SaveFileRequest {
    QString title;          // "Uložit do souboru"
    QString filter;         // Qt filter list, ";;" between entries
    QString defaultSuffix;  // appended when the typed name has none
    QString folder = {};    // where the dialog opens; "" = the dialog's own choice
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;

    // A box of the given type with an OK button; caption = application title.
    virtual void showMessage(QWidget* parent, const QString& text, MessageBoxType type) = 0;
    // Yes/No box; true for Yes.
    virtual bool askYesNo(QWidget* parent, const QString& text, MessageBoxType type) = 0;
    // The chosen file name, or an empty string when the user cancels.
    virtual QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) = 0;
    // Runs one of our dialogs modally and returns its result (QDialog::Accepted
    // or QDialog::Rejected).
    virtual int runModal(QDialog& dialog) = 0;
    // Opens a file with the desktop's default application for its type.
    virtual bool openFile(const QString& path) = 0;
};

// The real thing: QMessageBox, QFileDialog, QDialog::exec, QDesktopServices.
// Without a display (RunsWithoutDisplay) a box writes its text to standard
// error and ends as OK or No, and the other dialogs end as cancelled.
class QtDialogs : public Dialogs {
  public:
    void showMessage(QWidget* parent, const QString& text, MessageBoxType type) override;
    bool askYesNo(QWidget* parent, const QString& text, MessageBoxType type) override;
    QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) override;
    int runModal(QDialog& dialog) override;
    bool openFile(const QString& path) override;
};

// The process-wide QtDialogs, used by windows that were given no other.
Dialogs& defaultDialogs();

// A program text for display: UTF-8 in, "\r" (and "\r\n") line breaks
// turned into the "\n" that Qt widgets break lines at.
QString displayText(const std::string& text);

}  // namespace velorin
