/*
 * Turns the calls of the UserInterface base into windows and boxes. Message and protocol texts
 * pass through displayText and are shown by Dialogs under the widget that owner() picks. The
 * working window, the progress handler and the free-text window are optional: without the first
 * two a call does nothing, and without the last the base class takes over.
 */
#include "common/forms/WidgetUserInterface.h"

#include <QCoreApplication>
#include <QWidget>

#include "common/forms/Dialogs.h"
#include "common/forms/TfrmFreeText.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/TfrmWorking.h"

namespace velorin {

// dialogs_ is a reference bound here for good, so a Dialogs object passed in must outlive this
// one.
WidgetUserInterface::WidgetUserInterface(QWidget* parent, TfrmWorking* working, Dialogs* dialogs)
    : parent_(parent),
      working_(working),
      dialogs_(dialogs != nullptr ? *dialogs : defaultDialogs()) {}

QWidget* WidgetUserInterface::owner() const {
    return parent_ != nullptr && parent_->isVisible() ? parent_ : nullptr;
}

void WidgetUserInterface::showMessage(const std::string& text, MessageBoxType type) {
    dialogs_.showMessage(owner(), displayText(text), type);
}

bool WidgetUserInterface::askYesNo(const std::string& text, MessageBoxType type) {
    return dialogs_.askYesNo(owner(), displayText(text), type);
}

void WidgetUserInterface::showProtocol(const std::string& logText, LogKind kind,
                                       bool closeErrorsItself) {
    // Created for one showing and released when it closes.
    TfrmParamErrorZprava protocol(owner(), &dialogs_);
    if (!successText_.isEmpty()) {
        protocol.setSuccessText(successText_);
    }
    protocol.setProtocol(displayText(logText), kind);
    protocol.setCloseErrorWindows(closeErrorsItself);
    // A source set by setLogFileSource wins over the path from setLogFile.
    protocol.setLogFile(logFileSource_ ? logFileSource_() : logFile_);
    dialogs_.runModal(protocol);
}

void WidgetUserInterface::showWorking(bool show, const std::string& text, bool interruptible) {
    if (working_ != nullptr) {
        working_->ShowWorking(show, text, interruptible);
    }
}

void WidgetUserInterface::setProgress(const std::string& status, int position, int maximum) {
    if (progress_) {
        progress_(status, position, maximum);
    }
}

void WidgetUserInterface::processEvents() {
    QCoreApplication::processEvents();
}

void WidgetUserInterface::showFreeText(const std::vector<std::string>& lines) {
    if (freeText_ == nullptr) {
        UserInterface::showFreeText(lines);
        return;
    }
    // The window is reused between showings, so the lines of the last one must go first.
    freeText_->Clear();
    for (const auto& line : lines) {
        freeText_->AddLine(line);
    }
    dialogs_.runModal(*freeText_);
}

}  // namespace velorin
