// Agenda and year configuration writer in its INI and table forms.
#include "money/installation/MoneyConfigFile.h"

#include <system_error>

#include "accounting/TBFTable.h"
#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"

namespace fs = std::filesystem;

namespace money {

namespace {

// "Rok.ini" becomes "Rok.DAT" in the same folder, so callers pass the INI path for both forms.
fs::path tablePathOf(const fs::path& iniPath) {
    fs::path table = iniPath;
    table.replace_extension(".DAT");
    return table;
}

bool existsIgnoringCase(const fs::path& file) {
    return velorin::FileNames::existsIgnoreCase(file);
}

}  // namespace

// The type is complete only in this file, so code that creates or destroys it, such as the
// constructor and destructor below, belongs here.
struct MoneyConfigFile::Ini {
    explicit Ini(const fs::path& path) : file(path.string()) {}
    velorin::IniFile file;
};

// Sets exactly one of `ini_` and `table_`, and the write methods choose the form by testing
// `ini_`. In table form a missing table is created first, so a finished constructor leaves the
// table open with its index set.
MoneyConfigFile::MoneyConfigFile(fs::path iniPath, ConfigForm form)
    : iniPath_(std::move(iniPath)), form_(form) {
    if (form_ == ConfigForm::Ini) {
        ini_ = std::make_unique<Ini>(iniPath_);
        return;
    }
    const fs::path tablePath = tablePathOf(iniPath_);
    if (!existsIgnoringCase(tablePath))
        CreateTableFile(tablePath.string(), configTableSchema());
    table_ = CreateTBFTable();
    if (table_->Open(tablePath.string()) != kStatusOk)
        throw EngineError("cannot open the configuration table " + tablePath.string());
    if (table_->SetIndex(std::string(kConfigTableIndex)) != kStatusOk)
        throw EngineError("cannot set the index " + std::string(kConfigTableIndex) + " on " +
                          tablePath.string());
}

MoneyConfigFile::~MoneyConfigFile() {
    // In INI form `table_` stays null, hence the first test.
    if (table_ && table_->IsOpen())
        table_->Close();
}

// The table wins when both files exist; Ini is also the answer when neither does.
ConfigForm MoneyConfigFile::existingForm(const fs::path& iniPath) {
    return existsIgnoringCase(tablePathOf(iniPath)) ? ConfigForm::Table : ConfigForm::Ini;
}

// The configuration tables hold a few dozen records: a walk finds the key
// without depending on how a two-key seek treats a missing second key.
bool MoneyConfigFile::moveToKey(const std::string& section, const std::string& key) {
    // An empty table has no first record and so counts as key not found, which leads writeTable to
    // append.
    if (table_->First() != kStatusOk)
        return false;
    do {
        if (velorin::equalsIgnoreCase(table_->Value("Section1").toString(), section) &&
            velorin::equalsIgnoreCase(table_->Value("Variable").toString(), key)) {
            // Returns with the table still on the matching record; writeTable changes that one.
            return true;
        }
    } while (table_->Next() == kStatusOk);
    return false;
}

// Updates the record of the key or appends one. After createAgenda wrote "Stav" as "NORMAL",
// markAgendaAsShop finds that record and changes its "Value" to "SLAVE", so no second record
// arises. In a found record the spelling of the names and "TypeVar" stay as they were.
void MoneyConfigFile::writeTable(const std::string& section, const std::string& key,
                                 const Variant& value) {
    if (!moveToKey(section, key)) {
        table_->Append();
        table_->SetFieldValue("Section1", section);
        table_->SetFieldValue("Variable", key);
        table_->SetFieldValue("TypeVar", std::string());
    }
    table_->SetFieldValue("Value", value);
    if (table_->Post() != kStatusOk)
        throw EngineError("cannot write " + section + "/" + key + " into " +
                          tablePathOf(iniPath_).string());
}

void MoneyConfigFile::writeString(const std::string& section, const std::string& key,
                                  const std::string& value) {
    if (ini_) {
        ini_->file.WriteString(section, key, value);
    } else {
        writeTable(section, key, Variant(value));
    }
}

void MoneyConfigFile::writeInteger(const std::string& section, const std::string& key, int value) {
    if (ini_) {
        ini_->file.WriteInteger(section, key, value);
    } else {
        writeTable(section, key, Variant(value));
    }
}

// The table form hands over a Variant made from the bool itself, not a text, just as writeInteger
// does with its number.
void MoneyConfigFile::writeBool(const std::string& section, const std::string& key, bool value) {
    if (ini_) {
        ini_->file.WriteBool(section, key, value);
    } else {
        writeTable(section, key, Variant(value));
    }
}

// Nothing is left to do in table form, because writeTable posts each value at once.
void MoneyConfigFile::save() {
    if (ini_)
        ini_->file.UpdateFile();
}

}  // namespace money
