// A UserInterface for tests: records every box, question, protocol, working
// note and progress step, and answers Yes/No questions from a queue. Hooks
// let a test act while an operation processes events (e.g. press "cancel").
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/ui/UserInterface.h"

namespace velorin::test {

class ScriptedUserInterface : public UserInterface {
  public:
    struct Message {
        std::string text;
        MessageBoxType type;
    };
    struct Question {
        std::string text;
        MessageBoxType type;
        bool answer;
    };
    struct Protocol {
        std::string logText;
        LogKind kind;
        bool closeErrorsItself;
    };
    struct Working {
        bool show;
        std::string text;
        bool interruptible;
    };
    struct Progress {
        std::string status;
        int position;
        int maximum;
    };

    // Answers for the next questions, in order. When the queue is empty the
    // default answer is given and the question counts as unexpected.
    void queueAnswer(bool yes) { answers_.push_back(yes); }
    void setDefaultAnswer(bool yes) { defaultAnswer_ = yes; }

    // Called from processEvents() and after each progress step.
    std::function<void()> onProcessEvents;
    std::function<void(const Progress&)> onProgress;
    std::function<void(const Message&)> onMessage;

    std::vector<Message> messages;
    std::vector<Question> questions;
    std::vector<Protocol> protocols;
    std::vector<Working> working;
    std::vector<Progress> progress;
    // Each showing of the free-text window with its lines.
    std::vector<std::vector<std::string>> freeTexts;
    int processEventsCalls = 0;
    int unexpectedQuestions = 0;

    std::vector<std::string> messageTexts() const;
    // Forgets everything recorded (queued answers and hooks stay).
    void clearRecords();

    void showMessage(const std::string& text, MessageBoxType type) override;
    bool askYesNo(const std::string& text, MessageBoxType type) override;
    void showProtocol(const std::string& logText, LogKind kind, bool closeErrorsItself) override;
    void showWorking(bool show, const std::string& text, bool interruptible) override;
    void setProgress(const std::string& status, int position, int maximum) override;
    void processEvents() override;
    void showFreeText(const std::vector<std::string>& lines) override;

  private:
    std::deque<bool> answers_;
    bool defaultAnswer_ = false;
};

}  // namespace velorin::test
