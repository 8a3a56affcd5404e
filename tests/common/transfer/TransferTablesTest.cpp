// The transfer tables' file names and field lists, held against a separate
// transcription of the agreed layouts. Each line is "field type [size]".
#include <gtest/gtest.h>

#include <sstream>

#include "common/transfer/TransferTables.h"

using namespace velorin;
using namespace velorin::transfer;

namespace {

// The newline right after the opening parenthesis is part of the raw string; expectedLines drops
// the empty line it makes. Both directions use this text, as ImpSkl.dat and as ExpSkl.dat, so
// changing a line here changes what is expected of two tables.
const char* const kStore = R"(
IDSkladu integer
Nazev string 50
KodSkladu string 20
Minus boolean
Neupoz boolean
VyberCen string 1
VyberDod string 1
Zpusob string 1
ProdCenyD boolean
Prepocet string 1
TypSkladu boolean
ProdejCeni boolean
PlatnoOd date-time
PlatnoDo date-time
Slave integer
SlaveMask integer
GUID string 38
)";

// Field order counts, and it is not grouped by suffix: the five fields ending in 0 come first,
// then Zkratka1 to Zkratka9, then SDPH1 to SDPH9 and so on. Sorting the lines into tidier groups
// would make the comparison fail.
const char* const kStockItem = R"(
ID autoinc
Cislo integer
Sklad integer
Popis string 50
Skupina integer
Zkrat string 20
MJ string 10
UzivCode string 6
Katalog string 20
BarCode string 20
DruhZas string 1
NakDPH currency
ProdDPH currency
Zasoba currency
TypKarty integer
RozdilZas currency
Pozn memo
BCTyp string 2
TypZarDoby string 1
ZarDoba integer
DesMist integer
Popis1 string 50
Pozn1 memo
Popis2 string 50
Pozn2 memo
Popis3 string 50
Pozn3 memo
Hmotnost currency
Objem currency
Zkratka0 string 10
SDPH0 boolean
Zaok0 string 1
Mena0 string 4
SpusobZao0 string 1
Zkratka1 string 10
Zkratka2 string 10
Zkratka3 string 10
Zkratka4 string 10
Zkratka5 string 10
Zkratka6 string 10
Zkratka7 string 10
Zkratka8 string 10
Zkratka9 string 10
SDPH1 boolean
SDPH2 boolean
SDPH3 boolean
SDPH4 boolean
SDPH5 boolean
SDPH6 boolean
SDPH7 boolean
SDPH8 boolean
SDPH9 boolean
Zaok1 string 1
Zaok2 string 1
Zaok3 string 1
Zaok4 string 1
Zaok5 string 1
Zaok6 string 1
Zaok7 string 1
Zaok8 string 1
Zaok9 string 1
Mena1 string 4
Mena2 string 4
Mena3 string 4
Mena4 string 4
Mena5 string 4
Mena6 string 4
Mena7 string 4
Mena8 string 4
Mena9 string 4
SpusobZao1 string 1
SpusobZao2 string 1
SpusobZao3 string 1
SpusobZao4 string 1
SpusobZao5 string 1
SpusobZao6 string 1
SpusobZao7 string 1
SpusobZao8 string 1
SpusobZao9 string 1
Cena01 currency
Cena11 currency
Cena21 currency
Cena31 currency
Cena41 currency
Cena51 currency
Cena61 currency
Cena71 currency
Cena81 currency
Cena91 currency
ProcSlevNe boolean
PoslNC currency
)";

// Expected of two tables, expSady and expPopl, which differ in table and file name only.
const char* const kComposition = R"(
CisKmK integer
CisDruh integer
Poradi integer
CKmKKomp integer
CSkKomp integer
CDruhKomp integer
PocMJ currency
)";

const char* const kGroup = R"(
Cislo integer
Sklad integer
MasterSkup integer
Nazev string 50
Zkratka string 10
CisloSkup integer
)";

const char* const kPriceLevel = R"(
Zkrat string 10
Nazev string 50
SDPH boolean
Zaok string 1
Pozn memo
Mena string 4
Skup boolean
Ceny string 255
SpusobZao string 1
VychA string 1
VychB string 1
SpusobZmA string 1
SpusobZmB string 1
Slev1 currency
Lim2 currency
Slev2 currency
Lim3 currency
Slev3 currency
Lim4 currency
Slev4 currency
Lim5 currency
Slev5 currency
ZkratOld string 10
SlaveMask integer
TypOp integer
)";

// Shared by ImpPla2.dat and ExpPla2.dat, so the two directions must keep the same nine fields.
const char* const kPaymentMeans = R"(
Kod string 4
TypMJ string 1
Popis string 20
Mnozstvi integer
Velicina string 3
Vystavitel integer
VarSymb string 20
TypPlatid string 1
HotKey integer
)";

const char* const kRate = R"(
Kod string 4
Datum date-time
Kurz currency
Typ string 1
)";

const char* const kAddressGroup = R"(
Skupina integer
Zkratka string 10
Nazev string 50
Poznamka memo
)";

// Expected in both directions. Sizes that look alike are not: Spojeni and Zprava take 255, while
// Cinnosti, AdrKlice, Ceny and Ceniky take 254.
const char* const kAddress = R"(
GUID string 38
Skupina integer
Nazev string 50
Ulice string 30
Misto string 40
PSC string 10
Stat string 20
ObchNazev string 50
ObchUlice string 30
ObchMisto string 40
ObchPsc string 10
ObchStat string 20
FaktNazev string 50
FaktUlice string 30
FaktMisto string 40
FaktPsc string 10
FaktStat string 20
TelPred string 10
TelCislo string 20
TelKlap string 5
FaxPred string 10
FaxCislo string 20
FaxKlap string 5
MobilPred string 10
MobilCislo string 20
EMail string 50
WWW string 50
Spojeni string 255
ICO string 10
DIC string 20
PlatceDPH boolean
FyzOsoba boolean
KodDanUr string 4
Banka string 50
Ucet string 34
KodBanky string 11
Specsym string 10
Cinnosti string 254
AdrKlice string 254
Ceny string 254
Ceniky string 254
Sleva currency
FlagSleva boolean
Zprava string 255
Poznamka memo
KodPartn string 20
ObKodStatu string 2
KodStatu string 2
FaKodStatu string 2
)";

// Expected of both ExpDokl.dat and KontrDokl.dat. Datum is a plain date while DatSkPoh is a
// date-time, and the Zaklad and ValutyZak series start at 0 where the DPH, SazbaDPH and ValutyDPH
// series start at 1.
const char* const kDocument = R"(
ID integer
Doklad string 10
Cislo integer
Typ string 1
Datum date
Celkem currency
DRada string 5
Nadpis string 50
PopisX string 50
ParSymbol string 20
Sleva currency
Vystavil string 50
DatSkPoh date-time
Pozn memo
TextPredPo memo
TextZaPol memo
DCislo integer
Vydej boolean
CelkemPen currency
KomuOdKoho string 50
DruhUDokl string 1
OBGUID string 38
OBNazev string 50
OBUlice string 30
OBMisto string 40
OBPsc string 10
OBStat string 20
FANazev string 50
FAUlice string 30
FAMisto string 40
FAPsc string 10
FAStat string 20
KPGUID string 38
KPNazev string 50
KPUlice string 30
KPMisto string 40
KPPsc string 10
KPStat string 20
OBICO string 10
OBDIC string 20
OBJmeno string 50
KPJmeno string 50
KPFromOdb boolean
Mena string 4
PocetJedn integer
Kurs currency
ValutKUhr currency
Zaklad0 currency
Zaklad1 currency
Zaklad2 currency
Zaklad3 currency
Zaklad4 currency
Zaklad5 currency
Zaklad6 currency
DPH1 currency
DPH2 currency
DPH3 currency
DPH4 currency
DPH5 currency
DPH6 currency
SazbaDPH1 currency
SazbaDPH2 currency
SazbaDPH3 currency
SazbaDPH4 currency
SazbaDPH5 currency
SazbaDPH6 currency
ValutyZak0 currency
ValutyZak1 currency
ValutyZak2 currency
ValutyZak3 currency
ValutyZak4 currency
ValutyZak5 currency
ValutyZak6 currency
ValutyDPH1 currency
ValutyDPH2 currency
ValutyDPH3 currency
ValutyDPH4 currency
ValutyDPH5 currency
ValutyDPH6 currency
)";

const char* const kReceiptItem = R"(
IDDokl integer
Nazev string 50
PocetMJ currency
SazbaDPH currency
PLU string 6
CenaMJ currency
CenaTyp integer
Sleva currency
IDSkladu integer
CenovaHlad string 10
Vratka boolean
Zkratka string 20
MJ string 10
Katalog string 20
BarCode string 20
IDKarty integer
GUID string 38
)";

// Names are compared with their case: this layout has TypMj where kPaymentMeans has TypMJ, and
// neither may be adjusted to the other.
const char* const kPayment = R"(
TypDokladu string 2
CDokladu integer
Vydaj boolean
TypMj string 1
Castka currency
MnozstviMJ currency
DruhPriraz string 1
Prirazeni string 10
KodMj string 4
)";

// Splits a layout text into its lines, keeping their order. Nothing is trimmed, so a stray space
// at the end of a line would count as a difference.
std::vector<std::string> expectedLines(const char* text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // Given "\nKod string 4\nDatum date-time\n", getline yields an empty line and then the two
        // fields; the final newline adds no further line.
        if (!line.empty()) {
            lines.push_back(line);
        }
    }
    return lines;
}

// Renders the program's own layout through describeField, one line per field, so that a wrong
// name, type, size or position shows up as a readable differing line in the failure output.
std::vector<std::string> declaredLines(const TransferTable& table) {
    std::vector<std::string> lines;
    for (const FieldDef& f : table.layout) {
        lines.push_back(describeField(f));
    }
    return lines;
}

// One row of the tables below: the definition under test beside the values written out by hand for
// it.
struct Expected {
    const TransferTable& table;
    const char* tableName;
    const char* fileName;
    const char* layout;
    // Counted separately from the layout text. If the same field were lost from both the
    // definition and its transcription, the line lists would still agree and this number alone
    // would differ.
    std::size_t fieldCount;
};

// Uses EXPECT checks throughout, so one mismatch does not hide the others in the same table or
// stop the caller's loop.
void check(const Expected& e) {
    // The checks below sit on the same source lines for each table; the trace adds the file name
    // that tells which one failed.
    SCOPED_TRACE(e.fileName);
    EXPECT_EQ(e.table.tableName, e.tableName);
    EXPECT_EQ(e.table.fileName, e.fileName);
    EXPECT_EQ(declaredLines(e.table), expectedLines(e.layout));
    EXPECT_EQ(e.table.layout.size(), e.fieldCount);
    // The layout must also be usable, not just match: building an in-memory table from it may not
    // throw. The table itself is discarded.
    EXPECT_NO_THROW(e.table.create());
}

}  // namespace

TEST(TransferTables, CentralToShopTablesMatchTheAgreedLayouts) {
    namespace c = centralToShop;
    // The row order here is free, since each table is checked alone; the order inside the archive
    // is tested separately.
    const Expected expected[] = {
        {c::expSkl(), "mtExpSkl", "ImpSkl.dat", kStore, 17},
        {c::expZas(), "mtExpZas", "ImpZas.dat", kStockItem, 91},
        {c::expSady(), "mtExpSady", "ImpSady.dat", kComposition, 7},
        {c::expPopl(), "mtExpPopl", "ImpPopl.dat", kComposition, 7},
        {c::expSkup(), "mtExpSkup", "ImpSkup.dat", kGroup, 6},
        {c::expHlad(), "mtExpHlad", "ImpHlad.dat", kPriceLevel, 25},
        {c::expPla2(), "mtExpPla2", "ImpPla2.dat", kPaymentMeans, 9},
        {c::expPla3(), "mtExpPla3", "ImpPla3.dat", kRate, 4},
        {c::expASkup(), "mtExpASkup", "ImpASkup.dat", kAddressGroup, 4},
        {c::expAdr(), "mtExpAdr", "ImpAdr.dat", kAddress, 49},
    };
    for (const Expected& e : expected) {
        check(e);
    }
}

TEST(TransferTables, ShopToCentralTablesMatchTheAgreedLayouts) {
    namespace s = shopToCentral;
    // Several table names, such as mtExpSkl, also occur in the other direction. Only the file name
    // prefix, Imp or Exp, tells those pairs apart.
    const Expected expected[] = {
        {s::expDokl(), "mtExpDokl", "ExpDokl.dat", kDocument, 79},
        {s::expPol(), "mtExpPol", "ExpPol.dat", kReceiptItem, 17},
        {s::expSkl(), "mtExpSkl", "ExpSkl.dat", kStore, 17},
        {s::expAdr(), "mtExpAdr", "ExpAdr.dat", kAddress, 49},
        {s::expPla1(), "mtExpPla1", "ExpPla1.dat", kPayment, 9},
        {s::expPla2(), "mtExpPla2", "ExpPla2.dat", kPaymentMeans, 9},
        {s::expPla3(), "mtExpPla3", "ExpPla3.dat", kRate, 4},
        {s::kontrDokl(), "mtKontrDokl", "KontrDokl.dat", kDocument, 79},
    };
    for (const Expected& e : expected) {
        check(e);
    }
}

TEST(TransferTables, ArchiveMembersComeInTheAgreedOrder) {
    // The order is part of the expectation. The ten tables come first, then Prenos.def and
    // zprava.txt, which have no table layout. The extra parentheses keep the macro from splitting
    // the braced list at its commas.
    EXPECT_EQ(
        centralToShop::archiveMembers(),
        (std::vector<std::string>{"ImpPopl.dat", "ImpSady.dat", "ImpSkl.dat", "ImpSkup.dat",
                                  "ImpZas.dat", "ImpPla2.dat", "ImpPla3.dat", "ImpAdr.dat",
                                  "ImpASkup.dat", "ImpHlad.dat", "Prenos.def", "zprava.txt"}));
    EXPECT_EQ(shopToCentral::archiveMembers(),
              (std::vector<std::string>{"ExpDokl.dat", "ExpPla1.dat", "ExpPla2.dat", "ExpPla3.dat",
                                        "ExpPol.dat", "ExpSkl.dat", "ExpAdr.dat", "KontrDokl.dat",
                                        "Prenos.def", "zprava.txt"}));
}

TEST(TransferTables, FindByFileNameKeepsTheDirectionsApart) {
    // The lookup ignores case, and it must return the very object that expZas() refers to, because
    // addresses are compared.
    EXPECT_EQ(findByFileName(Direction::CentralToShop, "impzas.DAT"), &centralToShop::expZas());
    EXPECT_EQ(findByFileName(Direction::ShopToCentral, "ExpSkl.dat"), &shopToCentral::expSkl());
    // This name exists, but only for the other direction, so the search must not fall through to
    // it.
    EXPECT_EQ(findByFileName(Direction::ShopToCentral, "ImpSkl.dat"), nullptr);
    // An archive member without a table is reported as null.
    EXPECT_EQ(findByFileName(Direction::CentralToShop, "Prenos.def"), nullptr);
}

// Writes one filled and one empty record to a buffer, loads them into a second table made from the
// same definition and compares field by field. The document layout is used because it has 79
// fields and includes string, memo, boolean, currency, integer and both date types.
TEST(TransferTables, AFullDocumentRowRoundTripsThroughItsFile) {
    MemTable written = shopToCentral::expDokl().create();
    written.append();
    for (std::size_t f = 0; f < written.fieldCount(); ++f) {
        const FieldDef& def = written.fieldDef(f);
        if (def.type == FieldType::String) {
            std::string text;
            // The size counts characters, not bytes: Doklad, size 10, gets ten letters, which take
            // 20 bytes in UTF-8. Code that measured in bytes would cut the text and fail the
            // comparison.
            for (int i = 0; i < def.size; ++i) {
                text += "ž";  // the longest text the field holds, none of it ASCII
            }
            written.field(f) = text;
        } else if (def.type == FieldType::Memo) {
            // Memo fields declare no size, so a text far longer than the string fields' limits has
            // to survive.
            written.field(f) = std::string(5000, 'm');
        } else if (def.type == FieldType::Boolean) {
            written.field(f) = true;
        } else {
            // Numbers and dates get their position plus one, such as 1 for ID and 6 for Celkem, so
            // two such fields exchanged in the file would not compare equal.
            written.field(f) = static_cast<std::int32_t>(f + 1);
        }
    }
    written.post();
    written.append();  // a record of nulls only
    written.post();
    MemTable read = shopToCentral::expDokl().create();
    read.loadFromBuffer(written.saveToBuffer());
    // Stops the test here if a record is missing, since the loops below read both.
    ASSERT_EQ(read.recordCount(), 2u);
    read.first();
    // Appending the second record moved the cursor off the filled one, so it has to go back before
    // the values are compared.
    written.first();
    for (std::size_t f = 0; f < read.fieldCount(); ++f) {
        EXPECT_EQ(read.current().value(f), written.current().value(f)) << read.fieldDef(f).name;
    }
    read.next();
    for (std::size_t f = 0; f < read.fieldCount(); ++f) {
        // Asks for null explicitly: a field that came back as zero, false or an empty text would
        // not pass.
        EXPECT_TRUE(read.current().isNull(f));
    }
}
