/*
 * Calls on the interface are appended to one shared list of records, so a test can check their
 * order across kinds. A question or file dialog then takes the front of its own queue, one entry
 * per call, so the test fills the queues beforehand in the order the code will ask.
 */
#include "support/ScriptedDialogs.h"

#include <QDialog>

namespace velorin {

std::vector<QString> ScriptedDialogs::texts(Kind kind) const {
    std::vector<QString> out;
    for (const Record& r : records) {
        if (r.kind == kind) {
            out.push_back(r.text);
        }
    }
    return out;
}

void ScriptedDialogs::showMessage(QWidget*, const QString& text, MessageBoxType type) {
    records.push_back({Kind::Message, text, type});
}

bool ScriptedDialogs::askYesNo(QWidget*, const QString& text, MessageBoxType type) {
    records.push_back({Kind::YesNo, text, type});
    if (yesNoAnswers.empty()) {
        return false;
    }
    const bool answer = yesNoAnswers.front();
    yesNoAnswers.pop_front();
    return answer;
}

QString ScriptedDialogs::getSaveFileName(QWidget*, const SaveFileRequest& request) {
    records.push_back({Kind::SaveFile, request.title});
    if (saveFileAnswers.empty()) {
        return {};
    }
    QString answer = saveFileAnswers.front();
    saveFileAnswers.pop_front();
    return answer;
}

int ScriptedDialogs::runModal(QDialog& dialog) {
    records.push_back({Kind::Modal, dialog.windowTitle()});
    // Gives a known result before the action runs: an action that merely hides the dialog yields
    // Rejected, whatever an earlier run left.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (!modalActions.empty()) {
        // Taken off the queue before it runs, so an action that opens another modal dialog gets
        // the next entry, not itself again.
        auto action = std::move(modalActions.front());
        modalActions.pop_front();
        action(dialog);
    }
    if (dialog.isVisible()) {
        dialog.close();
    }
    return dialog.result();
}

bool ScriptedDialogs::openFile(const QString& path) {
    records.push_back({Kind::OpenFile, path});
    return openFileSucceeds;
}

}  // namespace velorin
