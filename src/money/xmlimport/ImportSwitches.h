// The switches of the accounting system's XML import run, read from one
// parameter string the way the accounting system reads them:
//   /eXXXML /fcI#P /ftD /fw- /fr"REPORT" /aAGENDA /rYEAR /pPASSWORD /fmE /ff"FILE"
// A switch starts with a blank and "/" followed by its name; quoted values
// lose their quotes. The password is taken as it stands, blanks included: it
// runs up to the " /fm" or " /ff" that follows it (the order every caller
// writes), or to the next switch when neither follows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace money {

struct ImportSwitches {
    std::string exchange;       // "/e": "XXXML"
    std::string configuration;  // "/fc": kind and code, e.g. "I#P"
    std::string documentType;   // "/ft"
    std::string warnings;       // "/fw": "-" confirms warnings without asking
    std::string reportFile;     // "/fr"
    std::string agenda;         // "/a"
    std::string year;           // "/r"
    std::string password;       // "/p"
    std::string mode;           // "/fm"
    std::string xmlFile;        // "/ff"
    bool hasPassword = false;
    // Where the password stands in the parameter string that was read.
    std::size_t passwordAt = 0;

    // The switches with the password shown as asterisks (for messages).
    std::string describe() const;
};

// nullopt with `error` set when the text holds something that is not a
// known switch.
std::optional<ImportSwitches> ParseImportSwitches(std::string_view parameters, std::string& error);

}  // namespace money
