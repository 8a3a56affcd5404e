// The user interface of a console tool: boxes and questions become lines on a
// stream (usually stderr), every question is answered No, and the protocol,
// working and progress windows show nothing. Nothing waits for a person.
#pragma once

#include <iosfwd>

#include "common/ui/UserInterface.h"

namespace velorin {

class ConsoleUserInterface : public UserInterface {
  public:
    explicit ConsoleUserInterface(std::ostream& err) : err_(err) {}

    void showMessage(const std::string& text, MessageBoxType type) override;
    bool askYesNo(const std::string& text, MessageBoxType type) override;
    void showProtocol(const std::string&, LogKind, bool) override {}
    void showWorking(bool, const std::string&, bool) override {}
    void setProgress(const std::string&, int, int) override {}
    void processEvents() override {}

  private:
    // A box's "\r" line breaks become line ends.
    void print(std::string text);

    std::ostream& err_;
};

}  // namespace velorin
