/*
 * Splits a command line of slash switches into the fields of ImportSwitches and prints them back
 * with the password masked. ParseImportSwitches walks the text from one switch to the next:
 * matchName recognises the name, nextSwitch finds where the value ends, and unquote strips the
 * quotes. The password has end rules of its own, because it may contain blanks and slashes.
 */
#include "money/xmlimport/ImportSwitches.h"

#include <array>
#include <utility>

namespace money {

namespace {

// Longer names first, so "/fc" is not read as "/f" + "c".
constexpr std::array<std::string_view, 10> kNames = {"fc", "ft", "fw", "fr", "fm",
                                                     "ff", "e",  "a",  "r",  "p"};

// A prefix match, because the value follows its name directly: "a001" is the switch "a" with the
// value "001". Empty means no known switch.
std::string_view matchName(std::string_view text) {
    for (std::string_view name : kNames) {
        if (text.substr(0, name.size()) == name) {
            return name;
        }
    }
    return {};
}

// Where the next switch starts at or after `from` (the blank before it), or npos.
std::size_t nextSwitch(std::string_view text, std::size_t from) {
    for (std::size_t at = text.find(" /", from); at != std::string_view::npos;
         at = text.find(" /", at + 1)) {
        // A blank and slash before anything else belong to the value, so the search goes on.
        if (!matchName(text.substr(at + 2)).empty()) {
            return at;
        }
    }
    return std::string_view::npos;
}

std::string unquote(std::string_view value) {
    // Strips one pair of quotes, and only when both are there; a lone quote stays.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return std::string(value);
}

}  // namespace

std::string ImportSwitches::describe() const {
    std::string text = "/e" + exchange + " /fc" + configuration + " /ft" + documentType + " /fw" +
                       warnings + " /fr\"" + reportFile + "\" /a" + agenda + " /r" + year;
    if (hasPassword) {
        // Always five asterisks, so the length does not show; an empty password leaves a bare
        // "/p".
        text += " /p" + std::string(password.empty() ? 0 : 5, '*');
    }
    return text + " /fm" + mode + " /ff\"" + xmlFile + "\"";
}

std::optional<ImportSwitches> ParseImportSwitches(std::string_view parameters, std::string& error) {
    // Leading blanks only: trailing ones may belong to a password.
    std::size_t leading = 0;
    while (!parameters.empty() && parameters.front() == ' ') {
        parameters.remove_prefix(1);
        ++leading;
    }
    // The added blank lets the first switch be found by " /" like the others, at position 0.
    const std::string text = " " + std::string(parameters);
    const std::string_view all(text);
    ImportSwitches switches;
    std::size_t at = nextSwitch(all, 0);
    // Anything else in front is an error: "x /e1" finds its first switch at 2. Empty parameters
    // pass and return the default switches.
    if (at != 0 && !parameters.empty()) {
        error = "Neznámý parametr: " + std::string(parameters);
        return std::nullopt;
    }
    while (at != std::string_view::npos) {
        const std::string_view name = matchName(all.substr(at + 2));
        const std::size_t valueStart = at + 2 + name.size();
        std::size_t end;
        if (name == "p") {
            end = std::string_view::npos;
            // A password runs to the nearer of these two, so "/pab /c /fm1" gives "ab /c". Another
            // switch placed between "/p" and them would be taken into the password, which is why
            // describe prints "/p" right before "/fm".
            for (std::string_view follower : {" /fm", " /ff"}) {
                const std::size_t found = all.find(follower, valueStart);
                if (found != std::string_view::npos &&
                    (end == std::string_view::npos || found < end)) {
                    end = found;
                }
            }
            // With neither of them behind it, the password ends at the next known switch or at the
            // end of the text.
            if (end == std::string_view::npos) {
                end = nextSwitch(all, valueStart);
            }
        } else {
            end = nextSwitch(all, valueStart);
            // A quoted value may hold " /": it ends at its closing quote.
            if (valueStart < all.size() && all[valueStart] == '"') {
                const std::size_t close = all.find('"', valueStart + 1);
                // Without a closing quote the end found above stands.
                if (close != std::string_view::npos) {
                    end = nextSwitch(all, close);
                }
            }
        }
        const std::string_view raw = all.substr(
            valueStart, end == std::string_view::npos ? std::string_view::npos : end - valueStart);
        std::string_view trimmed = raw;
        while (name != "p" && !trimmed.empty() && trimmed.back() == ' ') {
            trimmed.remove_suffix(1);
        }
        // The password is kept exactly as typed, with its quotes and trailing blanks.
        std::string value = name == "p" ? std::string(raw) : unquote(trimmed);
        if (name == "e")
            switches.exchange = value;
        else if (name == "fc")
            switches.configuration = value;
        else if (name == "ft")
            switches.documentType = value;
        else if (name == "fw")
            switches.warnings = value;
        else if (name == "fr")
            switches.reportFile = value;
        else if (name == "a")
            switches.agenda = value;
        else if (name == "r")
            switches.year = value;
        else if (name == "fm")
            switches.mode = value;
        else if (name == "ff")
            switches.xmlFile = value;
        else {
            switches.password = value;
            // Tells an empty "/p" from no "/p" at all.
            switches.hasPassword = true;
            // `all` has one blank in front of the parameters it was made of.
            switches.passwordAt = valueStart - 1 + leading;
        }
        // `end` is npos or the blank before a known switch, so matchName at the top of the loop
        // finds a name again. A repeated switch overwrites the earlier value.
        at = end;
    }
    return switches;
}

}  // namespace money
