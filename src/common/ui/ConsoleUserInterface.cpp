/*
 * Message and question texts share one print path, which takes the text by value so that its line
 * breaks can be rewritten in place.
 */
#include "common/ui/ConsoleUserInterface.h"

#include <algorithm>
#include <ostream>

namespace velorin {

void ConsoleUserInterface::showMessage(const std::string& text, MessageBoxType) {
    print(text);
}

bool ConsoleUserInterface::askYesNo(const std::string& text, MessageBoxType) {
    print(text);
    return false;
}

void ConsoleUserInterface::print(std::string text) {
    std::replace(text.begin(), text.end(), '\r', '\n');
    err_ << text << "\n";
}

}  // namespace velorin
