// A Dialogs implementation for tests: records every box and dialog, answers
// questions and file dialogs from queues, and runs a scripted action (typing,
// clicking) on each modal dialog instead of waiting for a person.
#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "common/forms/Dialogs.h"

namespace velorin {

class ScriptedDialogs : public Dialogs {
  public:
    enum class Kind { Message, YesNo, SaveFile, Modal, OpenFile };
    struct Record {
        Kind kind;
        QString text;  // box text, dialog title, window caption or file path
        MessageBoxType type = MessageBoxType::Information;
    };

    // Answers used in order; an empty queue answers No / cancels the dialog.
    std::deque<bool> yesNoAnswers;
    std::deque<QString> saveFileAnswers;
    // Actions run on modal dialogs in order, with the dialog shown. When the
    // action leaves the dialog open, or there is none, the dialog is closed
    // as by its close box.
    std::deque<std::function<void(QDialog&)>> modalActions;
    // What openFile reports.
    bool openFileSucceeds = true;

    std::vector<Record> records;

    // Texts of the records of one kind, in order.
    std::vector<QString> texts(Kind kind) const;

    void showMessage(QWidget* parent, const QString& text, MessageBoxType type) override;
    bool askYesNo(QWidget* parent, const QString& text, MessageBoxType type) override;
    QString getSaveFileName(QWidget* parent, const SaveFileRequest& request) override;
    int runModal(QDialog& dialog) override;
    bool openFile(const QString& path) override;
};

}  // namespace velorin
