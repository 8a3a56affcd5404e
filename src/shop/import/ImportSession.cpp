/*
 * Turns the calls of an import run on its four table slots into operations that either succeed or
 * end the run with one report and an ImportFailed exception. open() records the path and the text
 * field sizes of a slot; set() checks lengths against them and the error messages take the path
 * from there, so a slot has to be opened before it is written. The status text, position and
 * maximum are kept between calls, because the progress display takes all three at once.
 */
#include "shop/import/ImportSession.h"

#include <exception>

#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "common/transfer/MoneyFieldCopy.h"

namespace velorin::shop {

namespace {

constexpr int kEventStep = 10;
// The last day the platform keeps: 31 December 9999.
constexpr double kLastMoneyDay = 2958465;

}  // namespace

// Counts the bytes that do not have the form 10xxxxxx, which in UTF-8 are the first bytes of
// characters. "Účet" has six bytes and gives 4; empty text gives 0.
std::size_t characterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char c : text) count += (c & 0xC0) != 0x80 ? 1 : 0;
    return count;
}

ImportSession::ImportSession(MoneyTableSet& tables, Reporter& reporter,
                             money::FileSnapshot& snapshot)
    : tables_(tables), reporter_(reporter), snapshot_(snapshot) {}

money::TBFTable& ImportSession::open(std::size_t slot, const std::string& folder,
                                     const std::string& table) {
    Opened& opened = opened_.at(slot);
    // Replaces the whole record, so sizes and cached spellings of the table that held the slot
    // before cannot be applied to the new one.
    opened = Opened{folder + table, {}};
    const std::string file = opened.path + ".DAT";
    try {
        snapshot_.protect(file);
    } catch (const std::exception& error) {
        fail("Nastala chyba při zálohování databáze " + file + "\r" + error.what());
    }
    if (tables_.open(slot, opened.path) != money::kStatusOk)
        fail("Nastala chyba při otevírání databáze " + file);
    try {
        // Only text fields are recorded, under folded names; a field not found here later gets
        // size 0 and no length check.
        for (const money::FieldDef& field : money::ReadTableSchema(file))
            if (field.type == money::FieldType::Text)
                opened.textSizes[velorin::upperCase(field.name)] = field.size;
    } catch (const std::exception&) {
        fail("Nastala chyba při otevírání databáze " + file);
    }
    return tables_[slot];
}

void ImportSession::setIndex(std::size_t slot, const std::string& expression) {
    if (tables_[slot].SetIndex(expression) != money::kStatusOk) {
        const std::string file = path(slot) + ".DAT";
        tables_.closeAll();
        fail("Nastala chyba při nastavení indexu v " + file);
    }
}

void ImportSession::set(std::size_t slot, const std::string& field, const money::Variant& value) {
    if (const std::string* text = value.textIf()) {
        const int size = textSize(slot, field);
        // The limit itself is allowed: with size 20, a text of 20 characters passes and one of 21
        // ends the run.
        if (size > 0 && characterCount(*text) > static_cast<std::size_t>(size)) {
            failSaving(slot, "Text pole \"" + field + "\" je delší než " + std::to_string(size) +
                                 " znaků: \"" + *text + "\"");
        }
    }
    try {
        tables_[slot].SetFieldValue(field, value);
    } catch (const std::exception& error) {
        failSaving(slot, "Pole \"" + field + "\": " + error.what());
    }
}

void ImportSession::post(std::size_t slot) {
    // Starts as an error, so an exception from Post and a bad status both end in the same report
    // below.
    int status = money::kStatusIoError;
    try {
        status = tables_[slot].Post();
    } catch (const std::exception&) {
    }
    if (status != money::kStatusOk)
        failSaving(slot);
}

void ImportSession::beginBatch(std::size_t slot) {
    try {
        tables_[slot].BeginBatch();
    } catch (const std::exception&) {
        failSaving(slot);
    }
}

void ImportSession::commit(std::size_t slot) {
    try {
        tables_[slot].CommitBatch();
    } catch (const std::exception&) {
        failSaving(slot);
    }
}

void ImportSession::closeAll() {
    tables_.closeAll();
}

void ImportSession::protect(const std::filesystem::path& file) {
    try {
        snapshot_.protect(file);
    } catch (const std::exception& error) {
        fail("Nastala chyba při zálohování souboru " + file.string() + "\r" + error.what());
    }
}

// The exception carries no text because the message is already reported; whoever catches it has
// only to stop.
void ImportSession::fail(const std::string& message, MessageBoxType type) {
    reporter_.ReportError(message, type);
    throw ImportFailed{};
}

void ImportSession::failSaving(std::size_t slot, const std::string& detail) {
    const std::string file = path(slot) + ".DAT";
    tables_.closeAll();
    fail("Nastala chyba při ukládání záznamu v " + file + (detail.empty() ? "" : "\r" + detail));
}

int ImportSession::textSize(std::size_t slot, const std::string& field) {
    Opened& opened = opened_.at(slot);
    // Names arrive as the code spells them: fold each once, not on every write.
    const auto known = opened.textSizeBySpelling.find(field);
    if (known != opened.textSizeBySpelling.end())
        return known->second;
    const auto folded = opened.textSizes.find(velorin::upperCase(field));
    const int size = folded == opened.textSizes.end() ? 0 : folded->second;
    // A size of 0 is cached as well, so fields that are not text are folded just once too.
    opened.textSizeBySpelling.emplace(field, size);
    return size;
}

money::Variant ImportSession::value(const Record& row, std::string_view field,
                                    const std::string& fileName) {
    return value(row, row.table().fieldIndex(field), fileName);
}

money::Variant ImportSession::value(const Record& row, std::size_t index,
                                    const std::string& fileName) {
    const std::string& field = row.table().fieldDef(index).name;
    const FieldValue value = row.value(index);
    const FieldType type = row.table().fieldDef(index).type;
    if ((type == FieldType::Date || type == FieldType::DateTime) && !value.isNull()) {
        const money::DayNumber day = DateNumbers::toMoneyDay(value.asFloat());
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        // The upper bound is the start of the next day: 2958465.75, a time on the last day, still
        // passes.
        if (!(day.value >= 0 && day.value < kLastMoneyDay + 1)) {
            tables_.closeAll();
            fail("Přenosový soubor obsahuje v tabulce " + fileName + " v poli " + field +
                 " datum, které Money neumí uložit (" + value.asString() + ").");
        }
        return money::Variant(day);
    }
    return transfer::ToMoneyValue(value, type);
}

void ImportSession::status(const std::string& text) {
    status_ = text;
    reporter_.ui().setProgress(status_, position_, maximum_);
}

void ImportSession::progress(int position, int maximum) {
    position_ = position;
    maximum_ = maximum;
    reporter_.ui().setProgress(status_, position_, maximum_);
}

// Rows 0, 10 and 20 act, row 57 returns at once. The maximum comes from the last progress() call,
// so that has to precede the loop.
void ImportSession::step(int row) {
    if (row % kEventStep != 0)
        return;
    processEvents();
    progress(row, maximum_);
}

void ImportSession::processEvents() {
    reporter_.ui().processEvents();
    // Read after the events are handled, since a press of the button may arrive among them.
    if (reporter_.abortFlag()) {
        tables_.closeAll();
        reporter_.WriteLog("Import byl přerušen uživatelem.", false, LogKind::Error);
        throw ImportFailed{};
    }
}

}  // namespace velorin::shop
