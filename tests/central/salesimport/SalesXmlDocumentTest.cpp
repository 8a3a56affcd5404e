// "#Prodejky.xml": the whole document for a fixture with every kind of value,
// held byte for byte against a hand-written file; read back by pugixml and by
// xmllint; the skipped documents; saving and the return-goods notice.
#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <sstream>

#include "SalesTestTables.h"
#include "central/salesimport/SalesXmlDocument.h"
#include "common/text/Codec.h"
#include "common/text/DateNumbers.h"
#include "support/ScriptedUserInterface.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Builds the receipt XML for Money from a shop file's tables and checks its bytes, its receipt
// order, the pieces it is streamed in, and its saving and notices. Each test makes a Fixture, may
// change its in-memory tables, and then calls opened(), which saves them to a temporary folder and
// reads them back, so a change must be posted before that call to reach the document. The
// duplicate list and the header are passed beside the tables. The document is in windows-1250, so
// tests convert it to UTF-8 before they search it for text or parse it with pugixml.
const char* const kPartnerGuid = "{ABCDEF01-2222-3333-4444-555555555555}";
const char* const kCardGuid = "{AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE}";
const char* const kStoreGuid = "{99999999-8888-7777-6666-555555555555}";

// The result of fromDate is dereferenced without a check, so pass only dates that exist in the
// calendar.
double date(int y, int m, int d) {
    return *DateNumbers::fromDate(y, m, d);
}

// Binary mode keeps the line ends as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so a caller has to check for that.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Receipt 1 holds every kind of value; receipt 2 is a duplicate; document 3
// is a cash document; receipt 4 has no partner, no further rates and no
// currency.
struct Fixture {
    transfer::ShopToCentralTables tables;
    DuplicateList duplicates;
    SalesXmlHeader header;
    // Declared before file, so it is destroyed after it and the folder outlives the tables read
    // from it.
    velorin::testing::TempFolder files;
    ShopFileTables file;

    // The tables as the import reads them from the shop file.
    const ShopFileTables& opened() {
        // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that
        // return void. Each call saves and reads again into the same object, so a reference from
        // an earlier call shows the newer content.
        EXPECT_EQ(SaveAndOpen(tables, files.path(), file), "");
        return file;
    }

    Fixture() {
        // Receipt 4 is added before receipt 1, so the rows are not in number order. Tests that
        // need PR0001 first sort the table by Doklad before they call opened().
        addRow(tables.mtExpDokl, {{"ID", 4},
                                  {"Cislo", 4},
                                  {"Doklad", "PR0004"},
                                  {"Typ", "P"},
                                  {"Datum", date(2016, 1, 1)},
                                  {"Celkem", 100.0},
                                  {"DRada", "PR"},
                                  {"Vystavil", "Eva"}});
        // The title and PopisX hold markup characters and quotes. Pozn already contains "&amp;" as
        // plain text, so its ampersand must be escaped once more for a parser to give back the
        // same words. OBGUID is the partner's GUID in lower case.
        addRow(tables.mtExpDokl, {{"ID", 1},
                                  {"Cislo", 1},
                                  {"Doklad", "PR0001"},
                                  {"Typ", "P"},
                                  {"Datum", date(2016, 12, 24)},
                                  {"Celkem", 12.5},
                                  {"DRada", "PR"},
                                  {"Nadpis", "Prodejka <Vánoce>"},
                                  {"PopisX", "\"A\" & 'B'"},
                                  {"ParSymbol", "77"},
                                  {"Sleva", -3.25},
                                  {"Vystavil", "Novák"},
                                  {"Pozn", "&amp; zůstane"},
                                  {"TextPredPo", "řádek1\r\nřádek2"},
                                  {"Zaklad0", 1.0},
                                  {"Zaklad1", 2.00006},
                                  {"Zaklad2", 3.12344},
                                  {"DPH1", 0.1},
                                  {"DPH2", 1234567.891},
                                  {"SazbaDPH1", 15.0},
                                  {"SazbaDPH5", 10.0},
                                  {"Zaklad5", 50.0},
                                  {"DPH5", 5.0},
                                  {"Mena", "EUR"},
                                  {"PocetJedn", 1},
                                  {"Kurs", 27.021},
                                  {"ValutKUhr", 0.46},
                                  {"ValutyZak5", 1.85},
                                  {"ValutyDPH5", 0.19},
                                  {"KPFromOdb", true},
                                  {"OBGUID", "{abcdef01-2222-3333-4444-555555555555}"},
                                  {"OBNazev", "Firma s.r.o."},
                                  {"OBUlice", "Hlavní 1"},
                                  {"OBMisto", "Brno"},
                                  {"OBPsc", "60200"},
                                  {"OBStat", "Česko"},
                                  {"FANazev", "Fakturace"},
                                  {"OBICO", "12345678"},
                                  {"OBDIC", "CZ12345678"},
                                  {"KPNazev", "Příjemce"}});
        addRow(tables.mtExpDokl, {{"ID", 2},
                                  {"Cislo", 2},
                                  {"Doklad", "pr0002"},
                                  {"Typ", "P"},
                                  {"Datum", date(2016, 12, 24)}});
        // This document is not in the duplicate list, so only its own fields can keep it out of
        // the receipts.
        addRow(tables.mtExpDokl, {{"ID", 3},
                                  {"Cislo", 3},
                                  {"Doklad", "PV0001"},
                                  {"Typ", "X"},
                                  {"Datum", date(2016, 12, 24)}});
        // Spelt in capitals while the row says pr0002. If the match minded case, three receipts
        // would be written instead of two.
        duplicates.add("PR0002", "P");

        // Two pieces at 6.25 make 12.5, the Celkem of receipt 1. This item's store is the one that
        // mtExpSkl describes.
        addRow(tables.mtExpPol, {{"IDDokl", 1},
                                 {"Nazev", "Kolo <26\">"},
                                 {"PocetMJ", 2.0},
                                 {"SazbaDPH", 21.0},
                                 {"PLU", "123"},
                                 {"CenaMJ", 6.25},
                                 {"CenaTyp", 1},
                                 {"Sleva", 0.0},
                                 {"IDSkladu", 1},
                                 {"CenovaHlad", "A"},
                                 {"Vratka", false},
                                 {"Zkratka", "KOLO"},
                                 {"MJ", "ks"},
                                 {"Katalog", "K-1"},
                                 {"BarCode", "859"},
                                 {"IDKarty", 5},
                                 {"GUID", kCardGuid}});
        // The fixture's only item with Vratka set, so it alone belongs in the return notice. Its
        // name must stay unique among the items for the tests to recognise it. Several fields are
        // left null, and store 9 has no row in mtExpSkl.
        addRow(tables.mtExpPol, {{"IDDokl", 1},
                                 {"Nazev", "Zvonek"},
                                 {"PocetMJ", -1.0},
                                 {"CenaMJ", 100.0},
                                 {"CenaTyp", -2},
                                 {"IDSkladu", 9},
                                 {"Vratka", true},
                                 {"IDKarty", 6},
                                 {"GUID", kCardGuid}});
        // Belongs to the duplicate receipt 2 and has to stay out of the document together with it.
        addRow(tables.mtExpPol,
               {{"IDDokl", 2}, {"Nazev", "Duplicitní"}, {"IDSkladu", 1}, {"IDKarty", 3}});
        // Its store is not among the file's stores: the item names none.
        addRow(
            tables.mtExpPol,
            {{"IDDokl", 4}, {"Nazev", "Lampa"}, {"PocetMJ", 1.0}, {"IDSkladu", 8}, {"IDKarty", 7}});
        addRow(tables.mtExpSkl,
               {{"IDSkladu", 1}, {"Nazev", "Hlavní & sklad"}, {"GUID", kStoreGuid}});
        // FaKodStatu differs from the other two country codes, so a mix-up between them changes
        // the bytes. Only this row holds the telephone prefix, which makes it a good sign that the
        // partner was found.
        addRow(tables.mtExpAdr, {{"GUID", kPartnerGuid},
                                 {"Nazev", "Firma"},
                                 {"Ulice", "Dlouhá 2"},
                                 {"Misto", "Praha"},
                                 {"PSC", "11000"},
                                 {"Stat", "Česko"},
                                 {"ObKodStatu", "CZ"},
                                 {"KodStatu", "CZ"},
                                 {"FaKodStatu", "SK"},
                                 {"TelPred", "+420"},
                                 {"TelCislo", "123456789"},
                                 {"EMail", "a@b.cz"},
                                 {"PlatceDPH", true},
                                 {"Sleva", 2.5},
                                 {"Poznamka", "<b>"}});
        header.transferDate = date(2016, 12, 24);
        // Five seconds, so that the written time shows all three parts and the leading zero:
        // 18:30:05.
        header.transferTime = *DateNumbers::fromTime(18, 30, 5);
        header.stredisko = "STR";
        // One letter that needs the code page and one character that needs escaping, in a value
        // that comes from the header and not from a table.
        header.cinnost = "Č&1";
    }
};

TEST(SalesXmlDocument, MatchesTheHandWrittenDocumentByteForByte) {
    // The partner row is found although the receipt spells its GUID in lower case.
    Fixture f;
    // Puts PR0001 ahead of PR0004, the order of the hand-written file. SaveAndOpen keeps the
    // current order, so the sort carries through to the document.
    f.tables.mtExpDokl.sort({"Doklad"});
    const SalesXmlDocument document =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    const std::string expected =
        readBytes(fs::path(VELORIN_TEST_DATA_DIR) / "central/salesimport/data/Prodejky.xml");
    // A missing or unreadable data file would read as empty; stopping here tells that apart from a
    // real difference in the bytes.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(document.bytes, expected);
    // Receipts 1 and 4 remain: 2 is a duplicate and 3 a cash document.
    EXPECT_EQ(document.receiptCount, 2);
    EXPECT_EQ(document.returnItems,
              (std::vector<std::string>{"[•] doklad PR0001 položka \"Zvonek\""}));
}

TEST(SalesXmlDocument, PiecesOfWholeReceiptsMakeTheSameDocumentAsTheFile) {
    Fixture f;
    // The rows stay unsorted here, with receipt 4 first. That does no harm, because both sides are
    // built from the same tables.
    const SalesXmlDocument whole =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    std::vector<std::string> pieces;
    // With 1 as the last argument the pieces are cut after each receipt. The comparisons below
    // need such a split, since a single large piece would match the whole document trivially.
    const SalesXmlSummary summary = StreamSalesXml(
        f.opened(), f.duplicates, f.header, RegionalFormats::czech(),
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 1);
    ASSERT_GE(pieces.size(), 3u);  // the head and first receipt, the second, the end
    // A piece ends with a receipt's closing tag and its line end, so no receipt is torn across two
    // pieces.
    EXPECT_TRUE(pieces[0].ends_with("</Prodejka>\r\n"));
    std::string joined;
    for (const std::string& piece : pieces) joined += piece;
    // Equality of the joined text shows that no byte is lost, doubled or moved at the cuts.
    EXPECT_EQ(joined, whole.bytes);
    EXPECT_EQ(summary.receiptCount, whole.receiptCount);

    velorin::testing::TempFolder folder;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "log.txt", ui);
    // The saved file has to hold the same bytes again, so streaming, building in memory and
    // writing to disk cannot drift apart.
    ASSERT_EQ(WriteSalesXml(folder.path(), f.opened(), f.duplicates, f.header,
                            RegionalFormats::czech(), reporter),
              Outcome::Done);
    EXPECT_EQ(readBytes(folder.path() / "#Prodejky.xml"), whole.bytes);
}

// Pieces built on several threads at once are handed on in the receipts'
// order: a piece a receipt, the receipts numbered in the file's order.
TEST(SalesXmlDocument, PiecesBuiltAtOnceComeInTheReceiptsOrder) {
    Fixture f;
    // Adds thirty receipts, PR1010 to PR1039, enough for several pieces to be in work together.
    // They have no items and no partner.
    for (int id = 10; id < 40; ++id) {
        addRow(f.tables.mtExpDokl, {{"ID", id},
                                    {"Cislo", id},
                                    {"Doklad", "PR" + std::to_string(1000 + id)},
                                    {"Typ", "P"},
                                    {"Datum", date(2016, 12, 24)}});
    }
    const SalesXmlDocument whole =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    std::vector<std::string> pieces;
    StreamSalesXml(
        f.opened(), f.duplicates, f.header, RegionalFormats::czech(),
        [&pieces](std::string_view piece) { pieces.emplace_back(piece); }, 1);
    std::string joined;
    std::size_t previous = 0;
    for (const std::string& piece : pieces) {
        joined += piece;
        // Finds only the added receipts, since the fixture's own numbers start with PR0. It looks
        // at the first match in a piece, which is enough while a piece holds one receipt.
        if (const std::size_t at = piece.find("<CisloDokla>PR1"); at != std::string::npos) {
            // The tag has 12 characters and "PR" two more, so the four digits start 14 after the
            // match: "PR1010" gives 1010.
            const std::size_t number = std::stoul(piece.substr(at + 14, 4));
            EXPECT_GT(number, previous) << piece;
            previous = number;
        }
    }
    // The last added id is 39, so 1000 + 39. Had no piece matched, previous would still be 0 and
    // the loop's check would have passed unnoticed.
    EXPECT_EQ(previous, 1039u);
    EXPECT_EQ(joined, whole.bytes);
}

// Element names and texts of a parsed document, one line each, in order.
std::string outline(const pugi::xml_node& node) {
    std::string out;
    for (const pugi::xml_node& child : node.children()) {
        if (child.type() == pugi::node_element) {
            // An element's own line comes first, then those of its descendants. Depth and
            // attributes are not recorded, so two documents that differ only there give the same
            // outline.
            out += std::string(child.name()) + "=" + child.child_value() + "\n" + outline(child);
        }
    }
    return out;
}

TEST(SalesXmlDocument, PugixmlAndXmllintReadTheSameDocument) {
    Fixture f;
    f.tables.mtExpDokl.sort({"Doklad"});
    const SalesXmlDocument document =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    pugi::xml_document ours;
    const std::string utf8 = fromWin1250(document.bytes);
    // The encoding is given outright because the text still declares windows-1250 although its
    // bytes are now UTF-8.
    ASSERT_TRUE(
        ours.load_buffer(utf8.data(), utf8.size(), pugi::parse_default, pugi::encoding_utf8));
    const pugi::xml_node root = ours.child("MoneyData");
    EXPECT_EQ(std::string(root.attribute("ExpDate").value()), "2016-12-24");
    EXPECT_EQ(std::string(root.attribute("ExpTime").value()), "18:30:05");
    // The first receipt is PR0001 only because of the sort above.
    const pugi::xml_node first = root.child("SeznamProdejka").child("Prodejka");
    EXPECT_EQ(std::string(first.child_value("Nadpis")), "Prodejka <Vánoce>");
    EXPECT_EQ(std::string(first.child_value("Popis")), "&amp; zůstane");
    // The prefix stands only in the partner table, so finding it here shows that the row was
    // reached through the lower-case GUID.
    EXPECT_EQ(std::string(first.child("DodOdb").child("Tel").child_value("Pred")), "+420");

    // xmllint reads the declared windows-1250 and writes UTF-8.
    velorin::testing::TempFolder folder;
    const fs::path file = folder.path() / "doc.xml";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before xmllint opens it.
    std::ofstream(file, std::ios::binary) << document.bytes;
    // The channels stay apart because the output is parsed as XML below; a warning mixed into it
    // would spoil the document.
    const velorin::testing::ToolRun xmllint = velorin::testing::runProgram(
        "xmllint", {"--encode", "UTF-8", file.string()}, {.mergeChannels = false});
    ASSERT_EQ(xmllint.exitCode, 0) << xmllint.errors;
    const std::string& converted = xmllint.output;
    pugi::xml_document theirs;
    ASSERT_TRUE(theirs.load_buffer(converted.data(), converted.size(), pugi::parse_default,
                                   pugi::encoding_utf8));
    EXPECT_EQ(outline(theirs), outline(ours));
}

TEST(SalesXmlDocument, OnlyCashDocumentsOrDuplicatesGiveAnEmptyReceiptList) {
    Fixture f;
    // These are the two receipts that would otherwise be written. They are entered with "X" while
    // their rows have type P, and are skipped all the same.
    for (const char* doklad : {"PR0001", "PR0004"}) {
        f.duplicates.add(doklad, "X");
    }
    const SalesXmlDocument document =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    EXPECT_EQ(document.receiptCount, 0);
    const std::string text = fromWin1250(document.bytes);
    // With nothing to write, the list element still appears, with its opening and closing tags on
    // lines of their own, and the document is closed as usual.
    EXPECT_NE(text.find("<SeznamProdejka>\r\n</SeznamProdejka>\r\n</MoneyData>\r\n"),
              std::string::npos)
        << text;
}

TEST(SalesXmlDocument, SavingReplacesTheOldFileAndShowsTheReturnNotice) {
    Fixture f;
    velorin::testing::TempFolder folder;
    // The name differs from the written one only in case. On a case-sensitive file system both
    // files could stand side by side, so saving has to look for the old one regardless of case and
    // remove it.
    std::ofstream(folder.path() / "#PRODEJKY.XML") << "old";
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "log.txt", ui);
    ASSERT_EQ(WriteSalesXml(folder.path(), f.opened(), f.duplicates, f.header,
                            RegionalFormats::czech(), reporter),
              Outcome::Done);
    EXPECT_FALSE(fs::exists(folder.path() / "#PRODEJKY.XML"));
    EXPECT_TRUE(fs::exists(folder.path() / "#Prodejky.xml"));
    ASSERT_EQ(ui.freeTexts.size(), 1u);
    // The heading is at index 3 and the single return item at index 5, the last of the six lines.
    EXPECT_EQ(ui.freeTexts[0].size(), 6u);
    EXPECT_EQ(ui.freeTexts[0][3], "Seznam importovaných dokladů, které obsahují vratku:");
    EXPECT_EQ(ui.freeTexts[0][5], "[•] doklad PR0001 položka \"Zvonek\"");

    // Without return items nothing is shown.
    f.duplicates.add("PR0001", "P");
    ui.freeTexts.clear();
    ASSERT_EQ(WriteSalesXml(folder.path(), f.opened(), f.duplicates, f.header,
                            RegionalFormats::czech(), reporter),
              Outcome::Done);
    EXPECT_TRUE(ui.freeTexts.empty());
}

// A control character is found wherever it stands in a long text: after
// runs of plain and of Czech letters, several in one text, at the end.
TEST(SalesXmlDocument, ControlCharactersAreFoundAnywhereInALongText) {
    using namespace std::string_literals;
    // The s suffix keeps the full length of each literal, so the NUL does not cut its text short.
    // The control characters stand at different depths: as the 9th, 8th and 16th byte, after
    // accented letters, and as the 24th and 25th. The last case holds only a tab, which stays.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abcdefgh\x01"s, "abcdefgh?"},
        {"abcdefg\x02hijklmnop"s, "abcdefg?hijklmnop"},
        {"abcdefghijklmno\0p"s, "abcdefghijklmno?p"},
        {"žluťoučký kůň\x1Fúpěl"s, "žluťoučký kůň?úpěl"},
        {"0123456789abcdef0123456\x03\x04"s, "0123456789abcdef0123456??"},
        {"tab\there and nothing else to replace"s, "tab\there and nothing else to replace"},
    };
    for (const auto& [text, wanted] : cases) {
        SCOPED_TRACE(wanted);
        Fixture f;
        f.tables.mtExpDokl.first();
        // Walks to the row because the table is still in the order of adding. The loop has no test
        // for the end and relies on the fixture holding PR0001.
        while (f.tables.mtExpDokl.current().asString("Doklad") != "PR0001") {
            f.tables.mtExpDokl.next();
        }
        f.tables.mtExpDokl.edit();
        f.tables.mtExpDokl.field("Pozn") = text;
        f.tables.mtExpDokl.post();
        f.tables.mtExpDokl.sort({"Doklad"});
        const SalesXmlDocument document =
            BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
        const std::string utf8 = fromWin1250(document.bytes);
        // Pozn is written as the element Popis, so the search goes by that name.
        EXPECT_NE(utf8.find("<Popis>" + wanted + "</Popis>"), std::string::npos);
        // Notes are counted by text, not by character: the case with two control characters gives
        // one note, and the tab gives none.
        EXPECT_EQ(document.replacedControls.size(), text == wanted ? 0u : 1u);
    }
}

// A shop file's texts may hold control characters that XML 1.0 cannot carry
// (a NUL byte makes the whole document unreadable): they become "?", each
// text that lost one is named, and the document reads.
TEST(SalesXmlDocument, ControlCharactersBecomeQuestionMarksAndAreNamed) {
    using namespace std::string_literals;
    Fixture f;
    f.tables.mtExpDokl.first();
    while (f.tables.mtExpDokl.current().asString("Doklad") != "PR0001") {
        f.tables.mtExpDokl.next();
    }
    f.tables.mtExpDokl.edit();
    f.tables.mtExpDokl.field("Pozn") = "a\0b"s;
    // Of the three odd characters only the first and last are replaced: the text comes back as
    // "?Prodejka", then DEL, then "?".
    f.tables.mtExpDokl.field("Nadpis") = "\x01Prodejka\x7F\x1F"s;  // DEL is no control to XML
    f.tables.mtExpDokl.field("TextPredPo") = "x\ty\r\nz"s;         // tab and line ends stay
    // The control character sits inside a GUID, so values that look like identifiers have to pass
    // through the same replacement as free text.
    f.tables.mtExpDokl.field("KPGUID") = "{00000000-0000-0000-0000-00000000000\x01}"s;
    f.tables.mtExpDokl.post();
    // The first item row is the one named Kolo, which belongs to receipt PR0001.
    f.tables.mtExpPol.first();
    f.tables.mtExpPol.edit();
    f.tables.mtExpPol.field("Nazev") = "Kolo\x0B"s;
    f.tables.mtExpPol.post();
    f.tables.mtExpAdr.first();
    f.tables.mtExpAdr.edit();
    // The literal is split because a hex escape takes in every hex digit that follows; written in
    // one piece, "\x1B2" would be read as a single character.
    f.tables.mtExpAdr.field("Ulice") =
        "Dlouhá\x1B"
        "2"s;
    f.tables.mtExpAdr.post();
    // Sorting comes after the edits and makes PR0001 the first receipt, the one that the lookups
    // below take.
    f.tables.mtExpDokl.sort({"Doklad"});

    const SalesXmlDocument document =
        BuildSalesXml(f.opened(), f.duplicates, f.header, RegionalFormats::czech());
    for (std::size_t i = 0; i < document.bytes.size(); ++i) {
        // The cast keeps letters above 0x7F from turning negative where char is signed; they would
        // then fail the comparison with 0x20.
        const auto byte = static_cast<unsigned char>(document.bytes[i]);
        ASSERT_TRUE(byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r')
            << "byte " << int(byte) << " at " << i;
    }
    velorin::testing::TempFolder folder;
    const fs::path file = folder.path() / "doc.xml";
    std::ofstream(file, std::ios::binary) << document.bytes;
    // With --noout nothing is printed, so the exit code alone tells whether a second parser
    // accepts the document.
    const velorin::testing::ToolRun xmllint = velorin::testing::runProgram(
        "xmllint", {"--noout", file.string()}, {.mergeChannels = false});
    EXPECT_EQ(xmllint.exitCode, 0) << xmllint.errors;

    pugi::xml_document xml;
    const std::string utf8 = fromWin1250(document.bytes);
    // End-of-line handling turns "\r\n" into "\n", which is why TextPredPo is expected as
    // "x\ty\nz" although it was set with both characters.
    ASSERT_TRUE(xml.load_buffer(utf8.data(), utf8.size(), pugi::parse_default | pugi::parse_eol,
                                pugi::encoding_utf8));
    const pugi::xml_node receipt = xml.child("MoneyData").child("SeznamProdejka").child("Prodejka");
    ASSERT_EQ(std::string(receipt.child_value("CisloDokla")), "PR0001");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {receipt.child_value("Popis"), "a?b"},
        {receipt.child_value("Nadpis"), "?Prodejka\x7F?"},
        {receipt.child_value("TextPredPo"), "x\ty\nz"},
        {receipt.child("Polozka").child_value("Nazev"), "Kolo?"},
        {receipt.child("DodOdb").child("Adresa").child_value("Ulice"), "Dlouhá?2"},
        {receipt.child("KonecPrij").child_value("GUID"), "{00000000-0000-0000-0000-00000000000?}"},
    };
    for (const auto& [written, wanted] : expected) {
        EXPECT_EQ(written, wanted);
    }
    // The notes do not follow the order of the edits above: Ulice from the partner table comes
    // before KPGUID. The one changed item name is listed twice, and TextPredPo is absent because
    // its tab and line end were kept.
    EXPECT_EQ(
        document.replacedControls,
        (std::vector<std::string>{
            "[•] doklad PR0001 pole Pozn (mtExpDokl)", "[•] doklad PR0001 pole Nadpis (mtExpDokl)",
            "[•] doklad PR0001 pole Ulice (mtExpAdr)", "[•] doklad PR0001 pole KPGUID (mtExpDokl)",
            "[•] doklad PR0001 pole Nazev (mtExpPol)", "[•] doklad PR0001 pole Nazev (mtExpPol)"}));

    // Saved, the log names them.
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "log.txt", ui);
    ASSERT_EQ(WriteSalesXml(folder.path(), f.opened(), f.duplicates, f.header,
                            RegionalFormats::czech(), reporter),
              Outcome::Done);
    const std::string log = reporter.logText();
    EXPECT_NE(log.find("nelze zapsat do XML dokumentu - v dokumentu pro Money jsou nahrazeny "
                       "znakem \"?\":"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[•] doklad PR0001 pole Nazev (mtExpPol)"), std::string::npos);
    // Replaced characters are logged for information only; they neither fail the save nor raise
    // the error flag.
    EXPECT_FALSE(reporter.errorFlag());
}

TEST(SalesXmlDocument, ALogEntryNamesTheFirstFiftyTexts) {
    std::vector<std::string> notes;
    // Sixty notes go past the limit of fifty, so the entry has to be cut and closed with a line
    // that gives the full count.
    for (int i = 1; i <= 60; ++i) {
        notes.push_back("[•] doklad " + std::to_string(i) + " pole Pozn (mtExpDokl)");
    }
    const std::string entry = ReplacedControlsEntry(notes);
    // The carriage return in front and the word behind pin down a whole line, so the number cannot
    // match as part of another one.
    EXPECT_NE(entry.find("\r[•] doklad 50 pole"), std::string::npos);
    EXPECT_EQ(entry.find("\r[•] doklad 51 pole"), std::string::npos);
    EXPECT_NE(entry.find("\r... a další (celkem 60)"), std::string::npos);
}

TEST(SalesXmlDocument, AFolderThatCannotTakeTheFileIsReported) {
    Fixture f;
    velorin::testing::TempFolder folder;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter(folder.path() / "log.txt", ui);
    // The subfolder is never created, and saving does not create it but fails. The reporter's log
    // goes to the folder that does exist, so reporting still works.
    EXPECT_EQ(WriteSalesXml(folder.path() / "missing", f.opened(), f.duplicates, f.header,
                            RegionalFormats::czech(), reporter),
              Outcome::Failed);
    EXPECT_TRUE(reporter.errorFlag());
    // Exactly one message is allowed, so the failure must not be announced a second time on its
    // way up.
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Nelze uložit výstupní soubor " +
                                       (folder.path() / "missing" / "#Prodejky.xml").string());
    EXPECT_EQ(ui.messages[0].type, MessageBoxType::Warning);
}

}  // namespace
}  // namespace velorin::central::test
