// An INI file read once, for files that arrive from outside and are only read
// ("Prenos.def" of a transfer file): parsed a single time however many keys
// are read, never larger than the caller allows, and never written.
#pragma once

#include <cstdint>
#include <filesystem>

#include "common/ini/IniFile.h"

namespace velorin {

class IniSnapshot : public IniFile {
  public:
    // Reads the file (found regardless of case) now. A missing, unreadable or
    // larger than `maxBytes` file reads as empty; tooLarge() tells the last.
    IniSnapshot(std::filesystem::path file, std::uintmax_t maxBytes,
                RegionalFormats formats = RegionalFormats::system());

    bool tooLarge() const { return tooLarge_; }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    void ReadSection(const std::string& section, std::vector<std::string>& keys) override;
    void ReadSections(std::vector<std::string>& sections) override;
    void ReadSectionValues(const std::string& section, std::vector<std::string>& lines) override;
    bool SectionExists(const std::string& section) override;
    bool ValueExists(const std::string& section, const std::string& key) override;

    // A snapshot is never written: these throw IniWriteError.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void DeleteKey(const std::string& section, const std::string& key) override;
    void EraseSection(const std::string& section) override;

  private:
    IniDocument document_;
    bool tooLarge_ = false;
};

}  // namespace velorin
