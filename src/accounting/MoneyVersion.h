// The version of the accounting system installed in a program folder, as the
// version resource of its executable states it. The launchers derive the
// layout of the data folders from its major version.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace money {

struct MoneyVersionRecord {
    std::string productVersion;
    std::string fileVersion;
};

// nullopt when the program folder holds no accounting system (or no version).
std::optional<MoneyVersionRecord> readMoneyVersionRecord(const std::filesystem::path& programDir);

// The major version as the launchers derive it: the product version's text in
// front of the position of the file version's first "."; 0 when that is not
// a number or the record is missing.
int moneyMajorVersion(const std::optional<MoneyVersionRecord>& record);

}  // namespace money
