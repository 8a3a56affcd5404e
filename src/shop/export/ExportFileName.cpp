/*
 * Scans the pattern once from left to right and builds the result in a separate string, swapping
 * each placeholder for its value and copying other characters as they are. Inserted values are not
 * scanned again.
 */
#include "shop/export/ExportFileName.h"

#include <cctype>
#include <string_view>

#include "common/text/DateTimeFormat.h"

namespace velorin::shop {

namespace {

// The placeholders are ASCII, so an ASCII comparison finds them in any case.
bool placeholderAt(const std::string& text, std::size_t at, std::string_view placeholder) {
    // The caller keeps at below text.size(), so the subtraction cannot wrap.
    if (text.size() - at < placeholder.size())
        return false;
    for (std::size_t i = 0; i < placeholder.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != placeholder[i])
            return false;
    }
    return true;
}

}  // namespace

std::string ResolveExportFileName(const std::string& pattern, double exportDate,
                                  int transferNumber) {
    static constexpr std::string_view kDate = "#DATUM#";
    static constexpr std::string_view kNumber = "#CISLO#";
    const std::string date = FormatDateTime("yyyy-MM-dd", exportDate);
    const std::string number = std::to_string(transferNumber);
    std::string out;
    // With number 7, "A#cislo#.S3P" becomes "A7.S3P": i steps from 0 to 1, then over the seven
    // placeholder characters to 8.
    for (std::size_t i = 0; i < pattern.size();) {
        if (placeholderAt(pattern, i, kDate)) {
            out += date;
            i += kDate.size();
        } else if (placeholderAt(pattern, i, kNumber)) {
            out += number;
            i += kNumber.size();
        } else {
            out += pattern[i++];
        }
    }
    return out;
}

}  // namespace velorin::shop
