/*
 * Writes text byte by byte, so a UTF-8 letter becomes several escapes: "č" gives %C4%8D.
 */
#include "common/text/PercentEncoding.h"

namespace velorin {

// "%" is escaped too, so encoding twice changes the text again: "%20" becomes "%2520".
std::string percentEncoded(const std::string& text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

}  // namespace velorin
