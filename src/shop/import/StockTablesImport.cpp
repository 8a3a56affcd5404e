/*
 * Checks the key fields of the transfer tables and writes stores, stock items with their cards,
 * components and stock groups into the agenda. MissingTransferKeys runs before anything is
 * written, and the import functions then seek by those keys. Stores, items, cards and groups are
 * updated or appended, while the two component tables are made equal to the file, which includes
 * deleting rows. While items are written, the change against the old quantity goes to
 * QuantityChanges, from which the reconciliation documents are later made. Items and components
 * are streamed from the unpacked files, stores and groups walked in memory.
 */
#include "shop/import/StockTablesImport.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

#include "common/text/TextCase.h"
#include "shop/import/CentralFileTables.h"
#include "shop/import/Quantities.h"

namespace velorin::shop {

namespace {

using money::Variant;

// Names of one price-level family for levels 0..9.
std::vector<std::string> levelNames(const std::string& prefix, const std::string& suffix = {}) {
    // The suffix follows the level number: levelNames("Cena", "1") gives "Cena01", "Cena11" and so
    // on to "Cena91".
    std::vector<std::string> names;
    for (int n = 0; n <= 9; ++n) names.push_back(prefix + std::to_string(n) + suffix);
    return names;
}

// Stock item fields written from the transfer field of the same name.
const std::vector<std::string>& sameNamedItemFields() {
    // Built once, at the first call: ten single names and six families of ten levels, 70 names in
    // all. Each must exist both in the transfer layout and in `SKSEZZAS`.
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> all = {"Popis",   "Zkrat",  "MJ",      "UzivCode", "Katalog",
                                        "BarCode", "NakDPH", "ProdDPH", "Pozn",     "ProcSlevNe"};
        for (const auto& family :
             {levelNames("Zkratka"), levelNames("SDPH"), levelNames("Zaok"), levelNames("Mena"),
              levelNames("SpusobZao"), levelNames("Cena", "1")})
            all.insert(all.end(), family.begin(), family.end());
        return all;
    }();
    return fields;
}

// "Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis" of card types 1..7.
constexpr bool kCardTypeFlags[7][5] = {
    {false, true, false, false, false}, {false, false, false, false, false},
    {true, false, false, false, false}, {true, false, true, false, false},
    {true, true, true, false, false},   {false, true, false, false, true},
    {true, true, true, false, true},
};
// The order of these names is the column order of kCardTypeFlags; change both together.
constexpr const char* kCardTypeFlagNames[5] = {"Sada", "EvZas", "ZaCenSad", "EvDruhy", "EvVyrCis"};

// A Money field written from the transfer field at `index` of "ImpZas.dat".
struct CopiedField {
    // The index holds only for records with the layout of expZas(); a record of another table
    // would give a different field.
    std::string money;
    std::size_t index;
};

// The fields copied as they are, each with its place in the stock items'
// layout, found once rather than by name for every item.
std::vector<CopiedField> copiedFields(const std::vector<std::string>& names) {
    // An empty table is created just for its layout. The resulting indexes stay in the static
    // lists below for the life of the process.
    const MemTable layout = transfer::centralToShop::expZas().create();
    std::vector<CopiedField> fields;
    for (const std::string& name : names) fields.push_back({name, layout.fieldIndex(name)});
    return fields;
}

// Split from cardFieldsAfter because writeCard sets the card-type flags, "DesMist" and the two
// "SDPH" fields between the two lists.
const std::vector<CopiedField>& cardFieldsBefore() {
    static const std::vector<CopiedField> fields =
        copiedFields({"Cislo", "Popis", "Zkrat", "MJ", "UzivCode", "Katalog", "BarCode", "BCTyp",
                      "TypZarDoby", "ZarDoba"});
    return fields;
}
const std::vector<CopiedField>& cardFieldsAfter() {
    static const std::vector<CopiedField> fields = copiedFields(
        {"Popis1", "Pozn1", "Popis2", "Pozn2", "Popis3", "Pozn3", "Hmotnost", "Objem"});
    return fields;
}
const std::vector<CopiedField>& itemFields() {
    static const std::vector<CopiedField> fields = copiedFields(sameNamedItemFields());
    return fields;
}

void writeCard(ImportSession& session, const Record& row) {
    static const std::string kFile = "ImpZas.dat";
    for (const CopiedField& field : cardFieldsBefore())
        session.set(kTable2, field.money, session.value(row, field.index, kFile));
    const int type = row.asInteger("TypKarty");
    // Type 4 takes row 3 of the table, so "Sada" and "ZaCenSad" become true and the other three
    // false. A type outside 1..7 sets no flag, and a found card keeps the flags it has.
    if (type >= 1 && type <= 7)
        for (int f = 0; f < 5; ++f)
            session.set(kTable2, kCardTypeFlagNames[f], kCardTypeFlags[type - 1][f]);
    session.set(kTable2, "DesMist", row.asInteger("DesMist"));
    // These fields have other names in the card table than in the transfer file, so they cannot go
    // into the copied lists.
    session.set(kTable2, "SDPH Nákup", row.asFloat("NakDPH"));
    session.set(kTable2, "SDPH Prod.", row.asFloat("ProdDPH"));
    for (const CopiedField& field : cardFieldsAfter())
        session.set(kTable2, field.money, session.value(row, field.index, kFile));
}

void writeItem(ImportSession& session, const Record& row) {
    static const std::string kFile = "ImpZas.dat";
    session.set(kTable1, "Cislo", row.asInteger("Cislo"));
    session.set(kTable1, "Sklad", row.asInteger("Sklad"));
    session.set(kTable1, "Skupina", row.asInteger("Skupina"));
    session.set(kTable1, "Druh zas.", row.asString("DruhZas"));
    // Overwrites the quantity, so the caller has to read the old one before calling this.
    session.set(kTable1, "Zásoba", row.asFloat("Zasoba"));
    session.set(kTable1, "Posl.N.Cen", row.asFloat("PoslNC"));
    for (const CopiedField& field : itemFields())
        session.set(kTable1, field.money, session.value(row, field.index, kFile));
}

// A component of a set or a fee as the transfer file has it: all that
// making the Money table equal needs, a few bytes a row.
struct Component {
    // The file's rows are all held in memory at once, so the struct keeps to four 32-bit numbers
    // and a double, usually 24 bytes.
    std::int32_t card;   // CisKmK
    std::int32_t order;  // Poradi
    std::int32_t part;   // CKmKKomp
    std::int32_t store;  // CSkKomp
    double units;        // PocMJ

    // Sorting, searching and matching all compare this pair. They must go on using the same order,
    // or the binary search would miss rows.
    std::pair<std::int32_t, std::int32_t> key() const { return {card, order}; }
};

// Makes a component table (`SKSEZSAD`, `SKSZPOPL`) on the object equal to
// the transfer table, matched by card and order: a Money row takes the first
// row of the file with its key not taken yet (in the file's order), a Money
// row without one goes, and the rows left over are appended by key.
void makeComponentsEqual(ImportSession& session, std::size_t slot,
                         const std::filesystem::path& folder,
                         const transfer::TransferTable& declaration) {
    std::vector<Component> rows;
    {
        // The block ends the stream before the Money table is touched; from there on only `rows`
        // is used.
        CentralTableStream stream(folder, declaration);
        rows.reserve(stream.recordCount());
        while (stream.next()) {
            const Record row = stream.current();
            rows.push_back({row.asInteger("CisKmK"), row.asInteger("Poradi"),
                            row.asInteger("CKmKKomp"), row.asInteger("CSkKomp"),
                            row.asFloat("PocMJ")});
        }
    }
    // Must be stable: rows with equal keys keep the order of the file, and that order decides
    // which Money row gets which of them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Component& a, const Component& b) { return a.key() < b.key(); });
    // taken[i] at the first row of a key: how many rows of the key are used.
    std::vector<std::uint32_t> taken(rows.size(), 0);
    // Leaves the key fields alone, so a row rewritten during the scan keeps its key. For an
    // appended row the caller sets the key first.
    const auto writeRow = [&](const Component& row) {
        session.set(slot, "CKmKKomp", row.part);
        session.set(slot, "CSkKomp", row.store);
        session.set(slot, "PocMJ", row.units);
        session.post(slot);
    };
    money::TBFTable& table = session[slot];
    session.beginBatch(slot);
    if (table.RecordCount() > 0) {
        int status = table.First();
        // Suppose the file has A and B with key (5,1) and C with (7,1), and Money has three rows
        // (5,1) and one (6,1). The first two take A and B. The third finds index 2, which is C
        // with another key, and is deleted. For (6,1) the search also stops at C, so that row is
        // deleted too. C is appended later.
        while (status == money::kStatusOk) {
            const Component wanted{table.Value("CisKmK").toInt(), table.Value("Poradi").toInt(), 0,
                                   0, 0};
            const auto first = std::lower_bound(
                rows.begin(), rows.end(), wanted,
                [](const Component& a, const Component& b) { return a.key() < b.key(); });
            const std::size_t start = static_cast<std::size_t>(first - rows.begin());
            // When the search ends past the last row, `taken` has no entry at `start` and must not
            // be read. This also covers a file without rows.
            const std::size_t i = start + (first != rows.end() ? taken[start] : 0);
            // The first key test asks whether the file has the key at all, the second whether a
            // row of it is still free. Without the second, a surplus Money row would take a row of
            // the next key.
            if (first != rows.end() && first->key() == wanted.key() && i < rows.size() &&
                rows[i].key() == wanted.key()) {
                // Counted at the first row of the key, where the next search for the same key
                // lands again.
                ++taken[start];
                writeRow(rows[i]);
                status = table.Next();
            } else {
                // No Next() here: the loop goes on with the status of Delete() and reads the
                // record that is then current. A further step would skip a row.
                status = table.Delete();
            }
        }
    }
    // Walks the sorted rows one key at a time; `end` is the first row of the next key.
    for (std::size_t start = 0; start < rows.size();) {
        std::size_t end = start;
        while (end < rows.size() && rows[end].key() == rows[start].key()) ++end;
        // Money rows took a key's rows from the front, so the free ones start after them. With
        // three rows and taken[start] at 2, only the third is appended.
        for (std::size_t i = start + taken[start]; i < end; ++i) {
            table.Append();
            session.set(slot, "CisKmK", rows[i].card);
            session.set(slot, "Poradi", rows[i].order);
            writeRow(rows[i]);
        }
        start = end;
    }
    session.commit(slot);
}

// Failed, with the message naming the table file, when `row` (record
// `number` of its table) lacks one of its key fields.
OutcomeText missingKey(const Record& row, std::size_t number, const std::string& file,
                       std::initializer_list<const char*> keys) {
    // A null and an empty text both count as missing. The message names the first such field in
    // the order of `keys`.
    for (const char* key : keys)
        if (row.isNull(key) || row.asString(key).empty())
            return OutcomeText::failure("Přenosový soubor obsahuje v tabulce " + file +
                                        " na řádku " + std::to_string(number) +
                                        " záznam bez hodnoty pole " + key +
                                        ". Import nelze provést.");
    return OutcomeText::done();
}

}  // namespace

OutcomeText MissingTransferKeys(const std::filesystem::path& folder,
                                const transfer::CentralToShopTables& tables) {
    using namespace transfer::centralToShop;
    const auto check = [&](const MemTable& table, const transfer::TransferTable& declaration,
                           std::initializer_list<const char*> keys) -> OutcomeText {
        // A streamed table is read from its file in `folder`, and `table` is not looked at. The
        // other tables are checked in memory.
        if (IsStreamedTable(declaration)) {
            CentralTableStream stream(folder, declaration);
            while (stream.next())
                if (OutcomeText problem =
                        missingKey(stream.current(), stream.number(), declaration.fileName, keys);
                    failed(problem))
                    return problem;
            return OutcomeText::done();
        }
        // Incremented before each use, so the first record is reported as row 1.
        std::size_t number = 0;
        for (const Record& row : table.records())
            if (OutcomeText problem = missingKey(row, ++number, declaration.fileName, keys);
                failed(problem))
                return problem;
        return OutcomeText::done();
    };
    // `order` and `keys` are read side by side, so entry i of one belongs to entry i of the other.
    // The sequence also decides which problem is reported when several tables have one.
    const std::pair<const MemTable*, const transfer::TransferTable*> order[] = {
        {&tables.mtExpSkl, &expSkl()},     {&tables.mtExpZas, &expZas()},
        {&tables.mtExpSady, &expSady()},   {&tables.mtExpPopl, &expPopl()},
        {&tables.mtExpSkup, &expSkup()},   {&tables.mtExpHlad, &expHlad()},
        {&tables.mtExpPla2, &expPla2()},   {&tables.mtExpPla3, &expPla3()},
        {&tables.mtExpASkup, &expASkup()}, {&tables.mtExpAdr, &expAdr()}};
    const std::initializer_list<const char*> keys[] = {{"IDSkladu"},
                                                       {"Cislo", "Sklad"},
                                                       {"CisKmK", "Poradi"},
                                                       {"CisKmK", "Poradi"},
                                                       {"Cislo", "Sklad"},
                                                       {"Zkrat"},
                                                       {"Kod"},
                                                       {"Kod", "Datum", "Typ"},
                                                       {"Skupina"},
                                                       {"GUID"}};
    for (std::size_t i = 0; i < std::size(order); ++i)
        if (OutcomeText problem = check(*order[i].first, *order[i].second, keys[i]);
            failed(problem))
            return problem;
    return OutcomeText::done();
}

void ImportStores(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                  int slaveNumber, ImportSession& session) {
    session.status(kStatusStores);
    if (tables.mtExpSkl.isEmpty())
        return;
    // Opens the slot without closing it, before or after; StockImport::Run calls closeAll on both
    // sides of this function.
    money::TBFTable& stores = session.open(kTable1, options.agendaFolder, "SKSEZSKL");
    session.setIndex(kTable1, "Číslo");
    constexpr const char* kFile = "ImpSkl.dat";
    for (const Record& row : tables.mtExpSkl.records()) {
        if (stores.Seek(row.asInteger("IDSkladu")) != money::kStatusFound)
            stores.Append();
        session.set(kTable1, "Číslo", row.asInteger("IDSkladu"));
        session.set(kTable1, "Název", row.asString("Nazev"));
        session.set(kTable1, "KodSkladu", row.asString("KodSkladu"));
        // The file-wide setting can only widen: when it is on, "Minus" and "Neupoz" are true for
        // each imported store, and when it is off the store's own values apply.
        const bool negative = options.file.storesMayGoNegative;
        session.set(kTable1, "Minus", negative || row.asBoolean("Minus"));
        session.set(kTable1, "Neupoz", negative || row.asBoolean("Neupoz"));
        session.set(kTable1, "Výběr cen", row.asString("VyberCen"));
        session.set(kTable1, "Výběr dod.", row.asString("VyberDod"));
        session.set(kTable1, "Způsob", row.asString("Zpusob"));
        session.set(kTable1, "ProdCenyD", row.asBoolean("ProdCenyD"));
        session.set(kTable1, "Prepocet", row.asString("Prepocet"));
        session.set(kTable1, "TypSkladu", row.asBoolean("TypSkladu"));
        session.set(kTable1, "ProdejCeni", row.asBoolean("ProdejCeni"));
        session.set(kTable1, "PlatnoOd", session.value(row, "PlatnoOd", kFile));
        session.set(kTable1, "PlatnoDo", session.value(row, "PlatnoDo", kFile));
        session.set(kTable1, "Slave", slaveNumber);
        session.set(kTable1, "SlaveMask", 0);
        session.post(kTable1);
    }
}

void ImportStockItems(const StockImportOptions& options, QuantityChanges& changes,
                      ImportSession& session) {
    session.status(kStatusStock);
    money::TBFTable& items = session.open(kTable1, options.agendaFolder, "SKSEZZAS");
    session.setIndex(kTable1, "Sklad+Cislo");
    money::TBFTable& cards = session.open(kTable2, options.agendaFolder, "SKKMKART");
    session.setIndex(kTable2, "Cislo");
    // These two tables are only opened and indexed here. makeComponentsEqual reaches them by slot
    // number at the end of the function.
    session.open(kTable3, options.agendaFolder, "SKSEZSAD");
    session.setIndex(kTable3, "CisKmK");
    session.open(kTable4, options.agendaFolder, "SKSZPOPL");
    session.setIndex(kTable4, "CisKmK");

    CentralTableStream stock(options.tempFolder, transfer::centralToShop::expZas());
    const int count = static_cast<int>(stock.recordCount());
    session.progress(0, count);
    // Only the items depend on the count. The component tables are processed below in any case,
    // and a component file without rows empties its Money table.
    if (count > 0) {
        session.beginBatch(kTable1);
        session.beginBatch(kTable2);
        for (int row = 0; stock.next(); ++row) {
            const Record item = stock.current();
            const int card = item.asInteger("Cislo");
            const int store = item.asInteger("Sklad");
            // Card and item are separate records: the card is sought by its number alone, the item
            // by store and card. A card kept in two stores is therefore written once for each of
            // its rows.
            if (cards.Seek(card) != money::kStatusFound)
                cards.Append();
            writeCard(session, item);
            session.post(kTable2);

            // The old quantity has to be read before writeItem replaces it. A new item starts from
            // 0, so its whole quantity counts as a rise.
            double previous = 0;
            if (items.SeekKeys({Variant(store), Variant(card)}) == money::kStatusFound)
                previous = items.Value("Zásoba").toDouble();
            else
                items.Append();
            writeItem(session, item);
            session.post(kTable1);
            ++session.counts().items;

            // Going from 12.5 to 10 gives -2.5, a fall. Rounding keeps tiny floating-point
            // remainders from being booked, and a difference of 0 must not reach add().
            const double difference = RoundedQuantity(item.asFloat("Zasoba") - previous);
            if (difference != 0)
                changes.add(item, difference);
            session.step(row);
        }
        // Both batches are committed before the component tables open batches of their own.
        session.commit(kTable1);
        session.commit(kTable2);
    }
    makeComponentsEqual(session, kTable3, options.tempFolder, transfer::centralToShop::expSady());
    makeComponentsEqual(session, kTable4, options.tempFolder, transfer::centralToShop::expPopl());
}

void ImportStockGroups(const StockImportOptions& options, transfer::CentralToShopTables& tables,
                       ImportSession& session) {
    if (tables.mtExpSkup.isEmpty())
        return;
    money::TBFTable& groups = session.open(kTable1, options.agendaFolder, "SKSEZSKP");
    // Not every agenda's table need have "CisloSkup", and setting a field the table lacks would
    // end the import. The names are therefore searched once, regardless of case, before the rows
    // are written.
    bool hasGroupNumber = false;
    for (int i = 0; i < groups.FieldCount(); ++i)
        hasGroupNumber = hasGroupNumber || velorin::upperCase(groups.FieldName(i)) == "CISLOSKUP";
    session.setIndex(kTable1, "Sklad+Číslo");
    for (const Record& row : tables.mtExpSkup.records()) {
        // A group number is unique only within its store, so both are sought, in the order of the
        // index "Sklad+Číslo".
        if (groups.SeekKeys({Variant(row.asInteger("Sklad")), Variant(row.asInteger("Cislo"))}) !=
            money::kStatusFound)
            groups.Append();
        session.set(kTable1, "Číslo", row.asInteger("Cislo"));
        session.set(kTable1, "Sklad", row.asInteger("Sklad"));
        session.set(kTable1, "MasterSkup", row.asInteger("MasterSkup"));
        session.set(kTable1, "Název", row.asString("Nazev"));
        session.set(kTable1, "Zkratka", row.asString("Zkratka"));
        if (hasGroupNumber)
            session.set(kTable1, "CisloSkup", row.asInteger("CisloSkup"));
        session.post(kTable1);
    }
}

}  // namespace velorin::shop
