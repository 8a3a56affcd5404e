/*
 * Rewrites single tables of a data folder record by record and supplies the date, padding and year
 * folder helpers that go with it. Constructing a TableWriter creates the table anew and opens a
 * transaction; the caller then repeats append, set and post for each record and ends with finish,
 * which commits and returns the number of posted records.
 */
#include "money/installation/SampleWriting.h"

#include <algorithm>

#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "money/TableCreation.h"
#include "money/catalogue/MoneyTables.h"

namespace money::sample {

namespace fs = std::filesystem;

DayNumber dayOf(int year, int month, int day) {
    // The result is dereferenced without a test, so the caller must pass a date that exists.
    return velorin::DateNumbers::toMoneyDay(*velorin::DateNumbers::fromDate(year, month, day));
}

DayNumber plusDays(DayNumber day, int days) {
    return DayNumber{day.value + days};
}

std::string padded(long long number, int width) {
    std::string digits = std::to_string(number);
    // Longer numbers are never cut: 1234 at width 3 stays "1234".
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

TableWriter::TableWriter(const fs::path& folder, const std::string& name)
    : path_((folder / name).string()) {
    const fs::path file = folder / (name + ".DAT");
    // The field list of an existing table has to be read before CreateTableFile replaces the file.
    TableSchema schema = fs::exists(file) ? ReadTableSchema(file.string()) : moneyTableSchema(name);
    for (const auto& field : schema) fields_.insert(field.name);
    CreateTableFile(path_, schema);
    table_ = CreateTBFTable();
    if (table_->Open(path_) != kStatusOk)
        throw EngineError("cannot open " + path_ + ".DAT");
    // One transaction for the whole table: large samples write in seconds.
    batch_.emplace(*table_);
}

TableWriter::~TableWriter() {
    if (table_ && table_->IsOpen())
        table_->Close();
}

void TableWriter::set(const std::string& field, const Variant& value) {
    // Fields this table lacks are skipped, so one list of set calls serves tables with differing
    // fields.
    if (has(field))
        table_->SetFieldValue(field, value);
}

void TableWriter::post() {
    if (table_->Post() != kStatusOk)
        throw EngineError("cannot post a record in " + path_ + ".DAT");
    ++count_;
}

long long TableWriter::finish() {
    batch_->commit();
    return count_;
}

std::vector<fs::path> yearFolders(const fs::path& agendaDir) {
    std::vector<fs::path> years;
    for (const auto& entry : fs::directory_iterator(agendaDir)) {
        const std::string name = velorin::asciiUpper(entry.path().filename().string());
        if (entry.is_directory() && name.rfind("ROK.", 0) == 0)
            years.push_back(entry.path());
    }
    // Directory iteration has no guaranteed order; sorting makes it repeatable.
    std::sort(years.begin(), years.end());
    return years;
}

}  // namespace money::sample
