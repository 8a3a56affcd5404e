/*
 * Reads the text as a decimal long long and checks the range afterwards, so a number too large for
 * an int is refused and not cut by the cast. Both overloads share the parser and differ in their
 * range and error text.
 */
#include "common/cli/NumberArgument.h"

#include <charconv>
#include <limits>
#include <optional>
#include <string_view>

#include "common/cli/UsageError.h"
#include "common/text/TextCase.h"

namespace velorin {

namespace {

std::optional<long long> wholeNumber(const std::string& text) {
    std::string_view digits = trimView(text);
    // std::from_chars takes "-" but no "+", so one plus is dropped here. "+-5" keeps its plus and
    // is refused, as is a lone "+".
    if (digits.size() > 1 && digits.front() == '+' && digits[1] != '-') {
        digits.remove_prefix(1);
    }
    long long value = 0;
    const char* last = digits.data() + digits.size();
    const auto [end, error] = std::from_chars(digits.data(), last, value);
    // Stopping before the end refuses text such as "12x"; a value beyond long long comes back as
    // an error.
    if (error != std::errc() || end != last || digits.empty()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int readNumberArgument(const std::string& text, const std::string& what, int low, int high) {
    const auto number = wholeNumber(text);
    if (!number || *number < low || *number > high) {
        throw UsageError(what + " must be a number from " + std::to_string(low) + " to " +
                         std::to_string(high));
    }
    return static_cast<int>(*number);
}

int readNumberArgument(const std::string& text, const std::string& what) {
    const auto number = wholeNumber(text);
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        throw UsageError(what + " is not a number: " + text);
    }
    return static_cast<int>(*number);
}

}  // namespace velorin
