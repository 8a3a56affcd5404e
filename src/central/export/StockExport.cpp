// The stock export over the engine's table objects. A run is one object that
// keeps the card's choices and the exported stores; any failure ends it by
// closing all Money tables and returning -1.
#include "central/export/StockExport.h"

#include <array>
#include <exception>
#include <filesystem>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "accounting/Guid.h"
#include "accounting/ReadSnapshot.h"
#include "accounting/TBFTable.h"
#include "central/export/StockCardType.h"
#include "common/context/ScopedTable.h"
#include "common/platform/NewGuid.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "common/transfer/MoneyFieldCopy.h"
#include "common/transfer/StreamedTable.h"

namespace velorin::central {

namespace {

using money::TBFTable;
using money::Variant;
using transfer::CopyFields;
using transfer::FieldCopies;
using transfer::MapFields;
using transfer::SameNamedFields;

// Slots of the run's Money tables. Steps share the first slot one after another, which works
// because each ScopedTable is closed before the next one opens there. StockItems needs the second
// slot to keep the stock cards open beside the items.
constexpr std::size_t kFirstTable = 0;
constexpr std::size_t kSecondTable = 1;
// Long walks let the windows react every this many records.
constexpr int kEventStep = 10;

// Ends a run whose failure has been reported already (or needs no message).
struct RunFailed {};

// Names of the ten price-level fields of one family, built once.
std::array<std::string, 10> levelNames(const std::string& prefix, const std::string& suffix = {}) {
    // The digit stands between prefix and suffix: "Cena" with "1" gives "Cena01", "Cena11" up to
    // "Cena91", while "Zkratka" gives "Zkratka0" to "Zkratka9".
    std::array<std::string, 10> names;
    for (int n = 0; n <= 9; ++n)
        names[static_cast<std::size_t>(n)] = prefix + std::to_string(n) + suffix;
    return names;
}

const std::array<std::string, 10> kZkratka = levelNames("Zkratka");
const std::array<std::string, 10> kSDPH = levelNames("SDPH");
const std::array<std::string, 10> kZaok = levelNames("Zaok");
const std::array<std::string, 10> kMena = levelNames("Mena");
const std::array<std::string, 10> kSpusobZao = levelNames("SpusobZao");
const std::array<std::string, 10> kCena = levelNames("Cena", "1");

// Stock item fields: transfer name -> `SKSEZZAS` name.
std::vector<std::pair<std::string, std::string>> stockItemFieldPairs() {
    // Fifteen single fields and six families of ten levels make 75 pairs. The right-hand names
    // must match the Money table exactly, accents, blanks and full stops included ("Zásoba", "Druh
    // zas.").
    std::vector<std::pair<std::string, std::string>> pairs = {
        {"Cislo", "Cislo"},       {"Sklad", "Sklad"},     {"Popis", "Popis"},
        {"Skupina", "Skupina"},   {"Zkrat", "Zkrat"},     {"MJ", "MJ"},
        {"UzivCode", "UzivCode"}, {"Katalog", "Katalog"}, {"BarCode", "BarCode"},
        {"DruhZas", "Druh zas."}, {"NakDPH", "NakDPH"},   {"ProdDPH", "ProdDPH"},
        {"Zasoba", "Zásoba"},     {"Pozn", "Pozn"},       {"ProcSlevNe", "ProcSlevNe"},
    };
    // Level 0 is among the copied names, so StockItems may replace its values only after this copy
    // has been made.
    for (const auto* family : {&kZkratka, &kSDPH, &kZaok, &kMena, &kSpusobZao, &kCena})
        for (const std::string& name : *family) pairs.emplace_back(name, name);
    return pairs;
}

// Fields of the item's stock card (`SKKMKART`), same names on both sides.
std::vector<std::pair<std::string, std::string>> stockCardFieldPairs() {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (const char* name : {"BCTyp", "TypZarDoby", "ZarDoba", "DesMist", "Popis1", "Pozn1",
                             "Popis2", "Pozn2", "Popis3", "Pozn3", "Hmotnost", "Objem"})
        pairs.emplace_back(name, name);
    return pairs;
}

// Carries one export through its steps. It holds references to what the caller passes, so those
// objects must outlive it, and it keeps what earlier steps found for later ones: Stores fills
// exportedStores_, and StockItems sets the group filter that StockGroups uses again.
class ExportRun {
  public:
    ExportRun(const CentralContext& context, const Record& card, const MemTable& storeFilter,
              const ExportOptions& options, CentralToShopTables& tables, MoneyTableSet& moneyTables,
              Reporter& reporter)
        : context_(context),
          card_(card),
          storeFilter_(storeFilter),
          options_(options),
          tables_(tables),
          money_(moneyTables),
          reporter_(reporter),
          ui_(reporter.ui()) {}

    // Runs the steps in a fixed order: Stores has to come first and StockItems before StockGroups.
    // A RunFailed ends the run without another message, while any standard exception is reported
    // here with the table opened last. A failure does not empty the output tables, so after Failed
    // they may hold part of an export.
    Outcome run() {
        // Every step opens what it reads through a ScopedTable, closed when the
        // step ends, also on a failure; the caller's objects start closed.
        money_.closeAll();
        // The list is handed to every Output as it finishes, so entries from an earlier run must
        // be gone before the first step.
        tables_.written.clear();
        try {
            Stores();
            StockItems();
            SetsAndFees();
            StockGroups();
            PaymentMeans();
            AddressBook();
            PriceLevels();
        } catch (const RunFailed&) {
            return Outcome::Failed;
        } catch (const std::exception& error) {
            // An engine call refused (a field missing from the table, a value
            // that does not convert): the agenda is not what the export reads.
            reporter_.ReportError("Nastala chyba při čtení databáze " + currentTable_ + ".DAT\r" +
                                  error.what());
            return Outcome::Failed;
        }
        return Outcome::Done;
    }

  private:
    // Folder and table name are joined as they stand, so agendaFolder has to end with its
    // separator. The ".DAT" appears in messages and is not part of the path that is opened.
    std::string tablePath(const std::string& table) const { return context_.agendaFolder + table; }

    // Reports first and throws afterwards, because run() adds no text to a RunFailed. Being
    // noreturn, it lets callers go straight on after a failed check without a return of their own.
    [[noreturn]] void fail(const std::string& message,
                           MessageBoxType type = MessageBoxType::Error) {
        reporter_.ReportError(message, type);
        throw RunFailed{};
    }

    // currentTable_ is set before the attempt, so both the message here and a later one from run()
    // name this table. The returned reference belongs to `slot` and must not be used after the
    // slot's scope ends.
    TBFTable& open(ScopedTable& slot, const std::string& table) {
        currentTable_ = tablePath(table);
        if (slot.open(currentTable_) != money::kStatusOk)
            fail("Nastala chyba při otevírání databáze " + currentTable_ + ".DAT");
        return *slot;
    }

    void setIndex(TBFTable& opened, const std::string& table, const std::string& expression) {
        if (opened.SetIndex(expression) != money::kStatusOk)
            fail("Nastala chyba při nastavení indexu v " + tablePath(table) + ".DAT");
    }

    // One big table of the run: whole in memory, or into its file in the
    // temporary folder as it is read when the run streams; a file that
    // cannot be written ends the run with its path.
    class Output {
      public:
        // Without streaming the folder stays empty and the path is the bare file name. The table
        // sits in an optional so that it can be built inside guard(), after run_ is set; a file
        // that cannot be created is then reported like a failed write.
        Output(ExportRun& run, MemTable& table, const transfer::TransferTable& declaration)
            : run_(run) {
            const std::filesystem::path folder =
                run_.tables_.stream ? std::filesystem::path(run_.context_.tempFolder)
                                    : std::filesystem::path();
            guard(folder / declaration.fileName,
                  [&] { table_.emplace(table, declaration, folder); });
        }

        MemTable& table() { return table_->table(); }
        // To be called after each post() of a record and before the next append(), so that a
        // streaming run can pass the record on to its file.
        void posted() {
            guard(table_->path(), [&] { table_->posted(); });
        }
        // Ends the table and hands over the run's list of written files. The steps call it after
        // their last record, also when there was none; a step that throws never reaches it.
        void finish() {
            guard(table_->path(), [&] { table_->finish(run_.tables_.written); });
        }

      private:
        // Turns a TableFileError of the wrapped step into a reported failure that names the output
        // file. Other exceptions pass through unchanged to run().
        template <typename Step>
        void guard(const std::filesystem::path& path, Step step) {
            try {
                step();
            } catch (const TableFileError&) {
                run_.fail("Nastala chyba při ukládání souboru\r" + path.string());
            }
        }

        ExportRun& run_;
        std::optional<transfer::StreamedTable> table_;
    };

    // Redraws with the remembered position and maximum, so a new text leaves the bar where the
    // previous step put it until progress() is called.
    void status(const std::string& text) {
        status_ = text;
        ui_.setProgress(status_, position_, maximum_);
    }
    void progress(int position, int maximum) {
        position_ = position;
        maximum_ = maximum;
        ui_.setProgress(status_, position_, maximum_);
    }
    // Every tenth record of a long walk: let the windows react, move the bar
    // and stop when "Přerušit" was pressed.
    void step(int count) {
        // Zero passes this test too, so an abort is seen before the first record and then at
        // records 10, 20 and so on. Up to nine more records may be handled after the button was
        // pressed.
        if (count % kEventStep != 0)
            return;
        ui_.processEvents();
        progress(count, maximum_);
        if (reporter_.abortFlag())
            throw RunFailed{};
    }

    // Group 12 of store 3 is sought as ";12$3;". The semicolons on both sides keep group 2 from
    // matching inside "12$3". StockItems puts the leading one before the card's text, so the last
    // entry of that text needs its own closing semicolon to be found.
    bool inGroupFilter(int group, int store) const {
        // Built by appending: GCC 12 warns wrongly about `";" + std::string`.
        std::string key(1, ';');
        key += std::to_string(group);
        key += '$';
        key += std::to_string(store);
        key += ';';
        return groupFilterText_.find(key) != std::string::npos;
    }

    void Stores() {
        // The filter's numbers go into a set, so a store listed twice is exported once.
        std::unordered_set<int> wanted;
        for (const Record& store : storeFilter_.records()) wanted.insert(store.asInteger("Cislo"));
        if (wanted.empty())
            fail("Nebyl zadán žádný sklad pro export!", MessageBoxType::Warning);

        MemTable& out = tables_.mtExpSkl;
        out.emptyTable();
        const FieldCopies copies = MapFields(out, {{"IDSkladu", "Číslo"},
                                                   {"Nazev", "Název"},
                                                   {"KodSkladu", "KodSkladu"},
                                                   {"Minus", "Minus"},
                                                   {"Neupoz", "Neupoz"},
                                                   {"VyberCen", "Výběr cen"},
                                                   {"VyberDod", "Výběr dod."},
                                                   {"Zpusob", "Způsob"},
                                                   {"ProdCenyD", "ProdCenyD"},
                                                   {"Prepocet", "Prepocet"},
                                                   {"TypSkladu", "TypSkladu"},
                                                   {"ProdejCeni", "ProdejCeni"},
                                                   {"PlatnoOd", "PlatnoOd"},
                                                   {"PlatnoDo", "PlatnoDo"},
                                                   {"Slave", "Slave"},
                                                   {"SlaveMask", "SlaveMask"}});
        ScopedTable storeTable(money_, kFirstTable);
        TBFTable& stores = open(storeTable, "SKSEZSKL");
        for (int st = stores.First(); st == money::kStatusOk; st = stores.Next()) {
            const int number = stores.Value("Číslo").toInt();
            if (!wanted.count(number))
                continue;
            out.append();
            CopyFields(stores, out, copies);
            out.post();
            // Only stores really found in the table are noted. A filter number without a store
            // record adds nothing here, and StockItems and StockGroups then pass over records that
            // carry it.
            exportedStores_.insert(number);
        }
    }

    // The level n (1..9) whose price the basic price takes, or 0: the item
    // lists levels until the first empty code; a level with a currency is
    // never copied.
    int copiedLevel(TBFTable& items) const {
        // Level 0 is the target, so the search starts at 1. With the codes "A", "VO" and
        // levelCode_ "VO" the result is 2 if Mena2 is blank and 0 if it holds a currency. The
        // first match decides, and a code behind a gap, as in "A", "", "VO", is not reached.
        for (std::size_t n = 1; n <= 9; ++n) {
            const std::string code = trim(items.Value(kZkratka[n]).toString());
            if (code.empty())
                return 0;
            if (upperCase(code) == levelCode_)
                return trim(items.Value(kMena[n]).toString()).empty() ? static_cast<int>(n) : 0;
        }
        return 0;
    }

    // The item's stock card is missing: log the question, and skip the item
    // (automatic mode or "Ano") or end the export ("Ne").
    void MissingStockCard(TBFTable& items) {
        const std::string text = "K zásobě č. " + items.Value("Cislo").toString() + " \"" +
                                 items.Value("Popis").toString() +
                                 "\" nebyla nalezena kmenová karta. Chcete přesto pokračovat dále?"
                                 "\r\rPozn.: pokud zvolíte Ano, zmíněná karta nebude zahrnuta do "
                                 "exportu.";
        reporter_.WriteLog(text, false, LogKind::Information);
        // Set before the answer is known, so a run that goes on and ends as Done still carries the
        // error flag.
        reporter_.setErrorFlag(true);
        if (context_.automaticMode) {
            reporter_.WriteLog("Automatická odpověď: ANO");
            return;
        }
        // Thrown directly instead of through fail(): the question is in the log already and the
        // user chose to stop. A normal return means that the caller skips the item.
        if (!ui_.askYesNo(text, MessageBoxType::Warning))
            throw RunFailed{};
    }

    // Walks all stock items and drops those not wanted, with the tests on the item itself (store,
    // group, change date) before the seek for its stock card. What remains is one output record
    // merged from item and card, with a few fields set by hand afterwards.
    void StockItems() {
        status(kStatusStockItems);
        const bool lastPurchasePrice = card_.asBoolean("ExpPoslNC");
        // Stored trimmed and in upper case, because copiedLevel brings each item's code to that
        // form before comparing.
        levelCode_ = upperCase(trim(card_.asString("CenHlad")));
        // A blank level code switches the copying off, and level 0 keeps the item's own values.
        const bool copyLevel = card_.asBoolean("KopieCH") && !levelCode_.empty();
        groupFilter_ = card_.asBoolean("CheckSkup");
        groupFilterText_.assign(1, ';');
        groupFilterText_ += card_.asString("FiltrSkup");
        // Times of day are cut off on both sides, so an item changed on the very day of the limit
        // still travels. A limit of 45000.6 becomes 45000: day 45000 is kept and day 44999 is
        // skipped.
        const double changedSince = DateNumbers::datePart(options_.changedSince);

        Output output(*this, tables_.mtExpZas, transfer::centralToShop::expZas());
        MemTable& out = output.table();
        const FieldCopies itemCopies = MapFields(out, stockItemFieldPairs());
        const FieldCopies cardCopies = MapFields(out, stockCardFieldPairs());
        // These positions are looked up once, because the fields are written again for every
        // exported item.
        const std::size_t zasoba = out.fieldIndex("Zasoba");
        const std::size_t typKarty = out.fieldIndex("TypKarty");
        const std::size_t rozdilZas = out.fieldIndex("RozdilZas");
        const std::size_t poslNC = out.fieldIndex("PoslNC");
        const std::size_t sdph0 = out.fieldIndex("SDPH0");
        const std::size_t zaok0 = out.fieldIndex("Zaok0");
        const std::size_t spusobZao0 = out.fieldIndex("SpusobZao0");
        const std::size_t cena01 = out.fieldIndex("Cena01");

        ScopedTable itemTable(money_, kFirstTable);
        ScopedTable cardTable(money_, kSecondTable);
        TBFTable& items = open(itemTable, "SKSEZZAS");
        TBFTable& cards = open(cardTable, "SKKMKART");
        setIndex(cards, "SKKMKART", "Cislo");
        // Items and cards from one moment each, and a seek per item without
        // starting a read each time.
        const money::ReadSnapshot itemsSnapshot(items);
        // Both snapshots are declared after the ScopedTables and are therefore released before the
        // tables close. Keep this order.
        const money::ReadSnapshot cardsSnapshot(cards);
        // Opening the cards left their name in currentTable_; errors during the walk are to name
        // the item table.
        currentTable_ = tablePath("SKSEZZAS");
        progress(0, items.RecordCount());

        int count = 0;
        // The count grows in the loop header, so skipped items count as well and the bar follows
        // the records read, not those exported.
        for (int st = items.First(); st == money::kStatusOk; st = items.Next(), ++count) {
            step(count);
            const int store = items.Value("Sklad").toInt();
            if (!exportedStores_.count(store))
                continue;
            if (groupFilter_ && !inGroupFilter(items.Value("Skupina").toInt(), store))
                continue;
            if (options_.changesOnly) {
                // Unchanged items are skipped before the stock card is sought.
                const money::DayNumber changed = items.Value("DatPor").toDayNumber();
                // An item without a change date cannot be shown to have changed, so an export of
                // changes leaves it out.
                if (changed.value == 0)
                    continue;
                if (DateNumbers::datePart(DateNumbers::fromMoneyDay(changed)) < changedSince)
                    continue;
            }
            // Relies on the "Cislo" index set above. A successful seek makes the card the current
            // record, from which the flags and the card fields below are read.
            if (cards.Seek(items.Value("Cislo")) != money::kStatusFound) {
                MissingStockCard(items);
                continue;
            }
            // The braces fill StockCardFlags by position, so the five values must stay in the
            // order of its members. With Sada and ZaCenSad alone set the type is 4 and the item
            // travels with zero stock. An unknown combination gives -1, which is not skipped and
            // is written as TypKarty.
            const int type =
                StockCardType({cards.Value("Sada").toBool(), cards.Value("EvZas").toBool(),
                               cards.Value("ZaCenSad").toBool(), cards.Value("EvDruhy").toBool(),
                               cards.Value("EvVyrCis").toBool()});
            if (IsCardTypeSkipped(type))
                continue;

            out.append();
            CopyFields(items, out, itemCopies);
            CopyFields(cards, out, cardCopies);
            // Has to follow the copies, which have just written the item's real quantity into the
            // same field.
            if (IsCardTypeWithoutStock(type))
                out.field(zasoba) = 0.0;
            out.field(typKarty) = type;
            out.field(rozdilZas) = 0.0;
            // Unless the card asks for the last purchase price, the field is 0, so the shop cannot
            // tell a withheld price from a price of zero.
            out.field(poslNC) = lastPurchasePrice ? items.Value("Posl.N.Cen").toDouble() : 0.0;
            if (copyLevel) {
                // For level 2, SDPH2, Zaok2, SpusobZao2 and Cena21 replace the values of level 0.
                // Zkratka0 and Mena0 stay as copied from the item, and so does level 2 itself.
                if (const int n = copiedLevel(items); n > 0) {
                    const auto level = static_cast<std::size_t>(n);
                    out.field(sdph0) = items.Value(kSDPH[level]).toBool();
                    out.field(zaok0) = items.Value(kZaok[level]).toString();
                    out.field(spusobZao0) = items.Value(kSpusobZao[level]).toString();
                    out.field(cena01) = items.Value(kCena[level]).toDouble();
                }
            }
            out.post();
            output.posted();
        }
        output.finish();
    }

    // Every record of a composition table, in the order of "CisKmK+Poradi".
    void Compositions(const std::string& table, MemTable& target,
                      const transfer::TransferTable& declaration) {
        // Created before the source is opened, and finished even when the source is empty, so an
        // empty composition table goes the same way as a full one. No store, group or date filter
        // applies here: the compositions of items left out of the export travel too.
        Output output(*this, target, declaration);
        MemTable& out = output.table();
        const FieldCopies copies = SameNamedFields(out);
        ScopedTable sourceTable(money_, kFirstTable);
        TBFTable& source = open(sourceTable, table);
        setIndex(source, table, "CisKmK+Poradi");
        if (source.RecordCount() > 0) {
            for (int st = source.First(); st == money::kStatusOk; st = source.Next()) {
                out.append();
                CopyFields(source, out, copies);
                out.post();
                output.posted();
            }
        }
        output.finish();
    }

    // Compositions has no abort check of its own, so one is made before each table. The events are
    // processed between them so that a press of the button during the first table is noticed.
    void SetsAndFees() {
        if (reporter_.abortFlag())
            throw RunFailed{};
        Compositions("SKSEZSAD", tables_.mtExpSady, transfer::centralToShop::expSady());
        ui_.processEvents();
        if (reporter_.abortFlag())
            throw RunFailed{};
        Compositions("SKSZPOPL", tables_.mtExpPopl, transfer::centralToShop::expPopl());
    }

    void StockGroups() {
        MemTable& out = tables_.mtExpSkup;
        out.emptyTable();
        ScopedTable groupTable(money_, kFirstTable);
        TBFTable& groups = open(groupTable, "SKSEZSKP");
        // Older agendas have no `CisloSkup`; their groups travel without it.
        bool hasGroupNumber = false;
        // The field is looked for by name first, because reading a field that the table lacks
        // would end the run.
        for (int i = 0; i < groups.FieldCount(); ++i)
            if (upperCase(groups.FieldName(i)) == "CISLOSKUP")
                hasGroupNumber = true;
        std::vector<std::pair<std::string, std::string>> pairs = {{"Cislo", "Číslo"},
                                                                  {"Sklad", "Sklad"},
                                                                  {"MasterSkup", "MasterSkup"},
                                                                  {"Nazev", "Název"},
                                                                  {"Zkratka", "Zkratka"}};
        if (hasGroupNumber)
            pairs.emplace_back("CisloSkup", "CisloSkup");
        const FieldCopies copies = MapFields(out, pairs);
        if (groups.RecordCount() > 0) {
            for (int st = groups.First(); st == money::kStatusOk; st = groups.Next()) {
                const int store = groups.Value("Sklad").toInt();
                if (!exportedStores_.count(store))
                    continue;
                // The same test as for the items, but the group's number is in "Číslo" here and in
                // "Skupina" there. Items and groups are thus narrowed by the same pairs of group
                // and store.
                if (groupFilter_ && !inGroupFilter(groups.Value("Číslo").toInt(), store))
                    continue;
                out.append();
                CopyFields(groups, out, copies);
                out.post();
            }
        }
        progress(maximum_, maximum_);
    }

    // Copies all payment means and then, for each code among them, its exchange rates of type "P".
    // Rates of a code that is not among the means are not exported.
    void PaymentMeans() {
        status(kStatusPaymentMeans);
        MemTable& means = tables_.mtExpPla2;
        MemTable& rates = tables_.mtExpPla3;
        means.emptyTable();
        rates.emptyTable();
        const FieldCopies meansCopies = MapFields(means, {{"Kod", "Kod"},
                                                          {"TypMJ", "TypMJ"},
                                                          {"Popis", "Popis"},
                                                          {"Mnozstvi", "Mnozstvi"},
                                                          {"Velicina", "Velicina"},
                                                          {"Vystavitel", "Vystavitel"},
                                                          {"VarSymb", "VarSymb"},
                                                          {"TypPlatid", "TypPlatid"},
                                                          {"HotKey", "Hotkey"}});
        const FieldCopies rateCopies = SameNamedFields(rates);

        {
            // The block closes this table before the rates are opened in the same slot.
            ScopedTable meansTable(money_, kFirstTable);
            TBFTable& source = open(meansTable, "SZMJ");
            if (source.RecordCount() > 0) {
                for (int st = source.First(); st == money::kStatusOk; st = source.Next()) {
                    means.append();
                    CopyFields(source, means, meansCopies);
                    means.post();
                }
            }
        }
        // The rates are sought by the codes of the means, so without means there is nothing to
        // seek; the rates were emptied above.
        if (means.isEmpty())
            return;

        ScopedTable ratesTable(money_, kFirstTable);
        TBFTable& rateTable = open(ratesTable, "MENYOBD");
        setIndex(rateTable, "MENYOBD", "Kod+Datum");
        for (const Record& mean : means.records()) {
            const std::string code = mean.asString("Kod");
            if (rateTable.Seek(Variant(code)) != money::kStatusFound)
                continue;
            // The index starts with the code, so the records of one code lie together, and the
            // walk goes on from the one found until the code changes. Records "P", "N", "P" of one
            // code give two rates.
            do {
                if (!equalsIgnoreCase(rateTable.Value("Kod").toString(), code))
                    break;
                // In a do-while loop, continue goes to the condition, so Next() still moves on to
                // the following record.
                if (rateTable.Value("Typ").toString() != "P")
                    continue;
                rates.append();
                CopyFields(rateTable, rates, rateCopies);
                rates.post();
            } while (rateTable.Next() == money::kStatusOk);
        }
    }

    void AddressBook() {
        status(kStatusAddressBook);
        MemTable& groupsOut = tables_.mtExpASkup;
        groupsOut.emptyTable();
        // Emptied before the early returns below. Without this, addresses from an earlier run
        // would stay in the table when the card does not ask for them or there are no address
        // groups.
        tables_.mtExpAdr.emptyTable();
        if (!card_.asBoolean("ExpAdrFirem"))
            return;

        {
            ScopedTable groupTable(money_, kFirstTable);
            TBFTable& groups = open(groupTable, "ADSKUP");
            // Without address groups the shop could not file the addresses.
            if (groups.RecordCount() <= 0)
                return;
            const FieldCopies groupCopies = SameNamedFields(groupsOut);
            for (int st = groups.First(); st == money::kStatusOk; st = groups.Next()) {
                groupsOut.append();
                CopyFields(groups, groupsOut, groupCopies);
                groupsOut.post();
            }
        }

        Output output(*this, tables_.mtExpAdr, transfer::centralToShop::expAdr());
        MemTable& out = output.table();
        ScopedTable addressTable(money_, kFirstTable);
        TBFTable& addresses = open(addressTable, "ADRESARF");
        const int total = addresses.RecordCount();
        if (total > 0) {
            // GUID is handled apart from the same-named fields, because its value is taken as text
            // and may have been given just now.
            const FieldCopies copies = SameNamedFields(out, "GUID");
            const std::size_t guidField = out.fieldIndex("GUID");
            progress(0, total);
            int count = 0;
            for (int st = addresses.First(); st == money::kStatusOk;
                 st = addresses.Next(), ++count) {
                step(count);
                std::string guid = addresses.GetGuidText("GUID");
                // An address without a GUID receives one before it is exported, so that the agenda
                // and the shop know it by the same value and the next export finds it there.
                if (guid == money::kNullGuidText)
                    guid = GiveGuid(addresses);
                out.append();
                out.field(guidField) = guid;
                CopyFields(addresses, out, copies);
                out.post();
                output.posted();
            }
        }
        output.finish();
        progress(maximum_, maximum_);
    }

    // Gives the current address a new GUID in Money and returns it as read back.
    std::string GiveGuid(TBFTable& addresses) {
        money::Guid guid;
        try {
            // An exception and a null result are brought together, so both end in the one message
            // below.
            guid = velorin::NewGuid();
        } catch (const std::exception&) {
            guid = money::Guid::null();
        }
        if (guid.isNull())
            fail("Interní chyba: nepodařilo se vygenerovat GUID.");
        // This changes the agenda itself, unlike the rest of the run, which reads from Money. The
        // value is stored by Post(), so a GUID that could not be saved never reaches the shop.
        addresses.SetGuidField("GUID", guid);
        if (addresses.Post() != money::kStatusOk)
            fail("Nastala chyba při uložení hodnoty GUID v " + tablePath("ADRESARF") + ".DAT");
        // Read back instead of formatted here, so a new GUID has the same text form as those
        // already stored.
        return addresses.GetGuidText("GUID");
    }

    // Copies the whole price level table, whatever level the card names in CenHlad. As the last
    // step it has no successor that depends on it.
    void PriceLevels() {
        status(kStatusPriceLevels);
        MemTable& out = tables_.mtExpHlad;
        out.emptyTable();
        const FieldCopies copies = SameNamedFields(out);
        ScopedTable levelTable(money_, kFirstTable);
        TBFTable& levels = open(levelTable, "SKSEZCEN");
        if (levels.RecordCount() > 0) {
            for (int st = levels.First(); st == money::kStatusOk; st = levels.Next()) {
                out.append();
                CopyFields(levels, out, copies);
                out.post();
            }
        }
    }

    const CentralContext& context_;
    const Record& card_;
    const MemTable& storeFilter_;
    const ExportOptions& options_;
    CentralToShopTables& tables_;
    MoneyTableSet& money_;
    Reporter& reporter_;
    UserInterface& ui_;

    // Filled by Stores; an item or group whose store is missing here is not exported.
    std::unordered_set<int> exportedStores_;
    bool groupFilter_ = false;
    std::string groupFilterText_;
    std::string levelCode_;
    // Path of the table named in run()'s message, without ".DAT".
    std::string currentTable_;
    std::string status_;
    int position_ = 0;
    int maximum_ = 0;
};

}  // namespace

// Each call builds a new ExportRun, so stores, filters and progress of one export never carry over
// into the next.
Outcome StockExport::FillTables(const CentralContext& context, const Record& shopCard,
                                const MemTable& storeFilter, const ExportOptions& options,
                                CentralToShopTables& tables, MoneyTableSet& moneyTables,
                                Reporter& reporter) {
    return ExportRun(context, shopCard, storeFilter, options, tables, moneyTables, reporter).run();
}

std::string StockExportResultText(std::size_t exportedStockItems) {
    return "Celkový počet vyexportovaných zásob: " + std::to_string(exportedStockItems);
}

}  // namespace velorin::central
