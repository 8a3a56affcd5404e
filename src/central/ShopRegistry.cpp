/*
 * Keeps the shop cards in a file in the agenda folder, next to a marker file with the layout
 * version. `table_` holds the cards being worked on and `baseline_` the same cards as last loaded
 * or saved; the difference between the two is what this run has changed. Load reads the file and
 * converts an older layout. Save and UpdateCard both go through writeChanges, which takes the
 * lock, reads the file again, merges this run's changes into it and writes it back, so that
 * several runs can work on one registry. The functions at the end deal with document series codes
 * and their year placeholders.
 */
#include "central/ShopRegistry.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

#include "common/platform/FileLock.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

namespace fs = std::filesystem;

// The card's current record index, kept over an operation that moves.
class KeepPosition {
  public:
    // The card is remembered by its ID, not by its row, because writeChanges replaces the whole
    // table and rows may shift when other runs add or delete cards.
    explicit KeepPosition(MemTable& table)
        : table_(table),
          hadRecord_(table_.hasRecord()),
          id_(hadRecord_ ? static_cast<std::int32_t>(table_.current().asInteger("ID")) : 0) {}
    ~KeepPosition() {
        if (hadRecord_) {
            table_.locate("ID", FieldValue(id_));
        }
    }

  private:
    // A plain flag and number, both set in the constructor: GCC 12 cannot see
    // through std::optional here and warned about an uninitialized read.
    MemTable& table_;
    // Must stay declared before `id_`: members are initialised in the order of declaration, and
    // the initialiser of `id_` reads this flag.
    bool hadRecord_;
    std::int32_t id_;
};

// A write of the registry is a few milliseconds; a run waits this long for
// another one's.
constexpr std::chrono::milliseconds kRegistryLockWait{5000};

// The caller has to hold the returned pointer for as long as it reads and writes the registry. A
// lock not obtained within the wait becomes a TableError, so the result is never null.
std::unique_ptr<FileLock> lockRegistry(const std::string& agendaFolder) {
    const fs::path file = FileNames::pathForWriting(agendaFolder + kRegistryLockFileName);
    auto lock = FileLock::acquire(file, LockMode::Exclusive, kRegistryLockWait);
    if (!lock) {
        throw TableError("Soubor " + file.string() + " drží jiné spuštění programu.");
    }
    return lock;
}

// ID -> position of the first card with it.
std::map<std::int32_t, std::size_t> cardsById(const MemTable& table) {
    std::map<std::int32_t, std::size_t> cards;
    const std::vector<Record> records = table.records();
    for (std::size_t i = 0; i < records.size(); ++i) {
        // emplace leaves an existing entry alone, which is why the first of several cards with the
        // same ID counts.
        cards.emplace(records[i].asInteger("ID"), i);
    }
    return cards;
}

// Copies by field position, so both tables must have the same layout, and `to` must already be in
// append or edit.
void copyFields(const Record& from, MemTable& to) {
    for (std::size_t field = 0; field < to.fieldCount(); ++field) {
        to.field(field) = from.value(field);
    }
}

std::string replaceAllIgnoreCase(std::string text, const std::string& placeholder,
                                 const std::string& value) {
    const std::string folded = foldCase(placeholder);
    std::size_t pos = 0;
    while (pos + placeholder.size() <= text.size()) {
        // Case is folded only for the comparison; the rest of the text keeps its letters as they
        // were.
        if (foldCase(text.substr(pos, placeholder.size())) == folded) {
            text.replace(pos, placeholder.size(), value);
            // Continues behind the inserted value, so a value that itself contains the placeholder
            // is not expanded again.
            pos += value.size();
        } else {
            ++pos;
        }
    }
    return text;
}

}  // namespace

// Fields are addressed by position when cards are merged, and Load refuses a file whose layout
// differs from this one. A field added here therefore also needs an entry in kAddedLater and a
// starting value in Convert, or existing registries can no longer be read.
const TableLayout& ShopRegistryLayout() {
    static const TableLayout layout = {
        stringField("Nazev", 100),
        stringField("PoslExport", 50),
        memoField("FiltrSkl"),
        booleanField("ExpPoslNC"),
        integerField("SpojKlic"),
        stringField("PoslImport", 50),
        integerField("PoslIDExp"),
        integerField("PoslIDImp"),
        booleanField("NulyCR"),
        integerField("PocMistCR"),
        stringField("NazevCR", 50),
        booleanField("UlozitDoSl"),
        stringField("ExpSlozka", 255),
        stringField("EmailAdr", 255),
        stringField("NazevSoub", 255),
        memoField("FiltrSkup"),
        booleanField("CheckSkup"),
        dateTimeField("PoslExpDat"),
        stringField("Stredisko", 10),
        stringField("Zakazka", 10),
        stringField("Cinnost", 10),
        booleanField("Kontrola"),
        integerField("ID"),
        stringField("PrefixCR", 20),
        booleanField("KopieCH"),
        stringField("CenHlad", 10),
        booleanField("ExpAdrFirem"),
        booleanField("AktualAdres"),
        booleanField("ZakEditAdr"),
        booleanField("NahratNaFTP"),
        memoField("CisRady"),
        booleanField("SkladDoMinusu"),
    };
    return layout;
}

const TableLayout& StoreFilterLayout() {
    static const TableLayout layout = {stringField("Nazev", 50), integerField("Cislo")};
    return layout;
}

const TableLayout& GroupFilterLayout() {
    static const TableLayout layout = {stringField("Nazev", 50), integerField("Cislo"),
                                       integerField("CSkladu")};
    return layout;
}

ShopRegistry::ShopRegistry(std::string agendaFolder, Reporter& reporter)
    : agendaFolder_(std::move(agendaFolder)),
      reporter_(reporter),
      table_(ShopRegistryLayout(), "mtProdejny"),
      baseline_(ShopRegistryLayout(), "mtProdejny") {}

std::string ShopRegistry::registryFile() const {
    return FileNames::pathForWriting(agendaFolder_ + kRegistryFileName).string();
}

std::string ShopRegistry::markerFile() const {
    return FileNames::pathForWriting(agendaFolder_ + kRegistryMarkerFileName).string();
}

// A marker that is missing or shorter than four bytes reads as version 1, which Load treats as old
// and converts. The number is stored lowest byte first and put together by shifts, so the bytes 04
// 00 00 00 give 4 on any machine.
std::int32_t ShopRegistry::ReadMarker() const {
    std::ifstream in(markerFile(), std::ios::binary);
    std::array<unsigned char, 4> bytes{};
    if (!in.read(reinterpret_cast<char*>(bytes.data()), 4)) {
        return 1;
    }
    return static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
        static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24);
}

void ShopRegistry::WriteMarker() const {
    const auto value = static_cast<std::uint32_t>(kRegistryLayoutVersion);
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF),
                           static_cast<char>((value >> 24) & 0xFF)};
    std::ofstream out(markerFile(), std::ios::binary | std::ios::trunc);
    out.write(bytes, 4);
    if (!out) {
        throw TableError("Soubor " + markerFile() + " nelze zapsat.");
    }
}

// A missing registry file is not an error: the table stays empty and the result is Done. On each
// way out `baseline_` is set equal to `table_`, so a Save after a failed Load finds no changes of
// this run and deletes none of the file's cards.
Outcome ShopRegistry::Load() {
    table_.close();
    table_.open();
    const std::string file = registryFile();
    std::error_code ec;
    if (fs::exists(file, ec)) {
        try {
            // The table takes on the layout found in the file, which the checks below then compare
            // with the current one.
            table_ = MemTable::fromFile(file);
        } catch (const std::exception&) {
            table_ = MemTable(ShopRegistryLayout(), "mtProdejny");
            baseline_ = table_;
            reporter_.ReportError(
                "Nastala chyba při načítání uložených záznamů ze souboru\r" + file,
                MessageBoxType::Error);
            return Outcome::Failed;
        }
    }
    // Without its marker a registry counts as current, unless its fields show
    // an older layout: then it is converted just as with an old marker.
    const bool marked = fs::exists(markerFile(), ec);
    if ((marked && ReadMarker() <= 3) || (!marked && IsOlderRegistryLayout(table_.layout()))) {
        // Declared outside the try so that the lock lasts until the converted file and the marker
        // are both written.
        std::unique_ptr<FileLock> lock;
        try {
            lock = lockRegistry(agendaFolder_);
        } catch (const std::exception& error) {
            table_ = MemTable(ShopRegistryLayout(), "mtProdejny");
            baseline_ = table_;
            reporter_.ReportError(
                "Při převodu databáze " + file + " došlo k následující chybě:\r\r" + error.what(),
                MessageBoxType::Error);
            return Outcome::Failed;
        }
        // Convert has already reported the error, so nothing more is shown here.
        if (failed(Convert())) {
            baseline_ = table_;
            return Outcome::Failed;
        }
        // A marker that cannot be written does not spoil the load. If an old one stays, the next
        // Load converts again, but Convert then finds all the fields present and fills in none of
        // them.
        try {
            WriteMarker();
        } catch (const std::exception&) {
        }
    }
    if (table_.layout() != ShopRegistryLayout()) {
        // A registry of the current version must have the current layout.
        MemTable current(ShopRegistryLayout(), "mtProdejny");
        table_ = std::move(current);
        baseline_ = table_;
        reporter_.ReportError("Nastala chyba při načítání uložených záznamů ze souboru\r" + file,
                              MessageBoxType::Error);
        return Outcome::Failed;
    }
    table_.first();
    baseline_ = table_;
    return Outcome::Done;
}

// A layout is older when it has fewer fields than the current one, has no field the current one
// lacks, and misses only fields from kAddedLater. A layout without CisRady alone qualifies; one
// that also lacks Nazev does not and is left for Load to refuse. The order of the fields is not
// compared.
bool IsOlderRegistryLayout(const TableLayout& layout) {
    // The fields the layouts before the current one lacked.
    static const std::string kAddedLater[] = {"NahratNaFTP", "SkladDoMinusu", "CisRady"};
    const TableLayout& current = ShopRegistryLayout();
    if (layout == current || layout.size() >= current.size()) {
        return false;
    }
    for (const FieldDef& field : layout) {
        if (std::find(current.begin(), current.end(), field) == current.end()) {
            return false;
        }
    }
    for (const FieldDef& field : current) {
        const bool present = std::find(layout.begin(), layout.end(), field) != layout.end();
        const bool addedLater = std::find(std::begin(kAddedLater), std::end(kAddedLater),
                                          field.name) != std::end(kAddedLater);
        if (!present && !addedLater) {
            return false;
        }
    }
    return true;
}

Outcome ShopRegistry::Convert() {
    // Only a reference to `table_`, so whatever is needed from the old layout has to be read
    // before `table_` is replaced below.
    const MemTable& old = table_;
    MemTable converted(ShopRegistryLayout(), "mtProdejny");
    converted.copyRecordsFrom(old);
    // The old table is asked, because `converted` has all the fields and could not tell a missing
    // field from an empty one.
    const bool hadFtp = old.findField("NahratNaFTP") >= 0;
    const bool hadNegative = old.findField("SkladDoMinusu") >= 0;
    const bool hadSeries = old.findField("CisRady") >= 0;
    for (converted.first(); !converted.eof(); converted.next()) {
        converted.edit();
        if (!hadFtp) {
            converted.field("NahratNaFTP") = false;
        }
        if (!hadNegative) {
            converted.field("SkladDoMinusu") = false;
        }
        if (!hadSeries) {
            // The prefix has to be copied before the next line clears it. A card with PrefixCR
            // "PA" ends with CisRady "PA" and an empty PrefixCR.
            converted.field("CisRady") = converted.current().asString("PrefixCR");
            converted.field("PrefixCR") = "";
            converted.field("NulyCR") = false;
            converted.field("PocMistCR") = std::int32_t{0};
            converted.field("NazevCR") = "";
        }
        converted.post();
    }
    const std::string file = registryFile();
    try {
        converted.saveToFile(file);
        // Reached only once the file is written; the cards are then read back, so that memory
        // holds what was really stored.
        table_ = MemTable(ShopRegistryLayout(), "mtProdejny");
        table_.loadFromFile(file);
    } catch (const std::exception& error) {
        reporter_.ui().showWorking(false, "", false);
        reporter_.ReportError(
            "Při převodu databáze " + file + " došlo k následující chybě:\r\r" + error.what(),
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome ShopRegistry::Save() {
    return writeChanges(nullptr);
}

// The change is made to the card as it now stands in the file, after this run's other unsaved
// changes have been merged, and those are saved with it. `change` gets the table positioned on the
// card and in edit, and must leave it there, as the post follows here. An unknown ID ends the
// operation before anything is written.
Outcome ShopRegistry::UpdateCard(int id, const std::function<void(MemTable& cards)>& change) {
    return writeChanges([this, id, &change](MemTable& fresh) {
        if (!fresh.locate("ID", FieldValue(std::int32_t{id}))) {
            reporter_.ReportError("Prodejna s ID " + std::to_string(id) + " neexistuje.",
                                  MessageBoxType::Error);
            return Outcome::Failed;
        }
        fresh.edit();
        change(fresh);
        fresh.post();
        return Outcome::Done;
    });
}

// A three-way merge of the cards as loaded, as they are now and as they are in the file. If this
// run changed Nazev and another one EmailAdr on the same card, both changes survive; if both
// changed the same field, this run's value wins. `fresh` may be half changed on failure, so the
// caller must then drop it.
OutcomeText ShopRegistry::mergeChangesInto(MemTable& fresh) const {
    const std::map<std::int32_t, std::size_t> before = cardsById(baseline_);
    const std::map<std::int32_t, std::size_t> now = cardsById(table_);
    const std::vector<Record> beforeRecords = baseline_.records();
    for (const auto& [id, position] : before) {
        (void)position;
        // On the card list but no longer in the table means deleted by this run. The card goes
        // even if another run has changed it meanwhile.
        if (now.count(id) == 0 && fresh.locate("ID", FieldValue(id))) {
            fresh.deleteRecord();
        }
    }
    for (const Record& card : table_.records()) {
        const std::int32_t id = card.asInteger("ID");
        const auto loaded = before.find(id);
        // Also moves `fresh` to the card, and the edit further down relies on that position.
        const bool inFile = fresh.locate("ID", FieldValue(id));
        if (loaded == before.end()) {
            // NextShopId looks only at this run's own table, so two runs can give out the same ID.
            // Overwriting would lose the other run's shop, so the whole save is refused.
            if (inFile) {
                return OutcomeText::failure(
                    "Prodejnu s ID " + std::to_string(id) +
                    " mezitím založilo jiné spuštění programu. Zadejte kartu prodejny znovu.");
            }
            fresh.append();
            copyFields(card, fresh);
            fresh.post();
            continue;
        }
        const Record& original = beforeRecords[loaded->second];
        std::vector<std::size_t> changed;
        for (std::size_t field = 0; field < table_.fieldCount(); ++field) {
            if (!(card.value(field) == original.value(field))) {
                changed.push_back(field);
            }
        }
        if (changed.empty()) {
            continue;  // the file's card, as another run may have changed it, stays
        }
        if (!inFile) {
            // Deleted by another run while this one changed it: it comes back.
            fresh.append();
            copyFields(card, fresh);
            fresh.post();
            continue;
        }
        // Only the fields changed here are written; the others keep the values from the file.
        fresh.edit();
        for (const std::size_t field : changed) {
            fresh.field(field) = card.value(field);
        }
        fresh.post();
    }
    return OutcomeText::done();
}

// The order matters: lock, read, merge, extra change, write, and only then replace the tables in
// memory. Reading before the lock would let another run's save slip in between and be overwritten.
Outcome ShopRegistry::writeChanges(const std::function<Outcome(MemTable& fresh)>& change) {
    // Declared first so that it is destroyed last, when `table_` already holds the merged cards,
    // and finds the current card among them again.
    KeepPosition keep(table_);
    const std::string file = registryFile();
    try {
        const std::unique_ptr<FileLock> lock = lockRegistry(agendaFolder_);
        std::error_code ec;
        MemTable fresh = fs::exists(file, ec) ? MemTable::fromFile(file)
                                              : MemTable(ShopRegistryLayout(), "mtProdejny");
        if (fresh.layout() != ShopRegistryLayout()) {
            throw TableError("Soubor " + file + " má jiné pole, než jaké čeká tento program.");
        }
        const OutcomeText merged = mergeChangesInto(fresh);
        if (failed(merged)) {
            reporter_.ReportError(merged.error, MessageBoxType::Error);
            return Outcome::Failed;
        }
        // Without a `change`, as from Save, the merge alone is written. A failing one has reported
        // its own error, and the file stays untouched.
        if (change && failed(change(fresh))) {
            return Outcome::Failed;
        }
        fresh.saveToFile(file);
        WriteMarker();
        // Not reached when a write above throws, so the user's unsaved edits are still in `table_`
        // after a failed save.
        table_ = std::move(fresh);
        baseline_ = table_;
    } catch (const std::exception&) {
        reporter_.ReportError("Nastala chyba při ukládání souboru\r" + file, MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Gaps are not filled: IDs 1, 2 and 5 give 6, and an empty registry gives 1.
int ShopRegistry::NextShopId() const {
    int highest = 0;
    for (const Record& record : table_.records()) {
        highest = std::max(highest, static_cast<int>(record.asInteger("ID")));
    }
    return highest + 1;
}

// Moves the table's current record to the shop; false when no card has the ID.
bool ShopRegistry::SelectShop(int id) {
    return table_.locate("ID", FieldValue(std::int32_t{id}));
}

// With the year name "2026", "PA#YY#" becomes "PA26", "#Y#" becomes "6" and "#YYYY#" the whole
// name. A name of fewer than four characters leaves the code unchanged, since the third and fourth
// are needed.
std::string ExpandYearPlaceholders(const std::string& code, const std::string& yearName) {
    // Counted in characters, as the year name is shown.
    std::vector<std::string> characters;
    for (std::size_t i = 0; i < yearName.size();) {
        std::size_t length = 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are kept with its first byte.
        while (i + length < yearName.size() &&
               (static_cast<unsigned char>(yearName[i + length]) & 0xC0) == 0x80) {
            ++length;
        }
        characters.push_back(yearName.substr(i, length));
        i += length;
    }
    if (characters.size() <= 3) {
        return code;
    }
    std::string expanded = replaceAllIgnoreCase(code, "#YYYY#", yearName);
    expanded = replaceAllIgnoreCase(expanded, "#YY#", characters[2] + characters[3]);
    return replaceAllIgnoreCase(expanded, "#Y#", characters[3]);
}

// Both sides have their placeholders expanded for the same year and their case folded before they
// are compared, so "PA#YY#" collides with "pa26" in 2026.
bool SeriesCollide(MemTable& registry, const std::string& list, const std::string& yearName,
                   std::optional<int> skipId) {
    // Money finds a series by its code without regard to letter case, so
    // "pa26" and "PA26" are one series.
    const std::vector<std::string> items =
        SplitSeriesList(foldCase(ExpandYearPlaceholders(list, yearName)), true);
    for (const Record& record : registry.records()) {
        // The skipped card is one whose own list would otherwise count as a collision with itself.
        if (skipId && record.asInteger("ID") == *skipId) {
            continue;
        }
        // The added semicolons make only whole codes match: "pa2" is not found in ";pa26;", but is
        // in ";pa2;pa26;".
        const std::string used =
            ";" + foldCase(ExpandYearPlaceholders(record.asString("CisRady"), yearName)) + ";";
        for (const std::string& item : items) {
            if (used.find(";" + item + ";") != std::string::npos) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace velorin::central
