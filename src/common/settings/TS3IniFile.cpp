/*
 * Serves INI-style reads and writes from one of two back ends: the inherited IniFile, or a ".DAT"
 * table searched by section and key. The constructor fixes the choice once in chooseBackend, and
 * the public reads and writes then branch on backend_. On the table side the typed reads meet in
 * readValue, which turns a failure into the caller's default, and the typed writes meet in
 * writeValue, which turns one into IniWriteError. Both go to the first record and seek before they
 * touch a field, so neither relies on where an earlier call left the table.
 */
#include "common/settings/TS3IniFile.h"

#include "common/platform/FileNames.h"
#include "common/text/DateNumbers.h"
#include "common/text/NumberFormat.h"

namespace velorin {

namespace fs = std::filesystem;

namespace {

// Compared as text, not as a number: "0.0" is a different version text, is read as 0 and selects
// the INI file even when a table exists.
constexpr const char* kDefaultVersion = "00.000";
constexpr double kLastIniVersion = 12.1;
// SeekTwo is given section and key in this order, and the two names must be those of the fields
// that writeValue fills.
constexpr const char* kIndex = "Section1+Variable";

// Replaces just the last extension and keeps the folder: "Agenda.ini" becomes "Agenda.DAT", and a
// name without an extension gets one.
fs::path datNameOf(const fs::path& fileName) {
    fs::path dat = fileName;
    dat.replace_extension(".DAT");
    return dat;
}

// Version texts are written with "." by the accounting system whatever the
// user's locale, so both separators are accepted.
double versionNumber(const std::string& text, const RegionalFormats& formats) {
    if (auto value = StrToFloat(text, formats)) {
        return *value;
    }
    // Only the decimal separator differs in the second attempt; the user's other formats stay in
    // force.
    RegionalFormats other = formats;
    other.decimalSeparator = std::string(1, formats.decimalSeparator == "." ? ',' : '.');
    // Text that is no number under either separator counts as the limit itself, which is not above
    // the limit and so selects the INI file.
    return StrToFloat(text, other).value_or(kLastIniVersion);
}

}  // namespace

TS3IniFile::TS3IniFile(const fs::path& fileName, RegionalFormats formats)
    : TS3IniFile(fileName, kDefaultVersion, std::move(formats)) {}

TS3IniFile::TS3IniFile(const fs::path& fileName, const std::string& moneyVersion,
                       RegionalFormats formats)
    : IniFile(fileName, std::move(formats)), moneyVersion_(moneyVersion) {
    // Has to run in the body, after the base class and moneyVersion_ are set, because it reads
    // Formats() and the version text.
    chooseBackend(fileName);
}

TS3IniFile::~TS3IniFile() {
    if (table_) {
        // An exception leaving a destructor would end the program, so a failing Close() must stop
        // here.
        try {
            table_->Close();
        } catch (...) {
            // Nothing to report from a destructor; the table is released anyway.
        }
    }
}

void TS3IniFile::chooseBackend(const fs::path& fileName) {
    const fs::path dat = datNameOf(fileName);
    // This branch leaves moneyVersionNumber_ at 0, and backend_ stays Ini unless a table is found.
    if (moneyVersion_ == kDefaultVersion) {
        // An INI file beside an existing table is ignored.
        if (const auto existing = FileNames::findExistingPath(dat)) {
            openTable(*existing);
        }
        return;
    }
    moneyVersionNumber_ = versionNumber(moneyVersion_, Formats());
    if (moneyVersionNumber_ > kLastIniVersion) {
        // The table need not exist yet, so the path comes from pathForWriting and not from
        // findExistingPath, whose result may be empty.
        openTable(FileNames::pathForWriting(dat));
    }
}

void TS3IniFile::openTable(const fs::path& datFile) {
    // Set before anything can fail: a table that cannot be opened must not send later calls to the
    // INI file, where they would read and change other settings.
    backend_ = Backend::Table;
    tableFile_ = datFile;
    try {
        // If creation throws, table_ stays null; if Open or SetIndex throws, table_ is set but may
        // not be usable. Later code therefore tests the pointer and guards its calls as well.
        table_ = money::CreateTBFTable();
        // Both results are ignored on purpose: a table that did not open
        // makes every later operation fail, and each absorbs that failure.
        table_->Open(datFile.string());
        table_->SetIndex(kIndex);
    } catch (...) {
    }
}

template <typename T, typename Convert>
T TS3IniFile::readValue(const std::string& section, const std::string& key, T defaultValue,
                        Convert convert) {
    // The conversion runs inside the try block too, so a stored value that cannot become the
    // wanted type gives the default just like a missing key. The default never passes through
    // convert, which matters for dates: the caller must supply it as the programs' date number
    // already.
    try {
        if (!table_) {
            return defaultValue;
        }
        table_->First();
        if (table_->SeekTwo(section, key) != money::kStatusFound) {
            return defaultValue;
        }
        return convert(table_->Value("Value"));
    } catch (...) {
        return defaultValue;
    }
}

void TS3IniFile::writeValue(const std::string& section, const std::string& key,
                            const money::Variant& value) {
    // A write that is lost must be told as the INI file tells it: by IniWriteError.
    const auto refused = [&](const std::string& why) {
        return IniWriteError("Cannot write \"" + section + "\" / \"" + key + "\" to table \"" +
                             tableFile_.string() + "\": " + why);
    };
    // openTable absorbed any failure to open, and reads answer with defaults, so a write is where
    // the caller first gets an exception for it.
    if (!table_ || !table_->IsOpen()) {
        throw refused("the table is not open");
    }
    int status = money::kStatusOk;
    try {
        table_->First();
        // A found record keeps its section, key and TypeVar, and only the value changes; writing
        // the same key again therefore updates the record instead of adding another.
        if (table_->SeekTwo(section, key) == money::kStatusFound) {
            table_->SetFieldValue("Value", value);
        } else {
            // A new record needs both index fields filled before Post(), or a later seek for this
            // section and key could not find it.
            table_->Append();
            table_->SetFieldValue("Section1", section);
            table_->SetFieldValue("Variable", key);
            table_->SetFieldValue("TypeVar", std::string());
            table_->SetFieldValue("Value", value);
        }
        status = table_->Post();
    } catch (const std::exception& error) {
        throw refused(error.what());
    }
    // The engine can report a refusal by status as well as by exception. This throw sits outside
    // the try block, so the handler above cannot wrap its message a second time.
    if (status != money::kStatusOk) {
        throw refused("the engine refused the record (status " + std::to_string(status) + ")");
    }
}

std::string TS3IniFile::ReadString(const std::string& section, const std::string& key,
                                   const std::string& defaultValue) {
    // The test is on backend_ and not on table_: a table back end whose table could not be created
    // has a null table_, and must give the default rather than the INI file's value. The other
    // reads follow the same pattern.
    if (backend_ == Backend::Ini) {
        return IniFile::ReadString(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue,
                     [](const money::Variant& v) { return v.toString(); });
}

int TS3IniFile::ReadInteger(const std::string& section, const std::string& key, int defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadInteger(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue,
                     [](const money::Variant& v) { return static_cast<int>(v.toInt()); });
}

bool TS3IniFile::ReadBool(const std::string& section, const std::string& key, bool defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadBool(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue,
                     [](const money::Variant& v) { return v.toBool(); });
}

double TS3IniFile::ReadFloat(const std::string& section, const std::string& key,
                             double defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadFloat(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue,
                     [](const money::Variant& v) { return v.toDouble(); });
}

namespace {

// A stored date-time is the platform's day number; the programs get their own.
double programDate(const money::Variant& v) {
    // Reverses the toMoneyDay call of the three date and time writes. ReadDate, ReadDateTime and
    // ReadTime share it, so none of them cuts off the time or the day part here.
    return DateNumbers::fromMoneyDay(v.toDayNumber());
}

}  // namespace

double TS3IniFile::ReadDate(const std::string& section, const std::string& key,
                            double defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadDate(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue, programDate);
}

double TS3IniFile::ReadDateTime(const std::string& section, const std::string& key,
                                double defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadDateTime(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue, programDate);
}

double TS3IniFile::ReadTime(const std::string& section, const std::string& key,
                            double defaultValue) {
    if (backend_ == Backend::Ini) {
        return IniFile::ReadTime(section, key, defaultValue);
    }
    return readValue(section, key, defaultValue, programDate);
}

void TS3IniFile::WriteString(const std::string& section, const std::string& key,
                             const std::string& value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteString(section, key, value);
    } else {
        writeValue(section, key, money::Variant(value));
    }
}

void TS3IniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteInteger(section, key, value);
    } else {
        writeValue(section, key, money::Variant(value));
    }
}

void TS3IniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteBool(section, key, value);
    } else {
        writeValue(section, key, money::Variant(value));
    }
}

void TS3IniFile::WriteFloat(const std::string& section, const std::string& key, double value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteFloat(section, key, value);
    } else {
        writeValue(section, key, money::Variant(value));
    }
}

void TS3IniFile::WriteDate(const std::string& section, const std::string& key, double value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteDate(section, key, value);
    } else {
        // Must stay paired with programDate on the reading side; storing the programs' own number
        // here would make ReadDate convert a value that was never converted.
        writeValue(section, key, money::Variant(DateNumbers::toMoneyDay(value)));
    }
}

void TS3IniFile::WriteDateTime(const std::string& section, const std::string& key, double value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteDateTime(section, key, value);
    } else {
        writeValue(section, key, money::Variant(DateNumbers::toMoneyDay(value)));
    }
}

void TS3IniFile::WriteTime(const std::string& section, const std::string& key, double value) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteTime(section, key, value);
    } else {
        // A time takes the same conversion as a full date-time because ReadTime reverses it;
        // changing one side alone would alter the times read back.
        writeValue(section, key, money::Variant(DateNumbers::toMoneyDay(value)));
    }
}

// On the table back end a key that is not found is no error: nothing is deleted and no exception
// is thrown.
void TS3IniFile::DeleteKey(const std::string& section, const std::string& key) {
    if (backend_ == Backend::Ini) {
        IniFile::DeleteKey(section, key);
        return;
    }
    if (!table_ || !table_->IsOpen()) {
        throw IniWriteError("Cannot delete \"" + section + "\" / \"" + key + "\" from table \"" +
                            tableFile_.string() + "\": the table is not open");
    }
    try {
        table_->First();
        if (table_->SeekTwo(section, key) == money::kStatusFound) {
            table_->Delete();
        }
    } catch (const std::exception& error) {
        throw IniWriteError("Cannot delete \"" + section + "\" / \"" + key + "\" from table \"" +
                            tableFile_.string() + "\": " + error.what());
    }
}

std::size_t TS3IniFile::ReadBinaryStream(const std::string& section, const std::string& key,
                                         std::vector<std::uint8_t>& data) {
    return backend_ == Backend::Ini ? IniFile::ReadBinaryStream(section, key, data) : 0;
}

void TS3IniFile::WriteBinaryStream(const std::string& section, const std::string& key,
                                   const std::vector<std::uint8_t>& data) {
    if (backend_ == Backend::Ini) {
        IniFile::WriteBinaryStream(section, key, data);
    }
}

void TS3IniFile::ReadSection(const std::string& section, std::vector<std::string>& keys) {
    if (backend_ == Backend::Ini) {
        IniFile::ReadSection(section, keys);
    }
}

void TS3IniFile::ReadSections(std::vector<std::string>& sections) {
    if (backend_ == Backend::Ini) {
        IniFile::ReadSections(sections);
    }
}

void TS3IniFile::ReadSectionValues(const std::string& section, std::vector<std::string>& lines) {
    if (backend_ == Backend::Ini) {
        IniFile::ReadSectionValues(section, lines);
    }
}

void TS3IniFile::EraseSection(const std::string& section) {
    if (backend_ == Backend::Ini) {
        IniFile::EraseSection(section);
    }
}

void TS3IniFile::UpdateFile() {
    // The table back end has nothing to flush, since writeValue posts each record before it
    // returns.
    if (backend_ == Backend::Ini) {
        IniFile::UpdateFile();
    }
}

bool TS3IniFile::SectionExists(const std::string& section) {
    if (backend_ == Backend::Ini) {
        return IniFile::SectionExists(section);
    }
    try {
        // Seeks with the section alone, the leading part of the index, so one record with any key
        // is enough. A null table_ or an exception counts as not found.
        return table_ && table_->Seek(section) == money::kStatusFound;
    } catch (...) {
        return false;
    }
}

bool TS3IniFile::ValueExists(const std::string& section, const std::string& key) {
    if (backend_ == Backend::Ini) {
        return IniFile::ValueExists(section, key);
    }
    try {
        if (!table_) {
            return false;
        }
        table_->First();
        // True means that the record exists, not that its value converts: ReadInteger can still
        // return the default for such a key.
        return table_->SeekTwo(section, key) == money::kStatusFound;
    } catch (...) {
        return false;
    }
}

}  // namespace velorin
