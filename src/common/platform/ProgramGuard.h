// The outermost frame of every program's main(): whatever escapes the
// program's own error handling - above all an allocation that fails - ends it
// with one line on stderr and an exit code instead of an abort and a core.
#pragma once

#include <functional>
#include <string_view>

namespace velorin {

// Runs `body` and returns its result. std::bad_alloc prints
// "<program>: not enough memory" and any other exception "<program>: <what>";
// both return `failureCode`.
int runGuarded(std::string_view program, int failureCode, const std::function<int()>& body);

}  // namespace velorin
