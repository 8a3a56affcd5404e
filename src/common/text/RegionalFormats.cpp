/*
 * Supplies the formats used for dates and numbers, with the Czech ones as the struct's defaults.
 * system() reads the locale, normalises the date separator and keeps that one result, while
 * normalisation works on a copy and leaves its source unchanged.
 */
#include "common/text/RegionalFormats.h"

#include "common/text/TextCase.h"

namespace velorin {

namespace {

// Length in bytes of the UTF-8 character that starts `text`.
std::size_t firstCharLength(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    const auto b0 = static_cast<unsigned char>(text[0]);
    std::size_t length = 1;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
    }
    // A sequence cut short at the end of the text counts only the bytes present.
    return length <= text.size() ? length : text.size();
}

std::string replaceAll(std::string text, const std::string& from, const std::string& to) {
    if (from.empty()) {
        return text;
    }
    std::size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::string::npos) {
        text.replace(pos, from.size(), to);
        // Continuing after the inserted text keeps a replacement that contains `from` from being
        // matched again.
        pos += to.size();
    }
    return text;
}

}  // namespace

RegionalFormats RegionalFormats::czech() {
    return RegionalFormats{};
}

RegionalFormats RegionalFormats::withNormalisedDateSeparator() const {
    RegionalFormats result = *this;
    // Refers to this object's field, not the copy's, so it still holds the old separator after
    // result.dateSeparator changes.
    const std::string& old = dateSeparator;
    if (!old.empty() && firstCharLength(old) == old.size()) {
        return result;  // already one character
    }
    const std::string_view trimmed = trimView(old);
    const std::string fixed = trimmed.empty()
                                  ? std::string(".")
                                  : std::string(trimmed.substr(0, firstCharLength(trimmed)));
    result.dateSeparator = fixed;
    result.shortDateFormat = replaceAll(shortDateFormat, old, fixed);
    return result;
}

const RegionalFormats& RegionalFormats::system() {
    static const RegionalFormats formats =
        readSystemRegionalFormats().withNormalisedDateSeparator();
    return formats;
}

}  // namespace velorin
