/*
 * Keeps name and value rows in the order they were appended and fills them from a parameter
 * string. The parser consumes the text from the front, one item per round, and goes through
 * append, so the length limit holds for parsed values as well. Lookups ignore ASCII letter case.
 */
#include "common/context/ParameterTable.h"

#include <algorithm>

#include "common/text/TextCase.h"

namespace velorin {

namespace {

constexpr std::size_t kMaxValueCharacters = 255;

std::size_t findIgnoreCase(const std::string& haystack, const std::string& needle) {
    auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                          [](char x, char y) { return asciiUpper(x) == asciiUpper(y); });
    return it == haystack.end() ? std::string::npos
                                : static_cast<std::size_t>(it - haystack.begin());
}

// Cuts UTF-8 text to at most `limit` characters without splitting one.
std::string cutCharacters(const std::string& text, std::size_t limit) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes have the form 10xxxxxx, so only the first byte of a character
        // is counted. With limit 2, "čaj" is cut at its fourth byte, where "j" starts, leaving the
        // three bytes of "ča".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (characters == limit) {
                return text.substr(0, i);
            }
            ++characters;
        }
    }
    return text;
}

}  // namespace

void ParameterTable::append(std::string name, std::string value) {
    rows_.push_back(Row{std::move(name), cutCharacters(value, kMaxValueCharacters)});
}

// Duplicate names stay in the table, but the earliest row hides the later ones. The pointer refers
// into the row vector, so append or clear may invalidate it.
const ParameterTable::Row* ParameterTable::find(const std::string& name) const {
    for (const Row& row : rows_) {
        if (equalsAsciiNoCase(row.Nazev, name)) {
            return &row;
        }
    }
    return nullptr;
}

std::optional<std::string> ParameterTable::value(const std::string& name) const {
    if (const Row* row = find(name)) {
        return row->Hodnota;
    }
    return std::nullopt;
}

void ParseParameterString(std::string text, ParameterTable& table) {
    while (!text.empty()) {
        const std::size_t question = text.find('?');
        const std::size_t equals = text.find('=');
        if (question == std::string::npos || equals == std::string::npos || equals < question) {
            return;
        }
        // The key keeps its "?" because the closing marker repeats it. From "?A=1=2?A" the key is
        // "?A", the remaining text "1=2?A", and the marker at position 3 ends the value "1=2".
        const std::string key = text.substr(question, equals - question);
        text.erase(0, equals + 1);
        const std::size_t closing = findIgnoreCase(text, key);
        // An item that is never closed adds no row and ends the parsing; rows appended before it
        // remain.
        if (closing == std::string::npos) {
            return;
        }
        table.append(asciiUpper(key.substr(1)), text.substr(0, closing));
        text.erase(0, closing + key.size());
    }
}

std::string JoinArguments(const std::vector<std::string>& arguments) {
    std::string joined;
    for (const std::string& argument : arguments) {
        joined += argument;
        joined += ' ';
    }
    return joined;
}

}  // namespace velorin
