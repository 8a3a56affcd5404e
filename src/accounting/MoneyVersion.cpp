#include "accounting/MoneyVersion.h"

#include <algorithm>
#include <cctype>

namespace money {

int moneyMajorVersion(const std::optional<MoneyVersionRecord>& record) {
    if (!record)
        return 0;
    const auto dot = record->fileVersion.find('.');
    if (dot == std::string::npos || dot == 0)
        return 0;
    const std::string major = record->productVersion.substr(0, dot);
    if (major.empty() || !std::all_of(major.begin(), major.end(),
                                      [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return 0;
    }
    return major.size() > 6 ? 0 : std::stoi(major);
}

}  // namespace money
