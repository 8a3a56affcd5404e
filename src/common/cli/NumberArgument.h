// A whole number given on a command line (an option's value or a positional
// argument), with blanks around it and an optional "+" allowed.
#pragma once

#include <string>

namespace velorin {

// The number when it lies in low..high; a UsageError "WHAT must be a number
// from LOW to HIGH" otherwise.
int readNumberArgument(const std::string& text, const std::string& what, int low, int high);

// Any number an int holds; a UsageError "WHAT is not a number: TEXT" otherwise.
int readNumberArgument(const std::string& text, const std::string& what);

}  // namespace velorin
