#include "money/xmlimport/ReceiptBooking.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <vector>

#include "accounting/ReadSnapshot.h"
#include "accounting/TableBatch.h"
#include "common/text/TextCase.h"

namespace money {

namespace fs = std::filesystem;

namespace {

// The element at a path of child names ("Adresa/Ulice"), each the first
// child of that name; an empty node when there is none.
pugi::xml_node elementAt(pugi::xml_node node, const char* path) {
    // "ObchAdresa/PSC" steps into ObchAdresa here and leaves PSC for the return. The loop stops at
    // the first missing node, and a child of an empty node is empty again.
    for (const char* slash; node && (slash = std::strchr(path, '/')) != nullptr; path = slash + 1) {
        node = node.child(std::string(path, slash).c_str());
    }
    return node.child(path);
}

std::string textAt(const pugi::xml_node& node, const char* path) {
    // A missing element and an empty one both read as an empty string; where the difference
    // matters, hasElement is asked first.
    return elementAt(node, path).child_value();
}

bool hasElement(const pugi::xml_node& node, const char* path) {
    return static_cast<bool>(elementAt(node, path));
}

// Amounts are written with "." and no grouping; anything else reads as 0.
double toNumber(std::string_view text) {
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    return result.ec == std::errc() ? value : 0;
}

int toInteger(std::string_view text) {
    return static_cast<int>(std::lround(toNumber(text)));
}

bool toBoolean(std::string_view text) {
    return text == "1";
}

double numberAt(const pugi::xml_node& node, const char* path) {
    return toNumber(textAt(node, path));
}

int integerAt(const pugi::xml_node& node, const char* path) {
    return toInteger(textAt(node, path));
}

bool booleanAt(const pugi::xml_node& node, const char* path) {
    return toBoolean(textAt(node, path));
}

// A date element "YYYY-MM-DD" as the engine's date value.
Variant dateAt(const pugi::xml_node& node, const char* path) {
    const std::string text = textAt(node, path);
    // A text that the conversion refuses gives the default date here. Let through, the exception
    // would make bookGroup take the whole group back.
    try {
        // 30 December 1899, the writer's empty date, is the engine's empty date too.
        const DayNumber day = Variant(text).toDayNumber();
        return Variant(day.value < 0 ? DayNumber{} : day);
    } catch (const VariantConversionError&) {
        return Variant(DayNumber{});
    }
}

// The path goes to Open without an extension; ".DAT" is added for the messages. With a null index
// no order is chosen, and the caller must set one before it seeks.
std::unique_ptr<TBFTable> openTable(const fs::path& folder, const char* name, const char* index) {
    auto table = CreateTBFTable();
    const std::string path = (folder / name).string();
    if (table->Open(path) != kStatusOk) {
        throw EngineError("Tabulku " + path + ".DAT nelze otevřít.");
    }
    if (index != nullptr && table->SetIndex(index) != kStatusOk) {
        throw EngineError("Index " + std::string(index) + " tabulky " + path +
                          ".DAT nelze nastavit.");
    }
    return table;
}

// The highest value of a numbered field (the table ordered by it) plus one.
int nextNumber(TBFTable& table, const char* field) {
    // When Last finds no record, numbering starts at 1. The current index must be the one on this
    // field, or the last record would not hold the highest value.
    if (table.Last() != kStatusOk) {
        return 1;
    }
    return table.Value(field).toInt() + 1;
}

bool hasField(TBFTable& table, const std::string& name) {
    for (int i = 0; i < table.FieldCount(); ++i) {
        if (velorin::compareNoCase(table.FieldName(i), name) == 0) {
            return true;
        }
    }
    return false;
}

// Address-book fields and the element of a partner block that fills each.
struct PartnerField {
    const char* field;
    const char* path;
    // Rows of the table below that name no kind are text.
    enum Kind { Text, Number, Boolean } kind = Text;
};

// Built on the first call and shared afterwards. Field and element names do not always agree
// (ObKodStatu is filled from ObchAdresa/KodStatu), so each row spells out both.
const std::vector<PartnerField>& partnerFields() {
    static const std::vector<PartnerField> fields = {
        {"Nazev", "Nazev"},
        {"Ulice", "Adresa/Ulice"},
        {"Misto", "Adresa/Misto"},
        {"PSC", "Adresa/PSC"},
        {"Stat", "Adresa/Stat"},
        {"KodStatu", "Adresa/KodStatu"},
        {"ObchNazev", "ObchNazev"},
        {"ObchUlice", "ObchAdresa/Ulice"},
        {"ObchMisto", "ObchAdresa/Misto"},
        {"ObchPsc", "ObchAdresa/PSC"},
        {"ObchStat", "ObchAdresa/Stat"},
        {"ObKodStatu", "ObchAdresa/KodStatu"},
        {"FaktNazev", "FaktNazev"},
        {"FaktUlice", "FaktAdresa/Ulice"},
        {"FaktMisto", "FaktAdresa/Misto"},
        {"FaktPsc", "FaktAdresa/PSC"},
        {"FaktStat", "FaktAdresa/Stat"},
        {"FaKodStatu", "FaktAdresa/KodStatu"},
        {"ICO", "ICO"},
        {"DIC", "DIC"},
        {"TelPred", "Tel/Pred"},
        {"TelCislo", "Tel/Cislo"},
        {"TelKlap", "Tel/Klap"},
        {"FaxPred", "Fax/Pred"},
        {"FaxCislo", "Fax/Cislo"},
        {"FaxKlap", "Fax/Klap"},
        {"MobilPred", "Mobil/Pred"},
        {"MobilCislo", "Mobil/Cislo"},
        {"EMail", "EMail"},
        {"WWW", "WWW"},
        {"Spojeni", "Spojeni"},
        {"PlatceDPH", "PlatceDPH", PartnerField::Boolean},
        {"FyzOsoba", "FyzOsoba", PartnerField::Boolean},
        {"KodDanUr", "KodDanUr"},
        {"Banka", "Banka"},
        {"Ucet", "Ucet"},
        {"KodBanky", "KodBanky"},
        {"Specsym", "SpecSym"},
        {"Cinnosti", "Cinnosti"},
        {"AdrKlice", "AdrKlice"},
        {"Ceny", "Ceny"},
        {"Ceniky", "Ceniky"},
        {"Sleva", "Sleva", PartnerField::Number},
        {"FlagSleva", "FlagSleva", PartnerField::Boolean},
        {"Zprava", "Zprava"},
        {"Poznamka", "Poznamka"},
        {"KodPartn", "KodPartn"},
    };
    return fields;
}

// The number of the record that `guidText` names in a table indexed by GUID;
// none when there is no such record. The run only reads stores and cards, so
// each GUID is looked up once.
std::optional<int> numberByGuid(TBFTable& table, const char* field, const std::string& guidText,
                                std::unordered_map<std::string, int>& known) {
    if (guidText.empty()) {
        return std::nullopt;
    }
    if (const auto it = known.find(guidText); it != known.end()) {
        return it->second;
    }
    // Needs the table ordered by its GUID index, as the constructor opens stores and cards. A miss
    // is not remembered, so an unknown GUID is looked up again for the next line that names it.
    if (table.Seek(table.GuidKey(guidText)) != kStatusFound) {
        return std::nullopt;
    }
    const int number = table.Value(field).toInt();
    known.emplace(guidText, number);
    return number;
}

}  // namespace

// A receipt line (`Polozka`): its texts are read from `item` as they are
// needed, the store's of its `Sklad`, the card's of its `KmKarta`.
struct ReceiptBooking::Line {
    pugi::xml_node item;
    int store = 0;
    int card = 0;
    // Its stock movement, counted as the document is written.
    double quantity = 0;
    bool isReturn = false;
    int movement = 0;
    double before = 0;
    double after = 0;
};

// A receipt of the group as it is written: its element, its numbers and its
// lines with their movements.
struct ReceiptBooking::Receipt {
    pugi::xml_node element;
    std::string number;  // `CisloDokla`
    int cDokladu = 0;
    std::vector<Line> lines;
};

bool ReceiptBooking::NoCaseLess::operator()(std::string_view a, std::string_view b) const {
    return velorin::compareNoCase(a, b) < 0;
}

ReceiptBooking::ReceiptBooking(const fs::path& agendaFolder, const fs::path& yearFolder,
                               ProcessingConfig config)
    : config_(config),
      documents_(openTable(yearFolder, "SKSEZDOK", "CisloDokla")),
      bookedNumbers_(openTable(yearFolder, "SKSEZDOK", "CisloDokla")),
      lines_(openTable(yearFolder, "SKSEZPOL", nullptr)),
      movements_(openTable(yearFolder, "SKSEZPOH", nullptr)),
      stock_(openTable(agendaFolder, "SKSEZZAS", "Sklad+Cislo")),
      cards_(openTable(agendaFolder, "SKKMKART", "GUID")),
      stores_(openTable(agendaFolder, "SKSEZSKL", "GUID")),
      partners_(openTable(agendaFolder, "ADRESARF", "GUID")) {
    currencyFields_ = hasField(*documents_, "Mena");
    numberSize_ = ReadTableSchema((yearFolder / "SKSEZDOK").string())
                      .at(static_cast<std::size_t>(documents_->FieldIndex("CisloDokla")))
                      .size;
    removeUnfinishedReceipts();
}

// The documents of a group are committed after their lines, movements and
// stock, so a run killed in between leaves lines and movements under the
// numbers that follow the last document (one after another: every booked
// receipt has lines). They go, and a stock change that was already committed
// (the item holds the movement's "after" value) is taken back, the last
// movement first, so that a chain of changes to one item ends at the value
// before the first. The stock is put back in one transaction, then the
// movements go in one and the lines in one: a run killed during this leaves
// the stock with all its movements or without any, and repeating it is safe.
void ReceiptBooking::removeUnfinishedReceipts() {
    // The highest number needs this order for a moment; the table then goes back to the order by
    // receipt number, in which book looks for duplicates.
    documents_->SetIndex("CDokladu");
    const int unfinished = nextNumber(*documents_, "CDokladu");
    documents_->SetIndex("CisloDokla");
    movements_->SetIndex("CDokladu+CPohybu");
    lines_->SetIndex("CDokladu");
    int end = unfinished;
    // With 120 as the last document and leftovers under 121 and 122, unfinished is 121 and end
    // becomes 123. Either table is enough to keep the scan going, since a kill may have come
    // between their commits.
    while (movements_->Seek(end) == kStatusFound || lines_->Seek(end) == kStatusFound) {
        ++end;
    }
    if (end == unfinished) {
        return;
    }

    struct Change {
        Variant store, card;
        double before, after;
    };
    std::vector<Change> changes;
    for (int number = unfinished; number < end; ++number) {
        if (movements_->Seek(number) != kStatusFound) {
            continue;
        }
        // Seek stands on the number's first movement, and the index keeps the others right behind
        // it in the order of CPohybu. The changes are thus collected in the order in which they
        // were booked.
        do {
            if (movements_->Value("CDokladu").toInt() != number) {
                break;
            }
            changes.push_back({movements_->Value("CSkladu"), movements_->Value("CKmK"),
                               movements_->Value("ZasPred").toDouble(),
                               movements_->Value("ZasPo").toDouble()});
        } while (movements_->Next() != kStatusEnd);
    }
    Batch stock(*stock_);
    // Take an item at 10 with movements 10 to 8 and 8 to 5. If its stock was committed it holds 5,
    // which goes back to 8 and then to 10; if it was not, it still holds 10, neither movement
    // matches and it stays. Booking gives the same number to the stock and to the last "after"
    // value, so the comparison needs no tolerance.
    for (auto change = changes.rbegin(); change != changes.rend(); ++change) {
        if (stock_->SeekKeys({change->store, change->card}) == kStatusFound &&
            stock_->Value("Zásoba").toDouble() == change->after) {
            stock_->SetFieldValue("Zásoba", change->before);
            if (stock_->Post() != kStatusOk) {
                throw EngineError("Zásobu nelze uložit.");
            }
        }
    }
    // The stock goes first because the movements are the record of what it was before; once they
    // are deleted it could not be restored.
    stock.commit();
    // Movements go before lines, so after a kill between the two commits the remaining lines still
    // show the next run which numbers are unfinished.
    for (TBFTable* table : {movements_.get(), lines_.get()}) {
        Batch batch(*table);
        for (int number = unfinished; number < end; ++number) {
            // One number may have many records, so it is sought again after each deletion until
            // none is left.
            while (table->Seek(number) == kStatusFound) {
                table->Delete();
            }
        }
        batch.commit();
    }
}

// The read-only connection goes first: the written one closes the file.
ReceiptBooking::~ReceiptBooking() {
    bookedNumbers_.reset();
}

// Stops at the first item that cannot be resolved, with the reason in error; lines may then hold
// the items before it and must not be used. Nothing is written to the tables here, so a receipt
// refused at this stage needs no undoing.
bool ReceiptBooking::resolveLines(const pugi::xml_node& prodejka, std::vector<Line>& lines,
                                  std::string& error) {
    for (const pugi::xml_node& item : prodejka.children("Polozka")) {
        Line line{item};
        const std::string name = textAt(item, "Nazev");
        const std::string storeGuid = textAt(item, "Sklad/GUID");
        const auto store = numberByGuid(*stores_, "Číslo", storeGuid, storeNumbers_);
        if (!store) {
            error = "Položka \"" + name + "\": sklad " + storeGuid + " nebyl nalezen.";
            return false;
        }
        const std::string cardGuid = textAt(item, "KmKarta/GUID");
        const auto card = numberByGuid(*cards_, "Cislo", cardGuid, cardNumbers_);
        if (!card) {
            error = "Položka \"" + name + "\": kmenová karta " + cardGuid + " nebyla nalezena.";
            return false;
        }
        line.store = *store;
        line.card = *card;
        // A stock item found once stays: the run removes none (and the
        // booking of its line finds it again before it changes it).
        const auto key =
            (static_cast<std::int64_t>(line.store) << 32) | static_cast<std::uint32_t>(line.card);
        // The key has the store in the upper 32 bits and the card in the lower: store 2 and card 5
        // give 2 * 4294967296 + 5 = 8589934597. The unsigned cast keeps a negative card number
        // from spilling into the store's half.
        if (!knownStock_.contains(key) &&
            stock_->SeekKeys({line.store, line.card}) != kStatusFound) {
            error = "Položka \"" + name + "\": zásoba karty č. " + std::to_string(line.card) +
                    " ve skladu č. " + std::to_string(line.store) + " neexistuje.";
            return false;
        }
        knownStock_.insert(key);
        lines.push_back(line);
    }
    // Besides being pointless to book, a receipt without lines would leave no trace if its group
    // were cut off, and removeUnfinishedReceipts would stop its scan at that number.
    if (lines.empty()) {
        error = "Doklad neobsahuje žádnou položku.";
        return false;
    }
    return true;
}

// Books full groups as they fill and the remainder at the end, in document order. An exception
// from a group leaves this method at once; groups committed before it stay booked and are already
// in the report.
void ReceiptBooking::bookAll(const pugi::xml_node& list, ImportReport& report) {
    std::vector<pugi::xml_node> group;
    for (const pugi::xml_node& receipt : list.children("Prodejka")) {
        group.push_back(receipt);
        if (group.size() == kReceiptsPerGroup) {
            bookGroup(group, report);
            group.clear();
        }
    }
    if (!group.empty()) {
        bookGroup(group, report);
    }
}

// The group's writes wait in one batch per table file and are committed at
// its end, the documents last. A receipt that the database refuses takes the
// group back; the group is then booked again receipt by receipt, so that the
// receipts before the refused one are booked as they would be on their own.
void ReceiptBooking::bookGroup(const std::vector<pugi::xml_node>& group, ImportReport& report) {
    ImportReport booked;  // the group's entries, reported once it is committed
    bool refused = false;
    {
        Batch partners(*partners_), lines(*lines_), movements(*movements_), stock(*stock_),
            documents(*documents_);
        try {
            // The batches hold the tables' write locks: nobody else numbers
            // documents or movements until the group is committed.
            documents_->SetIndex("CDokladu");
            nextDocument_ = nextNumber(*documents_, "CDokladu");
            documents_->SetIndex("CisloDokla");
            movements_->SetIndex("CPohybu");
            nextMovement_ = nextNumber(*movements_, "CPohybu");
            groupStock_.clear();
            groupNumbers_.clear();
            // Nobody else writes documents while the group holds their lock:
            // one moment of the table serves all its number checks.
            const ReadSnapshot numbers(*bookedNumbers_);
            for (const pugi::xml_node& receipt : group) {
                book(receipt, booked);
            }
            writeGroupStock();
        } catch (const EngineError&) {
            if (group.size() == 1) {
                throw;
            }
            refused = true;
        } catch (const VariantConversionError&) {
            if (group.size() == 1) {
                throw;
            }
            refused = true;
        }
        if (!refused) {
            partners.commit();
            lines.commit();
            movements.commit();
            stock.commit();
            documents.commit();
        }
    }
    if (refused) {
        for (const pugi::xml_node& receipt : group) {
            bookGroup({receipt}, report);
        }
        return;
    }
    for (const ReportEntry& entry : booked.entries()) {
        report.add(entry.document, entry.status, entry.message);
    }
}

void ReceiptBooking::book(const pugi::xml_node& prodejka, ImportReport& report) {
    const std::string number = textAt(prodejka, "CisloDokla");
    if (number.empty()) {
        report.add(number, ReportStatus::Fatal, "Doklad nemá číslo - nebyl importován.");
        return;
    }
    if (numberTaken(number)) {
        report.add(number, ReportStatus::Warning,
                   "Doklad s tímto číslem již existuje - nebyl importován znovu.");
        return;
    }
    std::vector<Line> lines;
    std::string error;
    if (!resolveLines(prodejka, lines, error)) {
        report.add(number, ReportStatus::Fatal, error + " Doklad nebyl importován.");
        return;
    }
    std::string stored = number;
    cutToCharacters(stored, numberSize_);
    groupNumbers_.insert(std::move(stored));
    countMovements(lines);
    const Receipt receipt{prodejka, number, nextDocument_++, std::move(lines)};
    writeDocument(receipt);
    writeLines(receipt);
    writeMovements(receipt);
    report.add(number, ReportStatus::Ok, "Doklad byl importován.");
}

// Whether a document of this number is booked: a seek of the number finds
// what earlier groups committed, or a document of this group has it.
bool ReceiptBooking::numberTaken(const std::string& number) {
    return groupNumbers_.contains(number) || bookedNumbers_->Seek(number) == kStatusFound;
}

// Gives the partner's number in the address book, or 0 when the block has no usable GUID, in which
// case nothing is written. A known partner is returned as it is or updated, depending on the
// configuration; an unknown one is added.
int ReceiptBooking::partnerNumber(const pugi::xml_node& block) {
    const std::string guidText = textAt(block, "GUID");
    const auto guid = Guid::parse(guidText);
    if (!guid || guid->isNull()) {
        return 0;
    }
    // A successful Seek also makes the record current, and the reads and field changes below work
    // on it.
    const bool found = partners_->Seek(partners_->GuidKey(guidText)) == kStatusFound;
    if (found && !config_.updatePartners) {
        return partners_->Value("Cislo").toInt();
    }
    int number = 0;
    if (found) {
        number = partners_->Value("Cislo").toInt();
    } else {
        // nextNumber needs the order by Cislo, while the next call of this method seeks by GUID,
        // so the order is put back before the new record is started.
        partners_->SetIndex("Cislo");
        number = nextNumber(*partners_, "Cislo");
        partners_->SetIndex("GUID");
        partners_->Append();
        partners_->SetFieldValue("Cislo", number);
        partners_->SetGuidField("GUID", *guid);
    }
    for (const PartnerField& f : partnerFields()) {
        // An absent element leaves its field alone, so an update does not wipe what the document
        // does not mention. An element that is there but empty does overwrite the field.
        if (!hasElement(block, f.path)) {
            continue;
        }
        switch (f.kind) {
            case PartnerField::Text:
                partners_->SetFieldValue(f.field, textAt(block, f.path));
                break;
            case PartnerField::Number:
                partners_->SetFieldValue(f.field, numberAt(block, f.path));
                break;
            case PartnerField::Boolean:
                partners_->SetFieldValue(f.field, booleanAt(block, f.path));
                break;
        }
    }
    if (partners_->Post() != kStatusOk) {
        throw EngineError("Záznam adresáře nelze uložit.");
    }
    return number;
}

void ReceiptBooking::writeDocument(const Receipt& receipt) {
    const pugi::xml_node& p = receipt.element;
    const pugi::xml_node customer = p.child("DodOdb");
    const pugi::xml_node recipient = p.child("KonecPrij");
    const int cAdresy = partnerNumber(customer);
    const int konecPrij = partnerNumber(recipient);

    TBFTable& t = *documents_;
    t.Append();
    t.SetFieldValue("CDokladu", receipt.cDokladu);
    t.SetFieldValue("CisloDokla", receipt.number);
    t.SetFieldValue("Typ", "P");
    t.SetFieldValue("Datum ", dateAt(p, "Datum"));
    t.SetFieldValue("DatSkPoh", dateAt(p, "DatSkPoh"));
    for (const char* field : {"DRada", "Nadpis", "PopisX", "Popis", "ParSymbol", "Vystavil",
                              "TextPredPo", "TextZaPol"}) {
        t.SetFieldValue(field, textAt(p, field));
    }
    t.SetFieldValue("Celkem", numberAt(p, "Celkem"));
    t.SetFieldValue("Sleva", numberAt(p, "Sleva"));
    t.SetFieldValue("KPFromOdb", booleanAt(p, "KPFromOdb"));
    t.SetFieldValue("CAdresy", cAdresy);
    t.SetFieldValue("KonecPrij", konecPrij);

    t.SetFieldValue("O_NazevOb", textAt(customer, "ObchNazev"));
    t.SetFieldValue("O_UliceOb", textAt(customer, "ObchAdresa/Ulice"));
    t.SetFieldValue("O_MestoOb", textAt(customer, "ObchAdresa/Misto"));
    t.SetFieldValue("O_PscOb", textAt(customer, "ObchAdresa/PSC"));
    t.SetFieldValue("O_StatOb", textAt(customer, "ObchAdresa/Stat"));
    t.SetFieldValue("A_Nazev", textAt(customer, "FaktNazev"));
    t.SetFieldValue("A_Ulice", textAt(customer, "FaktAdresa/Ulice"));
    t.SetFieldValue("A_Mesto", textAt(customer, "FaktAdresa/Misto"));
    t.SetFieldValue("A_Psc", textAt(customer, "FaktAdresa/PSC"));
    t.SetFieldValue("A_Stat", textAt(customer, "FaktAdresa/Stat"));
    t.SetFieldValue("A_ICO", textAt(customer, "ICO"));
    t.SetFieldValue("A_DIC", textAt(customer, "DIC"));
    t.SetFieldValue("K_Nazev", textAt(recipient, "Nazev"));
    t.SetFieldValue("K_Ulice", textAt(recipient, "Adresa/Ulice"));
    t.SetFieldValue("K_Mesto", textAt(recipient, "Adresa/Misto"));
    t.SetFieldValue("K_Psc", textAt(recipient, "Adresa/PSC"));
    t.SetFieldValue("K_Stat", textAt(recipient, "Adresa/Stat"));

    // VAT summary: the two standard rates, then each further rate in the
    // next free slot 3..6.
    const pugi::xml_node vat = p.child("SouhrnDPH");
    t.SetFieldValue("Zaklad0", numberAt(vat, "Zaklad0"));
    t.SetFieldValue("Zaklad5", numberAt(vat, "Zaklad5"));
    t.SetFieldValue("Zaklad22", numberAt(vat, "Zaklad22"));
    t.SetFieldValue("DPH5", numberAt(vat, "DPH5"));
    t.SetFieldValue("DPH22", numberAt(vat, "DPH22"));
    int slot = 3;
    for (const pugi::xml_node& rate : vat.child("SeznamDalsiSazby").children("DalsiSazba")) {
        if (slot > 6) {
            break;
        }
        const std::string n = std::to_string(slot++);
        t.SetFieldValue("SazbaDPH" + n, numberAt(rate, "Sazba"));
        t.SetFieldValue("Zaklad_" + n, numberAt(rate, "Zaklad"));
        t.SetFieldValue("DPH_" + n, numberAt(rate, "DPH"));
    }
    const pugi::xml_node valuty = p.child("Valuty");
    if (currencyFields_ && valuty) {
        t.SetFieldValue("Mena", textAt(valuty, "Mena/Kod"));
        t.SetFieldValue("PocetJedn", integerAt(valuty, "Mena/Mnozstvi"));
        t.SetFieldValue("Kurs", numberAt(valuty, "Mena/Kurs"));
        t.SetFieldValue("ValutKUhr", numberAt(valuty, "Celkem"));
        const pugi::xml_node foreign = valuty.child("SouhrnDPH");
        t.SetFieldValue("ValutyZak0", numberAt(foreign, "Zaklad0"));
        t.SetFieldValue("ValutyZak1", numberAt(foreign, "Zaklad5"));
        t.SetFieldValue("ValutyZak2", numberAt(foreign, "Zaklad22"));
        t.SetFieldValue("ValutyDPH1", numberAt(foreign, "DPH5"));
        t.SetFieldValue("ValutyDPH2", numberAt(foreign, "DPH22"));
        int foreignSlot = 3;
        for (const pugi::xml_node& rate :
             foreign.child("SeznamDalsiSazby").children("DalsiSazba")) {
            if (foreignSlot > 6) {
                break;
            }
            const std::string n = std::to_string(foreignSlot++);
            t.SetFieldValue("ValutyZak" + n, numberAt(rate, "Zaklad"));
            t.SetFieldValue("ValutyDPH" + n, numberAt(rate, "DPH"));
        }
    }
    if (t.Post() != kStatusOk) {
        throw EngineError("Doklad nelze uložit.");
    }
}

// A sale takes the quantity off the stock; a return puts it back. Each
// line's movement gets the next movement number.
void ReceiptBooking::countMovements(std::vector<Line>& lines) {
    for (Line& line : lines) {
        line.quantity = numberAt(line.item, "PocetMJ");
        line.isReturn = booleanAt(line.item, "Vratka");
        const double change = line.isReturn ? std::fabs(line.quantity) : -line.quantity;
        double& onHand = stockOnHand(line.store, line.card);
        line.before = onHand;
        line.after = line.before + change;
        onHand = line.after;
        line.movement = nextMovement_++;
    }
}

void ReceiptBooking::writeLines(const Receipt& receipt) {
    const Variant date = dateAt(receipt.element, "Datum");
    const Variant stockDate = dateAt(receipt.element, "DatSkPoh");
    int position = 0;
    for (const Line& line : receipt.lines) {
        ++position;
        const pugi::xml_node& item = line.item;
        TBFTable& t = *lines_;
        auto f = [&t, this](const char* name) { return lineFields_(t, name); };
        t.Append();
        t.SetFieldValueAt(f("TypDokladu"), "S");
        t.SetFieldValueAt(f("CDokladu"), receipt.cDokladu);
        t.SetFieldValueAt(f("TypPolozky"), "K");
        t.SetFieldValueAt(f("CisloPoloz"), position);
        t.SetFieldValueAt(f("Poradi"), position);
        t.SetFieldValueAt(f("CSkladu"), line.store);
        t.SetFieldValueAt(f("CKmenKarty"), line.card);
        t.SetFieldValueAt(f("Nazev"), textAt(item, "Nazev"));
        t.SetFieldValueAt(f("MJ"), textAt(item, "KmKarta/MJ"));
        t.SetFieldValueAt(f("PocetMJ"), line.quantity);
        t.SetFieldValueAt(f("DPH"), numberAt(item, "DPH"));
        t.SetFieldValueAt(f("Datum"), date);
        t.SetFieldValueAt(f("DatSkPoh"), stockDate);
        t.SetFieldValueAt(f("CisDokl"), receipt.number);
        t.SetFieldValueAt(f("TypSkDok"), "P");
        t.SetFieldValueAt(f("PLU"), textAt(item, "KmKarta/UzivCode"));
        t.SetFieldValueAt(f("Cena"), numberAt(item, "Cena"));
        t.SetFieldValueAt(f("CenaTyp"), integerAt(item, "CenaTyp"));
        t.SetFieldValueAt(f("Sleva"), numberAt(item, "Sleva"));
        t.SetFieldValueAt(f("CenovaHlad"), textAt(item, "CenovaHlad"));
        t.SetFieldValueAt(f("Vratka"), line.isReturn);
        t.SetFieldValueAt(f("Zkratka"), textAt(item, "KmKarta/Zkrat"));
        t.SetFieldValueAt(f("Katalog"), textAt(item, "KmKarta/Katalog"));
        t.SetFieldValueAt(f("BarCode"), textAt(item, "KmKarta/BarCode"));
        if (t.Post() != kStatusOk) {
            throw EngineError("Položku dokladu nelze uložit.");
        }
    }
}

void ReceiptBooking::writeMovements(const Receipt& receipt) {
    int position = 0;
    for (const Line& line : receipt.lines) {
        ++position;
        movements_->Append();
        movements_->SetFieldValue("CSkladu", line.store);
        movements_->SetFieldValue("CKmK", line.card);
        movements_->SetFieldValue("Poradi", position);
        movements_->SetFieldValue("CPohybu", line.movement);
        movements_->SetFieldValue("SKama", line.isReturn ? "P" : "V");
        movements_->SetFieldValue("CDokladu", receipt.cDokladu);
        movements_->SetFieldValue("CPolozky", position);
        movements_->SetFieldValue("Typ", "PR");
        movements_->SetFieldValue("PocetMJ", std::fabs(line.quantity));
        movements_->SetFieldValue("ZasPred", line.before);
        movements_->SetFieldValue("ZasPo", line.after);
        if (movements_->Post() != kStatusOk) {
            throw EngineError("Skladový pohyb nelze uložit.");
        }
    }
}

// A stock item is read when the group's first line changes it; later lines
// go on from the quantity in memory.
double& ReceiptBooking::stockOnHand(int store, int card) {
    // One lookup both finds the item and makes room for it. The 0.0 is a placeholder, replaced
    // from the table straight away when the entry is new.
    const auto [pending, added] = groupStock_.try_emplace({store, card}, 0.0);
    if (added) {
        seekStock(store, card);
        pending->second = stock_->Value("Zásoba").toDouble();
    }
    return pending->second;
}

// Each stock item the group changed is written once, with the quantity its
// last line left (the group's stock is committed with its lines and movements).
void ReceiptBooking::writeGroupStock() {
    for (const auto& [item, onHand] : groupStock_) {
        // The item is sought again because the table has moved on to other items since its
        // quantity was read. An item that went from 10 to 8 and then to 5 is posted once, with 5.
        seekStock(item.first, item.second);
        stock_->SetFieldValue("Zásoba", onHand);
        if (stock_->Post() != kStatusOk) {
            throw EngineError("Zásobu nelze uložit.");
        }
    }
}

// Makes the item the current record for the read or the write that follows in the caller.
// resolveLines has already found the item once in this run, so a miss here means that it was
// removed meanwhile, and the exception takes the group back.
void ReceiptBooking::seekStock(int store, int card) {
    if (stock_->SeekKeys({store, card}) != kStatusFound) {
        throw EngineError("Zásoba zmizela během importu.");
    }
}

}  // namespace money
