// The stand-in for the version resource of the accounting system's executable:
// "MonS3.version" in the program folder, an INI text with the product and the
// file version. readMoneyVersionRecord (accounting/MoneyVersion.h) reads it.
#pragma once

#include <filesystem>

#include "accounting/MoneyVersion.h"

namespace money {

inline constexpr const char* kVersionRecordName = "MonS3.version";

void writeMoneyVersionRecord(const std::filesystem::path& programDir,
                             const MoneyVersionRecord& record);

}  // namespace money
