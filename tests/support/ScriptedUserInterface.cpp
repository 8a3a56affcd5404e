/*
 * Calls are stored in one list per kind, so order is kept within a kind but not between kinds.
 * Hooks run synchronously, after the call has been recorded, so a hook can already look at the
 * lists and counters.
 */
#include "support/ScriptedUserInterface.h"

namespace velorin::test {

std::vector<std::string> ScriptedUserInterface::messageTexts() const {
    std::vector<std::string> texts;
    for (const auto& m : messages) {
        texts.push_back(m.text);
    }
    return texts;
}

void ScriptedUserInterface::clearRecords() {
    messages.clear();
    questions.clear();
    protocols.clear();
    working.clear();
    progress.clear();
    freeTexts.clear();
    processEventsCalls = 0;
    unexpectedQuestions = 0;
}

void ScriptedUserInterface::showMessage(const std::string& text, MessageBoxType type) {
    messages.push_back({text, type});
    if (onMessage) {
        // The reference points into the vector and holds only until messages grows or is cleared,
        // so a hook copies what it wants to keep.
        onMessage(messages.back());
    }
}

bool ScriptedUserInterface::askYesNo(const std::string& text, MessageBoxType type) {
    // With one queued true and two questions, the first gets true, the second gets defaultAnswer_
    // and raises unexpectedQuestions to 1.
    bool answer = defaultAnswer_;
    if (answers_.empty()) {
        ++unexpectedQuestions;
    } else {
        answer = answers_.front();
        answers_.pop_front();
    }
    questions.push_back({text, type, answer});
    return answer;
}

void ScriptedUserInterface::showProtocol(const std::string& logText, LogKind kind,
                                         bool closeErrorsItself) {
    protocols.push_back({logText, kind, closeErrorsItself});
}

void ScriptedUserInterface::showWorking(bool show, const std::string& text, bool interruptible) {
    working.push_back({show, text, interruptible});
}

void ScriptedUserInterface::setProgress(const std::string& status, int position, int maximum) {
    progress.push_back({status, position, maximum});
    if (onProgress) {
        onProgress(progress.back());
    }
}

void ScriptedUserInterface::processEvents() {
    // Counted before the hook, which therefore sees 1 during the first call.
    ++processEventsCalls;
    if (onProcessEvents) {
        onProcessEvents();
    }
}

void ScriptedUserInterface::showFreeText(const std::vector<std::string>& lines) {
    freeTexts.push_back(lines);
}

}  // namespace velorin::test
