// The accounting system's agenda and year configuration ("Agenda.ini",
// "Rok.ini"), kept either as an INI file or, in newer installations, as a
// configuration table of the same name with the extension ".DAT". One
// INI-style interface over both; the back end is chosen at construction.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "accounting/TBFTable.h"
#include "common/ini/IniFile.h"

namespace velorin {

class TS3IniFile : public IniFile {
  public:
    enum class Backend { Ini, Table };

    // The same as the versioned constructor with the version text "00.000":
    // the table when "<name>.DAT" exists (any letter case), else the INI file.
    explicit TS3IniFile(const std::filesystem::path& fileName,
                        RegionalFormats formats = RegionalFormats::system());
    // Version text "00.000" as above; any other text is read as a number
    // (12.1 when it is not one): above 12.1 the table "<name>.DAT" is used
    // whether it exists or not, otherwise the INI file.
    TS3IniFile(const std::filesystem::path& fileName, const std::string& moneyVersion,
               RegionalFormats formats = RegionalFormats::system());
    ~TS3IniFile() override;

    Backend backend() const { return backend_; }
    // The ".DAT" path of the table back end; empty for the INI back end.
    const std::filesystem::path& tableFileName() const { return tableFile_; }
    const std::string& moneyVersion() const { return moneyVersion_; }
    double moneyVersionNumber() const { return moneyVersionNumber_; }

    // Table back end: the stored value converted to the type asked for, or
    // the default when the key is missing, the value does not convert or
    // the table fails in any way.
    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) override;
    int ReadInteger(const std::string& section, const std::string& key, int defaultValue) override;
    bool ReadBool(const std::string& section, const std::string& key, bool defaultValue) override;
    double ReadFloat(const std::string& section, const std::string& key,
                     double defaultValue) override;
    double ReadDate(const std::string& section, const std::string& key,
                    double defaultValue) override;
    double ReadDateTime(const std::string& section, const std::string& key,
                        double defaultValue) override;
    double ReadTime(const std::string& section, const std::string& key,
                    double defaultValue) override;

    // Table back end: the record is updated or appended with the value in
    // the type of the write (dates as the platform's day numbers). A write or
    // delete that fails (the table did not open, the engine refused) throws
    // IniWriteError naming the table, as the INI back end does.
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value) override;
    void WriteInteger(const std::string& section, const std::string& key, int value) override;
    void WriteBool(const std::string& section, const std::string& key, bool value) override;
    void WriteFloat(const std::string& section, const std::string& key, double value) override;
    void WriteDate(const std::string& section, const std::string& key, double value) override;
    void WriteDateTime(const std::string& section, const std::string& key, double value) override;
    void WriteTime(const std::string& section, const std::string& key, double value) override;
    void DeleteKey(const std::string& section, const std::string& key) override;

    // Served by the INI back end only; on the table back end they do nothing
    // (a list passed in stays as it was, ReadBinaryStream returns 0).
    std::size_t ReadBinaryStream(const std::string& section, const std::string& key,
                                 std::vector<std::uint8_t>& data) override;
    void WriteBinaryStream(const std::string& section, const std::string& key,
                           const std::vector<std::uint8_t>& data) override;
    void ReadSection(const std::string& section, std::vector<std::string>& keys) override;
    void ReadSections(std::vector<std::string>& sections) override;
    void ReadSectionValues(const std::string& section, std::vector<std::string>& lines) override;
    void EraseSection(const std::string& section) override;
    void UpdateFile() override;

    // Table back end: whether a record of the section (and key) exists.
    bool SectionExists(const std::string& section) override;
    bool ValueExists(const std::string& section, const std::string& key) override;

  private:
    void chooseBackend(const std::filesystem::path& fileName);
    void openTable(const std::filesystem::path& datFile);
    // The field "Value" of the record of section/key, converted; the default
    // when there is no such record or anything fails.
    template <typename T, typename Convert>
    T readValue(const std::string& section, const std::string& key, T defaultValue,
                Convert convert);
    void writeValue(const std::string& section, const std::string& key,
                    const money::Variant& value);

    Backend backend_ = Backend::Ini;
    std::filesystem::path tableFile_;
    std::string moneyVersion_;
    double moneyVersionNumber_ = 0;
    std::unique_ptr<money::TBFTable> table_;
};

}  // namespace velorin
