// The document of an import read whole: the receipts of its list in order,
// whatever else the text holds (end tags in comments, CDATA or attributes,
// nested receipts, a second list), and the error of a document that cannot be
// read, with the position an editor shows.
#include "money/xmlimport/MoneyDataDocument.h"

#include <gtest/gtest.h>

#include <fstream>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace money::test {
namespace {

namespace fs = std::filesystem;

// Builds small MoneyData documents as text, writes them to a temporary folder and reads them back
// through MoneyDataDocument. The helpers nest: single receipts are joined into a run, and the run
// is wrapped in a list and a root element. One test compares the receipts found with a short
// string of their numbers, the other expects a DocumentError and checks its message. Lines end in
// CR LF, so byte positions in the messages count both characters.
std::string receipt(const std::string& number, const std::string& inside = {}) {
    return "<Prodejka>\r\n<CisloDokla>" + number + "</CisloDokla>\r\n" + inside + "</Prodejka>\r\n";
}

// Both ends are included, so receipts(1, 3) gives PR1, PR2 and PR3.
std::string receipts(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i) {
        text += receipt("PR" + std::to_string(i));
    }
    return text;
}

// `encoding` changes only the declaration; the caller must supply `list` in bytes of that
// encoding. `list` is inserted as it is, so it may also close the list and open another.
std::string document(const std::string& list, const std::string& encoding = "UTF-8",
                     const std::string& afterList = {}) {
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\r\n<MoneyData ExpZkratka=\"#P\">\r\n<SeznamProdejka>\r\n" + list +
           "</SeznamProdejka>\r\n" + afterList + "</MoneyData>\r\n";
}

// Each receipt's number and description; "|" ends the list.
std::string numbersOf(const pugi::xml_node& list) {
    std::string numbers;
    // Visits direct children only, which is why a receipt nested in another one does not appear in
    // the result.
    for (const pugi::xml_node& r : list.children("Prodejka")) {
        numbers += std::string(r.child_value("CisloDokla")) + r.child_value("Popis") + " ";
    }
    return numbers + "|";
}

class MoneyDataDocumentTest : public ::testing::Test {
  protected:
    // Each call overwrites the same file, so a path from an earlier call then leads to the new
    // text. Binary mode keeps the bytes as given, and the temporary stream is closed at the end of
    // the statement, so the text is on file before it is read.
    fs::path write(const std::string& text) {
        const fs::path file = folder.path() / "#Prodejky.xml";
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        return file;
    }

    velorin::testing::TempFolder folder;
};

TEST_F(MoneyDataDocumentTest, TheReceiptListHoldsTheReceiptsOfTheDocumentInOrder) {
    struct Case {
        const char* name;
        std::string text;
        std::string list;  // the receipts of the list
    };
    const std::string comment = "<!-- </Prodejka> -->\r\n";
    // In the windows-1250 case the byte C8 is "Č", expected back as the UTF-8 bytes C4 8C. The
    // following "a" is written \x61 because a plain "a" would be read as another digit of the hex
    // escape. In the case with two lists only the receipts of the first are expected, PR1 and PR2.
    const std::vector<Case> cases = {
        {"plain", document(receipts(1, 5)), "PR1 PR2 PR3 PR4 PR5 |"},
        {"many receipts", document(receipts(1, 19)),
         "PR1 PR2 PR3 PR4 PR5 PR6 PR7 PR8 PR9 PR10 PR11 PR12 PR13 PR14 PR15 PR16 PR17 PR18 PR19 |"},
        {"windows-1250",
         document(receipt("PR1", "<Popis>\xC8\x61j</Popis>\r\n") + receipts(2, 3), "windows-1250"),
         "PR1\xC4\x8C\x61j PR2 PR3 |"},
        {"a comment after the list", document(receipts(1, 3), "UTF-8", "<!-- konec -->\r\n"),
         "PR1 PR2 PR3 |"},
        {"a comment among the receipts", document(receipts(1, 2) + "<!-- x -->" + receipts(3, 3)),
         "PR1 PR2 PR3 |"},
        {"an end tag in a comment", document(receipts(1, 2) + comment + receipts(3, 3)),
         "PR1 PR2 PR3 |"},
        {"an end tag in a comment after the first receipt",
         document(receipts(1, 1) + comment + receipts(2, 3)), "PR1 PR2 PR3 |"},
        {"CDATA in a receipt",
         document(receipt("PR1", "<Popis><![CDATA[</Prodejka>]]></Popis>\r\n") + receipts(2, 3)),
         "PR1</Prodejka> PR2 PR3 |"},
        {"an end tag with a blank",
         document(receipts(1, 2) + "<Prodejka><CisloDokla>PR3</CisloDokla></Prodejka >" +
                  receipts(4, 5)),
         "PR1 PR2 PR3 PR4 PR5 |"},
        {"a receipt inside a receipt",
         document(receipt("PR1", "<Jine>" + receipt("PRX") + "</Jine>") + receipts(2, 3)),
         "PR1 PR2 PR3 |"},
        {"a second list",
         document(receipts(1, 2) + "</SeznamProdejka><SeznamProdejka>" + receipts(3, 4)),
         "PR1 PR2 |"},
        {"no receipts", document(""), "|"},
        {"no list", "<?xml version=\"1.0\"?>\r\n<MoneyData ExpZkratka=\"#P\">\r\n</MoneyData>\r\n",
         "|"},
        {"an attribute holding an end tag",
         document(receipt("PR1", "<Popis a=\"</Prodejka>\">x</Popis>\r\n") + receipts(2, 3)),
         "PR1x PR2 PR3 |"},
    };
    for (const Case& c : cases) {
        const fs::path file = write(c.text);
        // An exception is turned into a failure with the name of the case, so the remaining cases
        // still run.
        try {
            const MoneyDataDocument document(file);
            // The closing "|" makes an empty list compare as "|", the same result as for a
            // document with no list at all.
            EXPECT_EQ(numbersOf(document.receipts()), c.list) << c.name;
        } catch (const DocumentError& error) {
            ADD_FAILURE() << c.name << ": " << error.what();
        }
    }
}

TEST_F(MoneyDataDocumentTest, ADocumentThatCannotBeReadSaysWhy) {
    struct Case {
        const char* name;
        std::string text;
        std::string error;  // in the message
    };
    const std::string good = document(receipts(1, 5));
    // Cutting 30 bytes off the end leaves "</S" of the list's end tag (the last two lines take 19
    // + 14 = 33 bytes). All five receipts are complete there, and the document must still be
    // refused. The document with another root is well-formed and fails only for its root element.
    const std::vector<Case> cases = {
        {"a broken tag in the last receipt",
         document(receipts(1, 4) + "<Prodejka><CisloDokla>PR5</Cislo></Prodejka>\r\n"),
         "nelze načíst: Start-end tags mismatch (pozice"},
        {"cut off", good.substr(0, good.size() - 30), "nelze načíst:"},
        {"another root",
         "<?xml version=\"1.0\"?>\r\n<Jine><SeznamProdejka>" + receipts(1, 3) +
             "</SeznamProdejka></Jine>",
         "není dokumentem MoneyData"},
    };
    for (const Case& c : cases) {
        const fs::path file = write(c.text);
        try {
            const MoneyDataDocument read(file);
            // Reached only if the constructor did not throw; without this line a document accepted
            // by mistake would pass the test.
            ADD_FAILURE() << c.name << ": no error";
        } catch (const DocumentError& error) {
            EXPECT_NE(std::string(error.what()).find(c.error), std::string::npos)
                << c.name << ": " << error.what();
            // The position is the whole document's, as an editor shows it.
            if (c.error.find("pozice") != std::string::npos) {
                // The expected offset comes from pugixml parsing the same text in one piece, so it
                // need not be counted by hand and changed along with the helpers. Only the case
                // whose expected message holds "pozice" gets here.
                pugi::xml_document whole;
                const auto parsed = whole.load_string(c.text.c_str());
                EXPECT_NE(std::string(error.what())
                              .find("(pozice " + std::to_string(parsed.offset) + ")"),
                          std::string::npos)
                    << error.what();
            }
        }
    }
    // No file, or a folder where the file should be.
    for (const fs::path& file : {folder.path() / "chybi.xml", folder.path()}) {
        try {
            const MoneyDataDocument read(file);
            ADD_FAILURE() << file << ": no error";
        } catch (const DocumentError& error) {
            // There is no parser message or position here, as nothing was parsed; the text ends
            // right after "načíst".
            EXPECT_EQ(std::string(error.what()), "Dokument " + file.string() + " nelze načíst.");
        }
    }
    // A document larger than an import takes is refused before it is read
    // (the file is sparse: no disk is taken).
    const fs::path large = write(good);
    // Extends a valid document to 629145600 bytes. Its beginning stays readable, so the message
    // about the size, compared in full below, shows that the length alone was the reason.
    fs::resize_file(large, 600u * 1024u * 1024u);
    try {
        const MoneyDataDocument read(large);
        ADD_FAILURE() << "a large document read";
    } catch (const DocumentError& error) {
        EXPECT_EQ(std::string(error.what()), "Dokument " + large.string() + " je příliš velký.");
    }
}

}  // namespace
}  // namespace money::test
