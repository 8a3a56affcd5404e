// Writes the accounting system's agenda and year configuration ("Agenda.ini",
// "Rok.ini") in either of its two forms: an INI text file, or a configuration
// table "Agenda.DAT" / "Rok.DAT" with one record per key (fields "Section1",
// "Variable", "TypeVar", "Value", index "Section1+Variable"). Values keep the
// type of the write in the table form; the INI form writes integers in
// decimal and booleans as "1"/"0", as the platform's INI class does.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "accounting/Variant.h"

namespace money {

class TBFTable;

enum class ConfigForm { Ini, Table };

class MoneyConfigFile {
  public:
    // `iniPath` is the INI name ("…/Agenda.ini"); the table form uses the
    // same name with ".DAT". The file (or table) is created when missing.
    MoneyConfigFile(std::filesystem::path iniPath, ConfigForm form);
    ~MoneyConfigFile();
    MoneyConfigFile(const MoneyConfigFile&) = delete;
    MoneyConfigFile& operator=(const MoneyConfigFile&) = delete;

    // The form an existing configuration has: the table when a ".DAT" file of
    // the same name exists (any letter case), else the INI file.
    static ConfigForm existingForm(const std::filesystem::path& iniPath);

    void writeString(const std::string& section, const std::string& key, const std::string& value);
    void writeInteger(const std::string& section, const std::string& key, int value);
    void writeBool(const std::string& section, const std::string& key, bool value);

    // Writes the INI file to disk (the table form posts every write at once).
    void save();

  private:
    bool moveToKey(const std::string& section, const std::string& key);
    void writeTable(const std::string& section, const std::string& key, const Variant& value);

    std::filesystem::path iniPath_;
    ConfigForm form_;
    std::unique_ptr<TBFTable> table_;
    struct Ini;
    std::unique_ptr<Ini> ini_;
};

}  // namespace money
