/*
 * Reads and parses the whole file in the constructor, after which the read methods answer from
 * document_ alone and later changes on disk go unnoticed. A constructor that returns early leaves
 * document_ as it was default-built, so the read methods need no error checks of their own. The
 * three write methods override the inherited ones only to throw, which keeps the file and the
 * parsed copy from drifting apart.
 */
#include "common/ini/IniSnapshot.h"

#include <fstream>

#include "common/platform/FileNames.h"

namespace velorin {

namespace fs = std::filesystem;

IniSnapshot::IniSnapshot(fs::path file, std::uintmax_t maxBytes, RegionalFormats formats)
    : IniFile(std::move(file), std::move(formats)) {
    const auto found = FileNames::findExistingPath(FileName());
    if (!found) {
        return;
    }
    std::error_code ec;
    const auto size = fs::file_size(*found, ec);
    if (ec) {
        return;
    }
    // Checked before the buffer is allocated, so an oversized file costs no memory. The limit
    // itself is allowed: with maxBytes 1000, a file of 1000 bytes is read and one of 1001 is
    // refused.
    if (size > maxBytes) {
        tooLarge_ = true;
        return;
    }
    std::ifstream in(*found, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(size));
    // Keeps only the bytes that arrived, or the zero filler would be parsed as text if the file
    // shrank after it was measured. A failed open gives a count of 0 and so an empty text.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    document_ = IniDocument::parseBytes(bytes);
}

std::string IniSnapshot::ReadString(const std::string& section, const std::string& key,
                                    const std::string& defaultValue) {
    return document_.value(section, key).value_or(defaultValue);
}

void IniSnapshot::ReadSection(const std::string& section, std::vector<std::string>& keys) {
    keys = document_.keys(section);
}

void IniSnapshot::ReadSections(std::vector<std::string>& sections) {
    sections = document_.sectionNames();
}

void IniSnapshot::ReadSectionValues(const std::string& section, std::vector<std::string>& lines) {
    lines.clear();
    for (const auto& [key, value] : document_.values(section)) {
        lines.push_back(key + "=" + value);
    }
}

bool IniSnapshot::SectionExists(const std::string& section) {
    return document_.hasSection(section);
}

bool IniSnapshot::ValueExists(const std::string& section, const std::string& key) {
    return document_.value(section, key).has_value();
}

void IniSnapshot::WriteString(const std::string&, const std::string&, const std::string&) {
    throw IniWriteError("The file " + FileName().string() + " is only read");
}

void IniSnapshot::DeleteKey(const std::string&, const std::string&) {
    throw IniWriteError("The file " + FileName().string() + " is only read");
}

void IniSnapshot::EraseSection(const std::string&) {
    throw IniWriteError("The file " + FileName().string() + " is only read");
}

}  // namespace velorin
