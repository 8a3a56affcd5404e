/*
 * Keeps the product and file version under the "Version" section of an INI file in the program
 * folder; reader and writer must agree on the section and key names.
 */
#include "money/installation/VersionRecord.h"

#include "common/ini/IniFile.h"

namespace money {

namespace fs = std::filesystem;

void writeMoneyVersionRecord(const fs::path& programDir, const MoneyVersionRecord& record) {
    velorin::IniFile file(programDir / kVersionRecordName);
    file.WriteString("Version", "ProductVersion", record.productVersion);
    file.WriteString("Version", "FileVersion", record.fileVersion);
}

std::optional<MoneyVersionRecord> readMoneyVersionRecord(const fs::path& programDir) {
    velorin::IniFile file(programDir / kVersionRecordName);
    // Only a missing section means no record; a missing key reads as empty.
    if (!file.SectionExists("Version"))
        return std::nullopt;
    return MoneyVersionRecord{file.ReadString("Version", "ProductVersion", ""),
                              file.ReadString("Version", "FileVersion", "")};
}

}  // namespace money
