// What headless operations need from the windows: boxes, questions, the
// protocol window, the working window, progress and the abort flag. Each
// program's main form implements it; tests implement it with a scripted fake.
#pragma once

#include <string>
#include <vector>

namespace velorin {

enum class MessageBoxType { Error, Warning, Information, Question };

// Status kind of a log entry shown in the protocol window.
enum class LogKind { Error = 0, Information = 1, Success = 2 };

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // A message box with an OK button.
    virtual void showMessage(const std::string& text, MessageBoxType type) = 0;
    // A Yes/No question; true for Yes.
    virtual bool askYesNo(const std::string& text, MessageBoxType type) = 0;
    // The protocol window over the whole log text, modal. `closeErrorsItself`
    // lets an error protocol close itself after the countdown.
    virtual void showProtocol(const std::string& logText, LogKind kind, bool closeErrorsItself) = 0;
    // The modeless "please wait" note; `interruptible` shows "[Přerušit]".
    virtual void showWorking(bool show, const std::string& text, bool interruptible) = 0;
    // Status text and progress (0..maximum) of a long operation.
    virtual void setProgress(const std::string& status, int position, int maximum) = 0;
    // Lets the windows repaint and react (e.g. to "Přerušit") during long work.
    virtual void processEvents() = 0;
    // The free-text window, emptied and filled with these lines, shown modally.
    // Without such a window the lines appear in one information box.
    virtual void showFreeText(const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) {
            text += line + "\r";
        }
        showMessage(text, MessageBoxType::Information);
    }
};

}  // namespace velorin
