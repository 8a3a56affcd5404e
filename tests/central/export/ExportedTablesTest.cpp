// The ten transfer tables of a full stock export, one test per table, each
// record held against the agenda's Money records through a separate
// transcription of what fills every field. Each line is
// "field <- source": a Money field of the table the records come from (its
// name as Money spells it, blanks and dots included), "stock card " + a field
// of the item's `SKKMKART` record, or a rule in brackets, which the table's
// test checks itself; a Money field may carry a rule after it.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StockExportFixture.h"
#include "common/text/DateNumbers.h"

namespace velorin::central {
namespace {

namespace fs = std::filesystem;

// Fields of the store table, held against `SKSEZSKL`. The two sides often differ in accents and
// blanks, as in "VyberDod <- Výběr dod.", and both must be kept exactly: the left name is compared
// with the table's field, the right one is looked up in the Money row.
const char* const kStores = R"(
IDSkladu <- Číslo
Nazev <- Název
KodSkladu <- KodSkladu
Minus <- Minus
Neupoz <- Neupoz
VyberCen <- Výběr cen
VyberDod <- Výběr dod.
Zpusob <- Způsob
ProdCenyD <- ProdCenyD
Prepocet <- Prepocet
TypSkladu <- TypSkladu
ProdejCeni <- ProdejCeni
PlatnoOd <- PlatnoOd
PlatnoDo <- PlatnoDo
Slave <- Slave
SlaveMask <- SlaveMask
GUID <- (left empty)
)";

// With the card's last purchase price wanted and no level copied.
const char* const kStockItems = R"(
ID <- (numbered by the table)
Cislo <- Cislo
Sklad <- Sklad
Popis <- Popis
Skupina <- Skupina
Zkrat <- Zkrat
MJ <- MJ
UzivCode <- UzivCode
Katalog <- Katalog
BarCode <- BarCode
DruhZas <- Druh zas.
NakDPH <- NakDPH
ProdDPH <- ProdDPH
Zasoba <- Zásoba (0 for card types 3 and 4)
TypKarty <- (the stock card's type)
RozdilZas <- (0)
Pozn <- Pozn
BCTyp <- stock card BCTyp
TypZarDoby <- stock card TypZarDoby
ZarDoba <- stock card ZarDoba
DesMist <- stock card DesMist
Popis1 <- stock card Popis1
Pozn1 <- stock card Pozn1
Popis2 <- stock card Popis2
Pozn2 <- stock card Pozn2
Popis3 <- stock card Popis3
Pozn3 <- stock card Pozn3
Hmotnost <- stock card Hmotnost
Objem <- stock card Objem
Zkratka0 <- Zkratka0
SDPH0 <- SDPH0
Zaok0 <- Zaok0
Mena0 <- Mena0
SpusobZao0 <- SpusobZao0
Zkratka1 <- Zkratka1
Zkratka2 <- Zkratka2
Zkratka3 <- Zkratka3
Zkratka4 <- Zkratka4
Zkratka5 <- Zkratka5
Zkratka6 <- Zkratka6
Zkratka7 <- Zkratka7
Zkratka8 <- Zkratka8
Zkratka9 <- Zkratka9
SDPH1 <- SDPH1
SDPH2 <- SDPH2
SDPH3 <- SDPH3
SDPH4 <- SDPH4
SDPH5 <- SDPH5
SDPH6 <- SDPH6
SDPH7 <- SDPH7
SDPH8 <- SDPH8
SDPH9 <- SDPH9
Zaok1 <- Zaok1
Zaok2 <- Zaok2
Zaok3 <- Zaok3
Zaok4 <- Zaok4
Zaok5 <- Zaok5
Zaok6 <- Zaok6
Zaok7 <- Zaok7
Zaok8 <- Zaok8
Zaok9 <- Zaok9
Mena1 <- Mena1
Mena2 <- Mena2
Mena3 <- Mena3
Mena4 <- Mena4
Mena5 <- Mena5
Mena6 <- Mena6
Mena7 <- Mena7
Mena8 <- Mena8
Mena9 <- Mena9
SpusobZao1 <- SpusobZao1
SpusobZao2 <- SpusobZao2
SpusobZao3 <- SpusobZao3
SpusobZao4 <- SpusobZao4
SpusobZao5 <- SpusobZao5
SpusobZao6 <- SpusobZao6
SpusobZao7 <- SpusobZao7
SpusobZao8 <- SpusobZao8
SpusobZao9 <- SpusobZao9
Cena01 <- Cena01
Cena11 <- Cena11
Cena21 <- Cena21
Cena31 <- Cena31
Cena41 <- Cena41
Cena51 <- Cena51
Cena61 <- Cena61
Cena71 <- Cena71
Cena81 <- Cena81
Cena91 <- Cena91
ProcSlevNe <- ProcSlevNe
PoslNC <- Posl.N.Cen
)";

// Sets (`SKSEZSAD`) and fees (`SKSZPOPL`) alike.
const char* const kCompositions = R"(
CisKmK <- CisKmK
CisDruh <- CisDruh
Poradi <- Poradi
CKmKKomp <- CKmKKomp
CSkKomp <- CSkKomp
CDruhKomp <- CDruhKomp
PocMJ <- PocMJ
)";

// From an agenda whose groups have a group number.
const char* const kGroups = R"(
Cislo <- Číslo
Sklad <- Sklad
MasterSkup <- MasterSkup
Nazev <- Název
Zkratka <- Zkratka
CisloSkup <- CisloSkup
)";

// Fields of the price level table, held against `SKSEZCEN`. Every line is a plain copy, and the
// test insists on that by expecting no ruled fields. Slev1 has no Lim1 beside it; the pairs start
// with Lim2 and Slev2.
const char* const kPriceLevels = R"(
Zkrat <- Zkrat
Nazev <- Nazev
SDPH <- SDPH
Zaok <- Zaok
Pozn <- Pozn
Mena <- Mena
Skup <- Skup
Ceny <- Ceny
SpusobZao <- SpusobZao
VychA <- VychA
VychB <- VychB
SpusobZmA <- SpusobZmA
SpusobZmB <- SpusobZmB
Slev1 <- Slev1
Lim2 <- Lim2
Slev2 <- Slev2
Lim3 <- Lim3
Slev3 <- Slev3
Lim4 <- Lim4
Slev4 <- Slev4
Lim5 <- Lim5
Slev5 <- Slev5
ZkratOld <- ZkratOld
SlaveMask <- SlaveMask
TypOp <- TypOp
)";

// Fields of the payment means table, held against `SZMJ`. The last line is no slip to be evened
// out: the transfer table spells the field HotKey, Money spells it Hotkey.
const char* const kPaymentMeans = R"(
Kod <- Kod
TypMJ <- TypMJ
Popis <- Popis
Mnozstvi <- Mnozstvi
Velicina <- Velicina
Vystavitel <- Vystavitel
VarSymb <- VarSymb
TypPlatid <- TypPlatid
HotKey <- Hotkey
)";

// Fields of the rate table, held against `MENYOBD`. Typ is a plain copy although it is also what
// selects the records: the test expects just rates whose Typ is "P".
const char* const kRates = R"(
Kod <- Kod
Datum <- Datum
Kurz <- Kurz
Typ <- Typ
)";

// Fields of the address group table, held against `ADSKUP`, with no rule on any line.
const char* const kAddressGroups = R"(
Skupina <- Skupina
Zkratka <- Zkratka
Nazev <- Nazev
Poznamka <- Poznamka
)";

// Fields of the address table, held against `ADRESARF` as it stands after the export. GUID carries
// a rule because the export may write to Money too, so the test compares it with the values from
// before and after the run.
const char* const kAddresses = R"(
GUID <- GUID (given one in Money when it had none)
Skupina <- Skupina
Nazev <- Nazev
Ulice <- Ulice
Misto <- Misto
PSC <- PSC
Stat <- Stat
ObchNazev <- ObchNazev
ObchUlice <- ObchUlice
ObchMisto <- ObchMisto
ObchPsc <- ObchPsc
ObchStat <- ObchStat
FaktNazev <- FaktNazev
FaktUlice <- FaktUlice
FaktMisto <- FaktMisto
FaktPsc <- FaktPsc
FaktStat <- FaktStat
TelPred <- TelPred
TelCislo <- TelCislo
TelKlap <- TelKlap
FaxPred <- FaxPred
FaxCislo <- FaxCislo
FaxKlap <- FaxKlap
MobilPred <- MobilPred
MobilCislo <- MobilCislo
EMail <- EMail
WWW <- WWW
Spojeni <- Spojeni
ICO <- ICO
DIC <- DIC
PlatceDPH <- PlatceDPH
FyzOsoba <- FyzOsoba
KodDanUr <- KodDanUr
Banka <- Banka
Ucet <- Ucet
KodBanky <- KodBanky
Specsym <- Specsym
Cinnosti <- Cinnosti
AdrKlice <- AdrKlice
Ceny <- Ceny
Ceniky <- Ceniky
Sleva <- Sleva
FlagSleva <- FlagSleva
Zprava <- Zprava
Poznamka <- Poznamka
KodPartn <- KodPartn
ObKodStatu <- ObKodStatu
KodStatu <- KodStatu
FaKodStatu <- FaKodStatu
)";

// One line of a transcription.
struct FieldSource {
    // Name in the transfer table, left of the arrow.
    std::string field;
    std::string moneyField;  // empty: none
    // Tells expectCopies to look moneyField up in the item's stock card instead of in the row the
    // record comes from.
    bool fromStockCard = false;
    std::string rule;  // empty: a plain copy
};

// Splits each line at the arrow, then takes the bracketed rule off the end and the "stock card "
// prefix off the front; what remains is the Money field. "Zasoba <- Zásoba (0 for card types 3 and
// 4)" gives field Zasoba, Money field Zásoba and the text in the brackets as rule. "GUID <- (left
// empty)" gives an empty Money field, and "BCTyp <- stock card BCTyp" sets fromStockCard and
// leaves BCTyp.
std::vector<FieldSource> transcription(const char* text) {
    const std::string arrow = " <- ";
    const std::string cardPrefix = "stock card ";
    std::vector<FieldSource> sources;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The raw strings open with a line break, so their first line is empty.
        if (line.empty())
            continue;
        const std::size_t at = line.find(arrow);
        EXPECT_NE(at, std::string::npos) << line;
        // EXPECT records the failure but goes on, so a line without an arrow has to be skipped
        // here before its position is used for cutting.
        if (at == std::string::npos)
            continue;
        FieldSource source;
        source.field = line.substr(0, at);
        std::string from = line.substr(at + arrow.size());
        if (const std::size_t rule = from.find('('); rule != std::string::npos) {
            // The closing bracket must be the last character of the line: the length leaves out
            // the opening and the closing one, so "(0)" gives 3 - 0 - 2 = 1 character, "0".
            source.rule = from.substr(rule + 1, from.size() - rule - 2);
            // The blank before the bracket is dropped as well. With the bracket at position 0
            // there is no such blank, and 0 - 1 would wrap round to a huge length and keep the
            // whole text.
            from = rule == 0 ? std::string() : from.substr(0, rule - 1);
        }
        // Searching backwards from position 0 can match at the very start only, so this is a
        // prefix test.
        if (from.rfind(cardPrefix, 0) == 0) {
            source.fromStockCard = true;
            from = from.substr(cardPrefix.size());
        }
        source.moneyField = from;
        sources.push_back(source);
    }
    return sources;
}

// The fields a transcription fills by a rule, which its test checks itself.
std::set<std::string> ruledFields(const std::vector<FieldSource>& sources) {
    // A set, so the tests can name the expected fields in any order. Comparing it with a fixed
    // list makes a newly added rule fail until its test deals with it.
    std::set<std::string> fields;
    for (const FieldSource& source : sources)
        if (!source.rule.empty())
            fields.insert(source.field);
    return fields;
}

// The transcription names every field of the table, in the table's order.
void expectEveryField(const MemTable& table, const std::vector<FieldSource>& sources) {
    // Whole lists are compared, so a missing field, a surplus one and two swapped ones all fail.
    // This is what keeps a field added to a table from going unchecked.
    std::vector<std::string> declared;
    for (std::size_t f = 0; f < table.fieldCount(); ++f) declared.push_back(table.fieldDef(f).name);
    std::vector<std::string> transcribed;
    for (const FieldSource& source : sources) transcribed.push_back(source.field);
    EXPECT_EQ(transcribed, declared);
}

// Every plain copy of the transcription holds the value of its Money field in
// `row` (or in `card` for the stock card's fields).
void expectCopies(const Record& record, const std::vector<FieldSource>& sources,
                  const MoneyRow& row, const std::string& where, const MoneyRow* card = nullptr) {
    for (const FieldSource& source : sources) {
        // A field with a rule is passed over even when it names a Money field, as Zasoba does; its
        // value is left to the test.
        if (!source.rule.empty())
            continue;
        // A transcription with stock card fields needs a card passed in, since the pointer is used
        // without a check. Of the transcriptions here just kStockItems has such fields, and its
        // test supplies the card.
        const MoneyRow& from = source.fromStockCard ? *card : row;
        const auto value = from.find(source.moneyField);
        // A name unknown to Money ends the check of this record, because there is no value to
        // compare with.
        ASSERT_NE(value, from.end()) << where << ": no Money field " << source.moneyField;
        expectField(record, source.field, value->second, where);
    }
}

// Every record of the table against the Money rows of the same position.
void expectRecords(const MemTable& table, const char* text, const std::vector<MoneyRow>& rows,
                   const std::string& where) {
    // Rows and records are paired by position, so the caller has to pass the rows already filtered
    // and in the order expected of the export. No stock card is handed on, which makes this unfit
    // for kStockItems.
    const auto sources = transcription(text);
    expectEveryField(table, sources);
    const auto records = table.records();
    // Has to stop here on a difference, as the loop uses one index for both lists.
    ASSERT_EQ(records.size(), rows.size()) << where;
    for (std::size_t i = 0; i < rows.size(); ++i)
        expectCopies(records[i], sources, rows[i], where + " " + std::to_string(i));
}

// A full export of stores 1 and 2 with the last purchase price and the
// address book; no level copied.
class ExportedTablesTest : public StockExportTest {
  protected:
    void SetUp() override {
        StockExportTest::SetUp();
        makeAgenda();
        // Store 3 is left out on purpose, so the tests can see that its records stay behind.
        setCard({1, 2}, {{"ExpPoslNC", true}, {"ExpAdrFirem", true}});
        // The sample's first cards have the types 1..7 and -1 in turn; give the
        // sets (3, 4) and the serial-number goods (6) a quantity in Money.
        for (int card : {1, 3, 4, 6}) setQuantity(card, 7.5);
        // Must be read before the run, which gives GUIDs to addresses in Money itself; afterwards
        // it could no longer be told which had none.
        addressesBefore_ = readMoney(table("ADRESARF"));
        // A failed export ends SetUp with a fatal failure, and the test body is then not run
        // against half-filled tables.
        ASSERT_EQ(run(), Outcome::Done);
    }

    // Money records of a table that belong to the exported stores 1 and 2.
    std::vector<MoneyRow> ofExportedStores(const std::string& name, const char* storeField) {
        // Selects by leaving out store 3, which works as long as the sample has no further store.
        // The name of the store field differs by table: Číslo in the store list, Sklad in the
        // groups.
        std::vector<MoneyRow> rows;
        for (auto& row : readMoney(table(name)))
            if (row.at(storeField).toInt() != 3)
                rows.push_back(row);
        return rows;
    }

    // Address rows as they were before the export, compared by position with those read after it.
    std::vector<MoneyRow> addressesBefore_;
};

TEST_F(ExportedTablesTest, AFullExportClosesItsTablesAndShowsEachStep) {
    // The run has to close the Money tables it opened, and to finish without a message or an error
    // flag.
    EXPECT_FALSE(anyMoneyTableOpen());
    EXPECT_TRUE(ui_.messages.empty());
    EXPECT_FALSE(reporter_.errorFlag());
    EXPECT_EQ(StockExportResultText(tables_.mtExpZas.recordCount()),
              "Celkový počet vyexportovaných zásob: " +
                  std::to_string(expectedItems([](const MoneyRow& item) {
                                     return item.at("Sklad").toInt() != 3;
                                 }).size()));
    // The whole list is compared, so an additional, missing or reordered status text fails too.
    EXPECT_EQ(statusTexts(), (std::vector<std::string>{kStatusStockItems, kStatusPaymentMeans,
                                                       kStatusAddressBook, kStatusPriceLevels}));
}

TEST_F(ExportedTablesTest, ImpSklHoldsTheStoresOfTheCardInTableOrder) {
    const auto rows = ofExportedStores("SKSEZSKL", "Číslo");
    ASSERT_EQ(rows.size(), 2u);
    expectRecords(tables_.mtExpSkl, kStores, rows, "store");
    // GUID is the one field expectRecords passes over here, so its emptiness is checked separately
    // below.
    EXPECT_EQ(ruledFields(transcription(kStores)), (std::set<std::string>{"GUID"}));
    const auto records = tables_.mtExpSkl.records();
    std::vector<int> numbers;
    for (const Record& r : records) numbers.push_back(r.asInteger("IDSkladu"));
    EXPECT_EQ(numbers, (std::vector<int>{1, 2}));
    for (const Record& r : records) EXPECT_TRUE(r.asString("GUID").empty());
    // The date travels as a floating-point number; converting it back shows that it still means
    // the first day of 2024.
    EXPECT_EQ(DateNumbers::toDate(records[0].asFloat("PlatnoOd")), (CalendarDate{2024, 1, 1}));
}

TEST_F(ExportedTablesTest, ImpZasHoldsTheItemsOfTheCardsStoresWithTheirStockCards) {
    const auto sources = transcription(kStockItems);
    expectEveryField(tables_.mtExpZas, sources);
    EXPECT_EQ(ruledFields(sources),
              (std::set<std::string>{"ID", "Zasoba", "TypKarty", "RozdilZas"}));

    // Exactly the items of stores 1 and 2 with an exportable card, in Money's order.
    const auto expected =
        expectedItems([](const MoneyRow& item) { return item.at("Sklad").toInt() != 3; });
    // Compares which items travelled; their order is checked separately further down through
    // moneyOrder and exportOrder.
    EXPECT_EQ(exportedItems(), expected);
    const std::map<int, MoneyRow> cards = cardsByNumber();
    std::map<std::pair<int, int>, MoneyRow> items;
    std::vector<std::pair<int, int>> moneyOrder;
    for (auto& i : readMoney(table("SKSEZZAS"))) {
        const std::pair<int, int> key{i.at("Cislo").toInt(), i.at("Sklad").toInt()};
        // items takes in every Money row for the lookup below, whereas moneyOrder takes just the
        // expected ones, in the order Money returns them.
        if (expected.count(key))
            moneyOrder.push_back(key);
        items[key] = i;
    }
    std::vector<std::pair<int, int>> exportOrder;
    std::set<int> types;
    int id = 0;
    for (const Record& r : tables_.mtExpZas.records()) {
        const std::pair<int, int> key{r.asInteger("Cislo"), r.asInteger("Sklad")};
        exportOrder.push_back(key);
        const MoneyRow& item = items.at(key);
        const MoneyRow& card = cards.at(key.first);
        const std::string where =
            "item " + std::to_string(key.first) + "/" + std::to_string(key.second);
        expectCopies(r, sources, item, where, &card);
        // IDs run from 1 without gaps in record order, whatever the item's number is.
        EXPECT_EQ(r.asInteger("ID"), ++id);
        const int type = cardTypeOf(card);
        types.insert(type);
        EXPECT_EQ(r.asInteger("TypKarty"), type) << where;
        // Types 3 and 4 travel with quantity 0 even though Money holds one: SetUp gave cards 3 and
        // 4 a quantity of 7.5, so a plain copy would fail here.
        const bool set = type == 3 || type == 4;
        EXPECT_DOUBLE_EQ(r.asFloat("Zasoba"), set ? 0.0 : item.at("Zásoba").toDouble()) << where;
        EXPECT_DOUBLE_EQ(r.asFloat("RozdilZas"), 0.0);
        // Fields that were left empty or zero have to be set as such, not left null.
        for (std::size_t f = 0; f < r.table().fieldCount(); ++f)
            EXPECT_FALSE(r.isNull(f)) << where << " " << r.table().fieldDef(f).name;
    }
    EXPECT_EQ(exportOrder, moneyOrder);
    // Keyed by card number alone, so for a card in both stores the later record's quantity
    // remains.
    std::map<int, double> quantities;
    for (const Record& r : tables_.mtExpZas.records())
        quantities[r.asInteger("Cislo")] = r.asFloat("Zasoba");
    EXPECT_EQ(quantities.at(1), 7.5);
    EXPECT_EQ(quantities.at(3), 0.0);
    EXPECT_EQ(quantities.at(4), 0.0);
    // Card 6 was given 7.5 in SetUp as well, so it is its type that keeps it out, not a lack of
    // stock.
    EXPECT_EQ(quantities.count(6), 0u);
    EXPECT_EQ(quantities.count(7), 0u);
    EXPECT_EQ(quantities.count(8), 1u);  // type -1 travels
    // The sample's first cards cover every type; 6, 7 never travel.
    EXPECT_EQ(types, (std::set<int>{-1, 1, 2, 3, 4, 5}));
}

TEST_F(ExportedTablesTest, ImpSadyAndImpPoplAreCompleteCopiesInCompositionOrder) {
    EXPECT_TRUE(ruledFields(transcription(kCompositions)).empty());
    for (const auto& [name, out] :
         {std::pair<std::string, const MemTable*>{"SKSEZSAD", &tables_.mtExpSady},
          std::pair<std::string, const MemTable*>{"SKSZPOPL", &tables_.mtExpPopl}}) {
        // Not limited to the exported stores or items.
        const auto rows = readMoney(table(name), "CisKmK+Poradi");
        // Without this an empty Money table would match an empty export and prove nothing.
        ASSERT_FALSE(rows.empty()) << name;
        expectRecords(*out, kCompositions, rows, name);
    }
}

TEST_F(ExportedTablesTest, ImpSkupHoldsTheGroupsOfTheExportedStores) {
    EXPECT_TRUE(ruledFields(transcription(kGroups)).empty());
    // Here the store filter applies, unlike for sets and fees, which are copied whole.
    expectRecords(tables_.mtExpSkup, kGroups, ofExportedStores("SKSEZSKP", "Sklad"), "group");
}

TEST_F(ExportedTablesTest, ImpHladHoldsEveryPriceLevelWhicheverIsCopied) {
    EXPECT_TRUE(ruledFields(transcription(kPriceLevels)).empty());
    // Compared with the unfiltered table, although the fixture's card has no level copied.
    expectRecords(tables_.mtExpHlad, kPriceLevels, readMoney(table("SKSEZCEN")), "level");
}

TEST_F(ExportedTablesTest, ImpPla2AndImpPla3HoldThePaymentMeansAndOnlyTheirPRates) {
    EXPECT_TRUE(ruledFields(transcription(kPaymentMeans)).empty());
    EXPECT_TRUE(ruledFields(transcription(kRates)).empty());
    const auto means = readMoney(table("SZMJ"));
    expectRecords(tables_.mtExpPla2, kPaymentMeans, means, "payment means");

    // Grouped by means in "Kod+Datum" order.
    std::vector<MoneyRow> rates;
    // The sorted rates are gone through once for each payment means, so the expected list follows
    // the order of the means first and "Kod+Datum" within each of them.
    const auto allRates = readMoney(table("MENYOBD"), "Kod+Datum");
    for (const MoneyRow& mean : means)
        for (const auto& rate : allRates)
            if (rate.at("Kod") == mean.at("Kod") && rate.at("Typ").toString() == "P")
                rates.push_back(rate);
    expectRecords(tables_.mtExpPla3, kRates, rates, "rate");
    std::set<std::string> codes;
    for (const Record& r : tables_.mtExpPla3.records()) codes.insert(r.asString("Kod"));
    // Stravenky and the card have no rates at all.
    EXPECT_EQ(codes, (std::set<std::string>{"EUR", "USD", "POU"}));
    // Shows that the sample holds rates that must stay behind; otherwise an export without any
    // selection would pass as well.
    EXPECT_LT(rates.size(), allRates.size());
}

TEST_F(ExportedTablesTest, ImpASkupAndImpAdrHoldTheAddressBookWithAGuidForEveryAddress) {
    EXPECT_TRUE(ruledFields(transcription(kAddressGroups)).empty());
    expectRecords(tables_.mtExpASkup, kAddressGroups, readMoney(table("ADSKUP")), "address group");

    // Addresses without GUID got one in Money, and travel with it.
    const auto sources = transcription(kAddresses);
    EXPECT_EQ(ruledFields(sources), (std::set<std::string>{"GUID"}));
    // Read again after the run, because the exported addresses have to match Money including the
    // GUIDs it received meanwhile.
    const auto after = readMoney(table("ADRESARF"));
    expectRecords(tables_.mtExpAdr, kAddresses, after, "address");
    const auto records = tables_.mtExpAdr.records();
    ASSERT_EQ(records.size(), after.size());
    int given = 0;
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::string before = addressesBefore_[i].at("GUID").toString();
        const std::string now = after[i].at("GUID").toString();
        // No address may keep the null GUID in Money, and the exported record must carry the very
        // GUID now stored there.
        EXPECT_NE(now, money::kNullGuidText);
        EXPECT_EQ(records[i].asString("GUID"), now);
        if (before == money::kNullGuidText) {
            // Counts the addresses that had no GUID before, so the total below proves that the
            // sample really covers this case.
            ++given;
        } else {
            // A GUID that already existed must not be replaced by the export.
            EXPECT_EQ(now, before);
        }
    }
    EXPECT_EQ(given, 3);  // every tenth of 30
}

}  // namespace
}  // namespace velorin::central
