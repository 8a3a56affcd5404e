#include "launcher/LauncherCommandLine.h"

#include <algorithm>

#include "common/context/ParameterTable.h"
#include "common/text/TextCase.h"

namespace velorin::launcher {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace

LauncherCommandLine::LauncherCommandLine(const std::vector<std::string>& arguments)
    : text_(JoinArguments(arguments)), arguments_(arguments.size()) {}

const std::vector<std::string>& LauncherCommandLine::knownNames() {
    static const std::vector<std::string> names = {
        "AGENDA", "ROK",     "HESLO",  "HESLOSOUBOR", "EXPORT",   "ESOUBOR", "ESLOZKA",
        "FTP",    "ISOUBOR", "DELETE", "IDPRODEJNY",  "JENZMENY", "EMAIL",   "ISLOZKA"};
    return names;
}

std::size_t LauncherCommandLine::find(const std::string& name, std::size_t from) const {
    const std::string upperText = asciiUpper(text_);
    const std::string wanted = "/" + asciiUpper(name);
    // A rejected hit moves the search on by one character. In "/ESOUBOR a/ROK /ROK 2024" the first
    // "/ROK" follows an "a" and is skipped; the second is returned.
    for (std::size_t pos = upperText.find(wanted, from); pos != std::string::npos;
         pos = upperText.find(wanted, pos + 1)) {
        const std::size_t end = pos + wanted.size();
        const bool startsItem = pos == 0 || isBlank(text_[pos - 1]);
        // Keeps "/HESLO" from matching the start of "/HESLOSOUBOR", where an "S" follows.
        const bool endsName = end == text_.size() || isBlank(text_[end]);
        if (startsItem && endsName) {
            return pos;
        }
    }
    return std::string::npos;
}

bool LauncherCommandLine::GetParam(const std::string& name, std::string* value) const {
    const std::size_t pos = find(name, 0);
    if (pos == std::string::npos) {
        return false;
    }
    if (value != nullptr) {
        const std::size_t start = pos + 1 + name.size();
        std::size_t end = text_.size();
        // `npos` is the largest `size_t`, so an absent name never shortens the value. For "/AGENDA
        // PRO /ROK 2024" the value starts at 7, "/ROK" stands at 12, and the text between trims to
        // "PRO".
        for (const std::string& other : knownNames()) {
            end = std::min(end, find(other, start));
        }
        *value = trim(std::string_view(text_).substr(start, end - start));
    }
    return true;
}

// Tells a missing switch (`nullopt`) from one given without a value (empty string).
std::optional<std::string> LauncherCommandLine::value(const std::string& name) const {
    std::string found;
    if (!GetParam(name, &found)) {
        return std::nullopt;
    }
    return found;
}

}  // namespace velorin::launcher
