// The Money side of one stock-import run: the four table objects with the
// paths they hold, the error reports of the import ("Nastala chyba při
// otevírání databáze ", "… nastavení indexu v ", "… ukládání záznamu v " +
// path + ".DAT"), the snapshot that every table is added to before it is
// opened for writing, and the status text, progress and abort flag.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

#include "accounting/FileSnapshot.h"
#include "accounting/TBFTable.h"
#include "common/context/MoneyTableSet.h"
#include "common/table/MemTable.h"
#include "common/ui/Reporter.h"

namespace velorin::shop {

// Ends a run whose failure has been reported already.
struct ImportFailed {};

// What a run wrote, for its result page and the log's last entry.
struct ImportCounts {
    int items = 0;     // stock items written (`SKSEZZAS`)
    int receipts = 0;  // off-line transfer receipts booked
    int issues = 0;    // off-line transfer issues booked
    int lines = 0;     // lines of those documents
};

inline constexpr std::size_t kTable1 = 0;
inline constexpr std::size_t kTable2 = 1;
inline constexpr std::size_t kTable3 = 2;
inline constexpr std::size_t kTable4 = 3;

class ImportSession {
  public:
    ImportSession(MoneyTableSet& tables, Reporter& reporter, money::FileSnapshot& snapshot);

    // Protects folder + table + ".DAT", then opens it on the object.
    money::TBFTable& open(std::size_t slot, const std::string& folder, const std::string& table);
    void setIndex(std::size_t slot, const std::string& expression);
    // Sets a field; a text longer than the Money field ends the run instead of
    // being cut, and a value the field cannot take ends it too.
    void set(std::size_t slot, const std::string& field, const money::Variant& value);
    void post(std::size_t slot);
    // Groups the object's posts into one transaction until commit (the
    // snapshot, not the engine, makes the import all or nothing).
    void beginBatch(std::size_t slot);
    void commit(std::size_t slot);
    void closeAll();
    money::TBFTable& operator[](std::size_t slot) { return tables_[slot]; }
    // folder + table of the object, without ".DAT".
    const std::string& path(std::size_t slot) const { return opened_.at(slot).path; }

    // Protects a file that is not a Money table (settings files).
    void protect(const std::filesystem::path& file);

    [[noreturn]] void fail(const std::string& message, MessageBoxType type = MessageBoxType::Error);
    [[noreturn]] void failSaving(std::size_t slot, const std::string& detail = {});

    // Status text and progress bar (`lblPBStatus`, `pbMain`).
    void status(const std::string& text);
    void progress(int position, int maximum);
    // Every tenth row (counted from 0): let the windows react, move the bar
    // to the row, and stop when "Přerušit" was pressed.
    void step(int row);
    void processEvents();

    // A transfer field as the Money value it is written as: texts, whole
    // numbers, booleans and amounts as they are, dates as the platform's day
    // numbers (null as the empty date). A date Money cannot hold ends the run
    // with a message naming the transfer file.
    money::Variant value(const Record& row, std::string_view field, const std::string& fileName);
    // The same by the field's index in the row's table.
    money::Variant value(const Record& row, std::size_t field, const std::string& fileName);

    Reporter& reporter() { return reporter_; }
    ImportCounts& counts() { return counts_; }

  private:
    struct Opened {
        std::string path;
        std::unordered_map<std::string, int> textSizes;  // folded name -> size of text fields
        std::unordered_map<std::string, int> textSizeBySpelling;  // the same, 0 for no text field
    };

    // The size of text field `field` of the table in `slot`; 0 when it is no text field.
    int textSize(std::size_t slot, const std::string& field);

    MoneyTableSet& tables_;
    Reporter& reporter_;
    money::FileSnapshot& snapshot_;
    std::array<Opened, 4> opened_;
    std::string status_;
    int position_ = 0;
    int maximum_ = 0;
    ImportCounts counts_;
};

// Characters of UTF-8 text (what a Money text field's size counts).
std::size_t characterCount(const std::string& text);

}  // namespace velorin::shop
