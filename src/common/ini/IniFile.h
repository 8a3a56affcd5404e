// Plain INI files ("VlrCSet.ini", "Prenos.def", parameter files, ...) with the
// behaviour of Windows private-profile files: every read looks at the file as
// it is on disk now, every write goes to disk at once, a missing file reads as
// empty. Values are text; integers are decimal, booleans "1"/"0", floating
// values, dates and times use the regional formats given at construction.
// The file is windows-1250 on disk; names and values are UTF-8 here.
// The file is found regardless of letter case ("ROK.INI" opens "Rok.ini").
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/ini/IniDocument.h"
#include "common/text/RegionalFormats.h"

namespace velorin {

// A write that could not be made; the message names the file.
class IniWriteError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class IniFile {
  public:
    explicit IniFile(std::filesystem::path file,
                     RegionalFormats formats = RegionalFormats::system());
    virtual ~IniFile() = default;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    const std::filesystem::path& FileName() const { return file_; }
    const RegionalFormats& Formats() const { return formats_; }

    virtual std::string ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue);
    virtual void WriteString(const std::string& section, const std::string& key,
                             const std::string& value);
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives the default.
    virtual int ReadInteger(const std::string& section, const std::string& key, int defaultValue);
    virtual void WriteInteger(const std::string& section, const std::string& key, int value);
    // True for any integer other than 0 ("1", "-1"), false for "0"; other
    // text gives the default.
    virtual bool ReadBool(const std::string& section, const std::string& key, bool defaultValue);
    virtual void WriteBool(const std::string& section, const std::string& key, bool value);
    // Regional decimal separator; text that is not a number gives the default.
    virtual double ReadFloat(const std::string& section, const std::string& key,
                             double defaultValue);
    virtual void WriteFloat(const std::string& section, const std::string& key, double value);
    // Dates and times are the programs' date numbers; text that does not read
    // in the regional formats gives the default.
    virtual double ReadDate(const std::string& section, const std::string& key,
                            double defaultValue);
    virtual void WriteDate(const std::string& section, const std::string& key, double value);
    virtual double ReadDateTime(const std::string& section, const std::string& key,
                                double defaultValue);
    virtual void WriteDateTime(const std::string& section, const std::string& key, double value);
    virtual double ReadTime(const std::string& section, const std::string& key,
                            double defaultValue);
    virtual void WriteTime(const std::string& section, const std::string& key, double value);
    // Bytes as upper-case hexadecimal text. Read returns the number of bytes
    // read into `data` (0 when the key is missing or not hexadecimal).
    virtual std::size_t ReadBinaryStream(const std::string& section, const std::string& key,
                                         std::vector<std::uint8_t>& data);
    virtual void WriteBinaryStream(const std::string& section, const std::string& key,
                                   const std::vector<std::uint8_t>& data);

    virtual void DeleteKey(const std::string& section, const std::string& key);
    virtual void EraseSection(const std::string& section);
    // These replace the list's content: key names of a section; section
    // names; "key=value" lines of a section.
    virtual void ReadSection(const std::string& section, std::vector<std::string>& keys);
    virtual void ReadSections(std::vector<std::string>& sections);
    virtual void ReadSectionValues(const std::string& section, std::vector<std::string>& lines);
    // A section exists when its header is in the file, even without keys.
    virtual bool SectionExists(const std::string& section);
    virtual bool ValueExists(const std::string& section, const std::string& key);
    // Writes are on disk already; nothing to do.
    virtual void UpdateFile();

    // Files larger than this read as empty and are not rewritten.
    static constexpr std::uintmax_t kMaxFileSize = 16 * 1024 * 1024;

  private:
    IniDocument load() const;
    IniDocument loadForChange(std::filesystem::path& target) const;
    void save(const std::filesystem::path& target, const IniDocument& document) const;

    std::filesystem::path file_;
    RegionalFormats formats_;
};

}  // namespace velorin
