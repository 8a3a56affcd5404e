// The user interface of a benchmark's child process: nobody is there, so
// questions are answered Yes, boxes go to stderr and windows are left out.
#pragma once

#include <iostream>
#include <string>

#include "common/ui/UserInterface.h"

namespace velorin::bench {

struct SilentUserInterface : UserInterface {
    void showMessage(const std::string& text, MessageBoxType) override {
        std::cerr << text << "\n";
    }
    bool askYesNo(const std::string&, MessageBoxType) override { return true; }
    void showProtocol(const std::string&, LogKind, bool) override {}
    void showWorking(bool, const std::string&, bool) override {}
    void setProgress(const std::string&, int, int) override {}
    void processEvents() override {}
};

}  // namespace velorin::bench
