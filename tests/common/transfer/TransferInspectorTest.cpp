// The inspection behind vlrinspect: what it shows and which problems it finds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "common/archive/TransferArchive.h"
#include "common/table/TableFile.h"
#include "common/table/TableFileWriter.h"
#include "common/text/Codec.h"
#include "common/transfer/TransferFileLimits.h"
#include "common/transfer/TransferInspector.h"
#include "common/transfer/TransferTables.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

using namespace velorin;
using namespace velorin::transfer;
namespace fs = std::filesystem;

namespace {

// Builds transfer files in a temporary folder, runs the inspector on them and checks both its
// return code and the text it prints. The fixture writes the member files into "parts" and packs
// them into an archive, with one member left out, replaced or added when a test asks for it. The
// tests then go through inspectFile for the whole report or printTable for the rows of one table.
// Helpers between the tests produce table files at or beyond the reader's limits.
class TransferInspectorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = temp_.path();
        // An output stream does not create folders, so "parts" has to exist before the first
        // writeFile.
        fs::create_directories(dir_ / "parts");
    }

    void writeFile(const std::string& name, const std::string& bytes) {
        // Opening truncates an existing file, which lets shopFile replace a member it has already
        // written. The temporary stream closes at the end of the statement, so the bytes are on
        // disk before packing.
        std::ofstream(dir_ / "parts" / name, std::ios::binary) << bytes;
    }

    // A shop-to-central file; `skip` names a member to leave out, `replace`
    // gives a member other content.
    fs::path shopFile(const std::string& skip = {}, const std::string& replaceName = {},
                      const std::string& replaceBytes = {}) {
        std::vector<fs::path> files;
        for (const TransferTable* t : shopToCentral::tablesInArchiveOrder()) {
            MemTable table = t->create();
            // Tables are told apart by the address of their declaration. Only this one gets a
            // record; the others are saved empty.
            if (t == &shopToCentral::expDokl()) {
                table.append();
                table.field("ID") = 1;
                table.field("Doklad") = "PR0001";
                table.field("Cislo") = 1;
                // Day 42735 is 2016-12-31, the date the printing test looks for.
                table.field("Datum") = 42735.0;
                // The line break inside the value is there to show that a printed record still
                // takes one line.
                table.field("Pozn") = "první\r\ndruhý";
                table.post();
            }
            writeFile(t->fileName, table.saveToBuffer());
        }
        // Descriptor and message are stored in Windows-1250, while the tests look for their text
        // in UTF-8 in the report.
        writeFile("Prenos.def", toWin1250("[MAIN]\r\nTyp=PROD>CEN\r\nIDPrenosu=7\r\n"
                                          "NazevProdejny=Prodejna Žižkov\r\n"));
        writeFile("zprava.txt", toWin1250("Zdravím centrálu\r\n"));
        // Must follow the default contents, or they would overwrite the replacement. The name has
        // to be one of archiveMembers() to get into the archive. Since each call writes all the
        // defaults again, a replacement does not carry over to the next call.
        if (!replaceName.empty()) {
            writeFile(replaceName, replaceBytes);
        }
        for (const std::string& name : shopToCentral::archiveMembers()) {
            // A skipped member still lies in "parts"; it is only kept out of the archive.
            if (name != skip) {
                files.push_back(dir_ / "parts" / name);
            }
        }
        const fs::path archive = dir_ / "prodejna.S3P";
        TransferArchive::pack(archive, files);
        return archive;
    }

    // The shop file with one more member.
    fs::path shopFileWith(const std::string& extraName, const std::string& extraBytes) {
        // This call fills "parts" with the member files collected below.
        const fs::path sound = shopFile();
        std::vector<fs::path> files;
        for (const std::string& name : shopToCentral::archiveMembers()) {
            files.push_back(dir_ / "parts" / name);
        }
        // A folder of its own keeps "PRENOS.DEF" from overwriting "Prenos.def" where the file
        // system ignores case.
        fs::create_directories(dir_ / "extra");
        std::ofstream(dir_ / "extra" / extraName, std::ios::binary) << extraBytes;
        files.push_back(dir_ / "extra" / extraName);
        // Written by Python's zipfile: our own writer refuses names that
        // differ only in case, and such files come from elsewhere.
        const fs::path archive = dir_ / ("with-" + extraName + ".S3P");
        // With "-c", argv[1] is the archive and the members start at argv[2]. The script stores
        // each under its bare name, without folders.
        QStringList args{"-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for f in sys.argv[2:]:\n"
                         "        z.write(f, f.split('/')[-1])\n",
                         QString::fromStdString(archive.string())};
        for (const fs::path& f : files) {
            args << QString::fromStdString(f.string());
        }
        const auto run = velorin::testing::runTool("/usr/bin/python3", args);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        return archive;
    }

    // Checks the return code here and hands back the report, so that callers need only look for
    // their text in it.
    std::string inspect(const fs::path& file, int expectedCode) {
        std::ostringstream out;
        EXPECT_EQ(inspectFile(file, out), expectedCode) << out.str();
        return out.str();
    }

    velorin::testing::TempFolder temp_{"velorin-inspect-"};
    fs::path dir_;
};

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

TEST_F(TransferInspectorTest, ShowsMembersDescriptorMessageAndTables) {
    const std::string out = inspect(shopFile(), kInspectOk);
    EXPECT_TRUE(contains(out, "  ExpDokl.dat\t")) << out;
    EXPECT_TRUE(contains(out, "  NazevProdejny=Prodejna Žižkov\n")) << out;
    EXPECT_TRUE(contains(out, "  Zdravím centrálu\n")) << out;
    EXPECT_TRUE(contains(out, "Direction: shop to central (PROD>CEN)")) << out;
    EXPECT_TRUE(contains(out, "Table ExpDokl.dat (mtExpDokl):\n  fields (79):\n")) << out;
    // Field numbers start at 1: "Doklad" is the second field, after "ID".
    EXPECT_TRUE(contains(out, "    2\tDoklad string 10\n")) << out;
    EXPECT_TRUE(contains(out, "No problems found.")) << out;
}

TEST_F(TransferInspectorTest, PrintsATableByMemberOrTableName) {
    const fs::path file = shopFile();
    // The second name is the table's own, mtExpDokl, in small letters: the lookup ignores case.
    for (const char* name : {"ExpDokl.dat", "mtexpdokl"}) {
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(printTable(file, name, out, err), kInspectOk) << err.str();
        std::istringstream lines(out.str());
        std::string header;
        std::string row;
        std::getline(lines, header);
        std::getline(lines, row);
        // The first 23 characters end inside the fifth column's name, so the rest of the layout
        // may change without touching this test.
        EXPECT_EQ(header.substr(0, 23), "ID\tDoklad\tCislo\tTyp\tDat");
        // Null fields print as nothing between two tabs, as "Typ" does here; the date comes out in
        // ISO form.
        EXPECT_TRUE(row.starts_with("1\tPR0001\t1\t\t2016-12-31\t\t\t\t")) << row;
        EXPECT_TRUE(contains(row, "\tprvní\\r\\ndruhý\t")) << row;
    }
    std::ostringstream out;
    std::ostringstream err;
    // A table the file does not hold is reported as a problem, not as an unreadable file.
    EXPECT_EQ(printTable(file, "ImpZas.dat", out, err), kInspectProblems);
}

TEST_F(TransferInspectorTest, FindsWhatTheBridgesWouldRefuse) {
    struct Case {
        const char* what;
        std::string skip;
        std::string replaceName;
        std::string replaceBytes;
        const char* problem;
    };
    // A valid table file with a single field, so it fails on the layout and not on damaged bytes.
    MemTable wrongLayout({integerField("ID")});
    const Case cases[] = {
        {"missing descriptor", "Prenos.def", "", "", "the descriptor Prenos.def is missing"},
        {"missing table", "ExpPol.dat", "", "", "the table ExpPol.dat (mtExpPol) is missing"},
        {"damaged table", "", "ExpPol.dat", "VLRTABLE garbage", "ExpPol.dat does not load"},
        {"other layout", "", "ExpSkl.dat", wrongLayout.saveToBuffer(),
         "ExpSkl.dat does not load: The table file for mtExpSkl has 1 fields"},
        {"wrong Typ", "", "Prenos.def", "[MAIN]\r\nTyp=XXX\r\n", "neither CEN>PROD nor PROD>CEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out =
            inspect(shopFile(c.skip, c.replaceName, c.replaceBytes), kInspectProblems);
        EXPECT_TRUE(contains(out, "PROBLEMS:\n")) << out;
        EXPECT_TRUE(contains(out, c.problem)) << out;
    }
}

TEST_F(TransferInspectorTest, UnreadableFilesAndSingleTableFiles) {
    writeFile("text.S3P", "plain text");
    EXPECT_TRUE(contains(inspect(dir_ / "parts" / "text.S3P", kInspectUnreadable), "neither"));
    EXPECT_TRUE(contains(inspect(dir_ / "missing.S3P", kInspectUnreadable), "does not exist"));
    // These four bytes open a ZIP entry, so the file looks like an archive but cannot be read as
    // one. The literals are kept apart because "\x04broken" would take the "b" into the hex
    // escape.
    writeFile("fake.S3P", std::string("PK\x03\x04", 4) + "broken");
    EXPECT_TRUE(contains(inspect(dir_ / "parts" / "fake.S3P", kInspectUnreadable), "PROBLEMS"));

    MemTable registry({stringField("Nazev", 100), integerField("ID")});
    registry.append();
    registry.field("Nazev") = "Prodejna Žižkov";
    registry.field("ID") = 3;
    registry.post();
    registry.saveToFile(dir_ / "VlrProdC.tld");
    // Four bytes, low byte first, give 4. The length is passed explicitly because the value
    // contains zero bytes.
    std::ofstream(dir_ / "VlrPC#.tld", std::ios::binary).write("\x04\0\0\0", 4);
    const std::string out = inspect(dir_ / "VlrProdC.tld", kInspectOk);
    EXPECT_TRUE(contains(out, "  records: 1\n")) << out;
    EXPECT_TRUE(contains(out, "version marker VlrPC#.tld: 4")) << out;
    std::ostringstream rows;
    std::ostringstream err;
    // "-" stands in for the table name when the file is itself a single table.
    EXPECT_EQ(printTable(dir_ / "VlrProdC.tld", "-", rows, err), kInspectOk);
    EXPECT_EQ(rows.str(), "Nazev\tID\nProdejna Žižkov\t3\n");
}

namespace {

// `count` records of the table's layout with every field null: one bit per
// field in the file, compressed to almost nothing in the archive.
std::string nullRecords(const TransferTable& table, std::uint32_t count) {
    // An empty table supplies a valid header and layout; its end mark is cut off so that records
    // can follow, and is put back at the end.
    std::string bytes = table.create().saveToBuffer();
    bytes.resize(bytes.size() - sizeof tablefile::kEndMark);
    for (int b = 0; b < 4; ++b) {
        // Writes the record count over the four bytes at offset 16, low byte first: 2000001
        // becomes 81 84 1E 00.
        bytes[16 + b] = static_cast<char>((count >> (8 * b)) & 0xFF);
    }
    const std::size_t n = table.layout.size();
    // One bit per field, rounded up to whole bytes, and a set bit means null. With 79 fields that
    // is 10 bytes, the last being 0x7F so that the unused top bit stays clear.
    std::string bitmap((n + 7) / 8, '\xFF');
    if (n % 8 != 0) {
        bitmap.back() = static_cast<char>((1u << (n % 8)) - 1);
    }
    bytes.reserve(bytes.size() + count * bitmap.size() + 4);
    for (std::uint32_t r = 0; r < count; ++r) {
        bytes += bitmap;
    }
    return bytes + std::string(tablefile::kEndMark, sizeof tablefile::kEndMark);
}

}  // namespace

TEST_F(TransferInspectorTest, ATinyFileOfNullRecordsIsRefusedByTheReadersLimits) {
    const std::string table = nullRecords(shopToCentral::expPla1(), tablefile::kMaxRecords + 1);
    const fs::path file = shopFile("", "ExpPla1.dat", table);
    // The small archive unpacks to over two million bytes, so its size on disk says nothing about
    // the records inside.
    EXPECT_LT(fs::file_size(file), 64u * 1024);
    const std::string out = inspect(file, kInspectProblems);
    EXPECT_TRUE(contains(out,
                         "ExpPla1.dat does not load: The table file for mtExpPla1 holds "
                         "2000001 records, more than the 2000000 a table may hold"))
        << out;
    std::ostringstream rows;
    std::ostringstream err;
    EXPECT_EQ(printTable(file, "ExpPla1.dat", rows, err), kInspectProblems);
    EXPECT_TRUE(contains(err.str(), "more than the 2000000")) << err.str();
    // Errors must name the member and not the folder it was unpacked to. The fixture's own prefix,
    // "velorin-inspect-", does not contain the text searched for.
    EXPECT_FALSE(contains(err.str(), "vlrinspect-")) << "the scratch folder: " << err.str();
}

namespace {

// A table file of `declaration` written record by record with more records
// than its share would let a reader hold at once: each record a copy of
// `fill`'s (numbered from 1 in its first field), so the file stays a few megabytes.
std::string beyondItsShare(const TransferTable& declaration, const fs::path& file,
                           const std::function<void(MemTable&, std::int32_t)>& fill) {
    // The share divided by the memory of one record is about what a reader may hold; 1000 more
    // goes clearly past it.
    const std::size_t records =
        tableShare(declaration) / tablefile::recordMemory(declaration.layout) + 1000;
    TableFileWriter writer(file, declaration.layout);
    MemTable buffer = declaration.create();
    for (std::size_t r = 1; r <= records; ++r) {
        buffer.append();
        fill(buffer, static_cast<std::int32_t>(r));
        buffer.post();
        // Writes in batches of 4096 so that memory stays small. The record count checked later
        // comes out right only if write leaves the buffer empty.
        if (buffer.recordCount() == 4096) {
            writer.write(buffer);
        }
    }
    writer.write(buffer);
    // The file must be finished before it is read back below.
    writer.finish();
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(TransferInspectorTest, TablesBeyondWhatAReaderMayHoldWholeAreShownAndPrinted) {
    // The central reads a shop's documents and items record by record, so
    // such a file is one it imports: shown in full, not refused.
    struct Case {
        const TransferTable* table;
        std::function<void(MemTable&, std::int32_t)> fill;
    };
    // Each fill puts the running number into the first field, since the check of the last printed
    // row looks for it in the first column.
    const Case cases[] = {
        {&shopToCentral::expDokl(),
         [](MemTable& t, std::int32_t n) {
             t.field("ID") = n;
             t.field("Doklad") = "PR0001";
             t.field("Cislo") = 1;
             t.field("Datum") = 42735.0;
         }},
        {&shopToCentral::expPol(),
         [](MemTable& t, std::int32_t n) {
             t.field("IDDokl") = n;
             t.field("Nazev") = "Rohlík";
             t.field("IDSkladu") = 1;
             t.field("IDKarty") = 1;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table->fileName);
        fs::create_directories(dir_ / "big");
        const std::string bytes =
            beyondItsShare(*c.table, dir_ / "big" / c.table->fileName, c.fill);
        // Must stay the same formula as in beyondItsShare, or the counts expected below will be
        // wrong.
        const std::size_t records =
            tableShare(*c.table) / tablefile::recordMemory(c.table->layout) + 1000;
        // Held whole within its share, the table does not load.
        MemTable whole = c.table->create();
        tablefile::MemoryBudget budget(fileTableMemory(Direction::ShopToCentral));
        // Proves that the file really exceeds the share; without this, the successful inspection
        // below would say nothing about reading record by record.
        EXPECT_THROW(
            whole.loadFromFile(dir_ / "big" / c.table->fileName, tableReadLimits(*c.table, budget)),
            TableFileTooLarge);

        const fs::path file = shopFile("", c.table->fileName, bytes);
        const std::string out = inspect(file, kInspectOk);
        EXPECT_TRUE(contains(out, "Table " + c.table->fileName + " (" + c.table->tableName +
                                      "):\n  fields (" + std::to_string(c.table->layout.size()) +
                                      "):\n"))
            << out;
        EXPECT_TRUE(contains(out, "  records: " + std::to_string(records) + "\n")) << out;
        EXPECT_TRUE(contains(out, "No problems found.")) << out;

        std::ostringstream rows;
        std::ostringstream err;
        ASSERT_EQ(printTable(file, c.table->fileName, rows, err), kInspectOk) << err.str();
        const std::string text = rows.str();
        // One line for the header and one per record. The search below starts at size - 2 to step
        // over the final line break and so finds the one before the last row.
        EXPECT_EQ(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')),
                  records + 1);
        // The last record comes last, with every one before it.
        EXPECT_TRUE(text.substr(text.rfind('\n', text.size() - 2))
                        .starts_with("\n" + std::to_string(records) + "\t"))
            << text.substr(text.size() - 200);
    }
}

TEST_F(TransferInspectorTest, FlagsWhatExtractionRefusesAndReadsNoTable) {
    struct Case {
        const char* what;
        fs::path file;
        const char* problem;
    };
    // All three archives are built here, before the loop. Each carries its extra member's name in
    // its file name, so none overwrites another.
    const Case cases[] = {
        {"a member the direction does not hold", shopFileWith("payload.exe", "MZ"),
         "položka \"payload.exe\" do tohoto přenosového souboru nepatří"},
        {"a second descriptor", shopFileWith("PRENOS.DEF", "[MAIN]\r\nTyp=CEN>PROD\r\n"),
         "\"Prenos.def\" a \"PRENOS.DEF\" se liší jen velikostí písmen"},
        {"a table of a device name", shopFileWith("NUL.dat", ""),
         "název položky \"NUL.dat\" není prostý název souboru"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string out = inspect(c.file, kInspectProblems);
        EXPECT_TRUE(contains(out, c.problem)) << out;
        EXPECT_TRUE(contains(out, "Not unpacked: the tables are not read.")) << out;
        EXPECT_FALSE(contains(out, "No problems found.")) << out;
    }
}

TEST_F(TransferInspectorTest, AHugeDescriptorIsReadNoFurtherThanItsCap) {
    // One line of 400 MiB: the inspector reads at most the bridges' cap.
    std::string line = "[MAIN]\r\nTyp=PROD>CEN\r\nNazevProdejny=";
    // Sets the total length, start of the text included, to 400 * 1048576 = 419430400 bytes, the
    // number in the expected message. The repeated letter compresses well.
    line.resize(400u << 20, 'A');
    const std::string out = inspect(shopFile("", "Prenos.def", line), kInspectProblems);
    EXPECT_TRUE(contains(out, "\"Prenos.def\" se rozbalí na 419430400 bajtů, víc než povolených " +
                                  std::to_string(kMaxDescriptorBytes) + " bajtů"))
        << out.substr(0, 2000);
    EXPECT_TRUE(contains(out, "je větší než " + std::to_string(kMaxDescriptorBytes) + " bajtů"))
        << out.substr(0, 2000);
    // The long value must not be echoed whole into the report.
    EXPECT_LT(out.size(), 64u * 1024);
}

TEST_F(TransferInspectorTest, ControlCharactersArePrintedEscaped) {
    // The value holds terminal sequences that set the window title and clear the screen. Printing
    // them escaped is enough: they do not count as a problem, so the code stays kInspectOk.
    const std::string out =
        inspect(shopFile("", "Prenos.def",
                         "[MAIN]\r\nTyp=PROD>CEN\r\nNazevProdejny=\x1B]0;owned\x07\x1B[2J\r\n"),
                kInspectOk);
    EXPECT_FALSE(contains(out, "\x1B")) << out;
    EXPECT_TRUE(contains(out, "NazevProdejny=\\x1B]0;owned\\x07\\x1B[2J\n")) << out;
}
