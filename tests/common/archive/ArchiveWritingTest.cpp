// The archive writer against every reader: each transfer table of both
// directions packed with the descriptor and the message, then read back by our
// reader (libzip), Info-ZIP `unzip` and Python's zipfile, with the headers
// compared field by field against what `zip -9` writes for the same files.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "common/archive/TransferArchive.h"
#include "common/archive/ZipWriter.h"
#include "common/table/MemTable.h"
#include "common/text/Codec.h"
#include "common/transfer/TransferTables.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

using namespace velorin;
using velorin::testing::readBytes;
using velorin::testing::runTool;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

namespace {

// Makes a tool argument out of a path; fromStdString reads the bytes as UTF-8.
QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// Per member, in archive order: name, then method, flags and version needed
// from the local header and again from the central directory; fails unless
// zipfile's own CRC test passes.
const char* const kHeaderDump = R"(
import struct, sys, zipfile
data = open(sys.argv[1], 'rb').read()
with zipfile.ZipFile(sys.argv[1]) as z:
    bad = z.testzip()
    if bad is not None:
        sys.exit('bad member ' + bad)
    for i in z.infolist():
        sig, version, flags, method = struct.unpack_from('<IHHH', data, i.header_offset)
        if sig != 0x04034b50:
            sys.exit('no local header for ' + i.filename)
        print(i.filename, method, flags, version, i.compress_type, i.flag_bits, i.extract_version)
)";

// With -c, the archive path becomes sys.argv[1] of the script. A failed run is recorded, but the
// output is still returned, so an error text also shows up in the caller's comparison. Since the
// dump lists members in archive order, comparing two dumps as strings compares the order too.
std::string headers(const fs::path& archive) {
    const auto run = runTool("/usr/bin/python3", {"-c", kHeaderDump, q(archive)});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    return run.output;
}

// `rows` records with every field set, texts with Czech letters and line breaks.
MemTable filledTable(const transfer::TransferTable& declared, int rows) {
    MemTable table = declared.create();
    for (int r = 0; r < rows; ++r) {
        table.append();
        // Goes by the declared type of each field, so a new column in a transfer table is filled
        // without a change here, as long as its type is handled below.
        for (std::size_t f = 0; f < table.fieldCount(); ++f) {
            const FieldDef& def = table.fieldDef(f);
            switch (def.type) {
                case FieldType::String:
                    // The text repeats after 97 rows, which gives the compressor something to find
                    // while neighbouring rows still differ.
                    table.field(f) = "Žluťoučký kůň " + std::to_string(r % 97);
                    break;
                case FieldType::Memo:
                    table.field(f) = "první řádek\r\ndruhý řádek " + std::to_string(r);
                    break;
                case FieldType::Integer:
                    // Row and column both enter the value, so a mix-up of either shows: row 2,
                    // field 3 gives 17.
                    table.field(f) = r * 7 + static_cast<int>(f);
                    break;
                case FieldType::Boolean:
                    table.field(f) = r % 3 == 0;
                    break;
                case FieldType::Currency:
                case FieldType::Float:
                    // Multiples of 1.25 have an exact binary form and at most two decimals, so
                    // neither Float nor Currency has to round them.
                    table.field(f) = r * 1.25 + static_cast<double>(f);
                    break;
                case FieldType::Date:
                    table.field(f) = 46000.0 + r % 365;
                    break;
                case FieldType::DateTime:
                    // Dates get whole numbers and date-times the same range with a half added, so
                    // that the fraction has to survive as well.
                    table.field(f) = 46000.5 + r % 365;
                    break;
                // Not assigned here, unlike the other types.
                case FieldType::AutoInc:
                    break;
            }
        }
        table.post();
    }
    return table;
}

// One way of the transfer. `members` names the files of the archive in order, including the
// descriptor and the message, while `tables` covers only the data files. A table whose fileName is
// not among the members would be saved but not packed, and a member without a file would make the
// packing fail. `type` goes into the descriptor's Typ entry.
struct Direction {
    const char* name;
    std::vector<const transfer::TransferTable*> tables;
    std::vector<std::string> members;
    const char* type;
};

}  // namespace

TEST(ArchiveWritingTest, EveryTransferTableRoundTripsThroughEveryReaderWithZipNineHeaders) {
    const Direction directions[] = {
        {"central to shop", transfer::centralToShop::tablesInArchiveOrder(),
         transfer::centralToShop::archiveMembers(), "CEN>PROD"},
        {"shop to central", transfer::shopToCentral::tablesInArchiveOrder(),
         transfer::shopToCentral::archiveMembers(), "PROD>CEN"},
    };
    for (const Direction& direction : directions) {
        SCOPED_TRACE(direction.name);
        TempFolder dir;
        fs::create_directories(dir / "parts");
        std::vector<fs::path> files;
        // Only the paths are collected here, in archive order; the files themselves are written
        // below and must all exist before pack is called.
        for (const std::string& name : direction.members) {
            files.push_back(dir / "parts" / name);
        }
        int rows = 5000;  // the first table is large, the rest small
        for (const transfer::TransferTable* t : direction.tables) {
            filledTable(*t, rows).saveToFile(dir / "parts" / t->fileName);
            rows = 40;
        }
        // The literal is UTF-8 in this source, while the descriptor is stored in Windows-1250, so
        // the Czech letters are converted before writing.
        writeBytes(dir / "parts" / "Prenos.def",
                   toWin1250(std::string("[MAIN]\r\nTyp=") + direction.type +
                             "\r\nIDPrenosu=7\r\nNazevProdejny=Prodejna Žižkov\r\n"
                             "DatPrenosu=14.12.2026\r\nCasPrenosu=16:27:44\r\n"));
        writeBytes(dir / "parts" / "zprava.txt", "");  // no message: stored, as zip does

        const fs::path ours = dir / "~exp.tmp";
        TransferArchive::pack(ours, files);

        // Info-ZIP tests every CRC and lists the members in the given order.
        const auto test = runTool("unzip", {"-t", q(ours)});
        EXPECT_EQ(test.exitCode, 0) << test.output;
        std::string expectedList;
        // `unzip -Z1` prints one bare name per line, so the expected text ends each name with a
        // line break, the last one included.
        for (const std::string& name : direction.members) {
            expectedList += name + "\n";
        }
        EXPECT_EQ(runTool("unzip", {"-Z1", q(ours)}).output, expectedList);

        // Method, flags and versions exactly as zip -9 writes them.
        QStringList zipArgs{"-9", "-j", "-q", q(dir / "limit.zip")};
        for (const fs::path& file : files) {
            zipArgs << q(file);
        }
        ASSERT_EQ(runTool("zip", zipArgs).exitCode, 0);
        const std::string ourHeaders = headers(ours);
        EXPECT_EQ(ourHeaders, headers(dir / "limit.zip"));
        // Equality alone would also hold if both archives stored everything, so the values are
        // spelled out too: method 8 is deflate, flag value 2 marks maximum compression, and 20
        // means that version 2.0 is needed to extract. The three numbers appear twice, once from
        // the local header and once from the central directory.
        EXPECT_NE(ourHeaders.find(direction.members.front() + " 8 2 20 8 2 20"), std::string::npos)
            << ourHeaders;
        // The empty message is stored: method 0, no flags, and version 1.0 is enough to extract
        // it.
        EXPECT_NE(ourHeaders.find("zprava.txt 0 0 10 0 0 10"), std::string::npos) << ourHeaders;

        // Our reader and Info-ZIP give back every byte; the tables load.
        const TransferArchive archive(ours);
        // Must stop the test on a difference, because the loop below indexes the members by the
        // position of the file.
        ASSERT_EQ(archive.members().size(), files.size());
        for (std::size_t i = 0; i < files.size(); ++i) {
            const std::string original = readBytes(files[i]);
            EXPECT_EQ(archive.members()[i].name, direction.members[i]);
            EXPECT_EQ(archive.read(direction.members[i]), original) << direction.members[i];
            // -p writes the bare content to the standard output, so the bytes can be compared
            // without extracting to disk.
            EXPECT_EQ(runTool("unzip", {"-p", q(ours), q(direction.members[i])}).output, original)
                << direction.members[i];
        }
        fs::create_directories(dir / "out");
        archive.extractAll(dir / "out");
        // The first table is the one with 5000 records; loading it from the extracted file checks
        // the table format on top of the bytes compared above.
        const MemTable first = MemTable::fromFile(dir / "out" / direction.tables.front()->fileName);
        EXPECT_EQ(first.recordCount(), 5000u);
        EXPECT_EQ(first.layout(), direction.tables.front()->layout);
    }
}

TEST(ArchiveWritingTest, NamesThatReadersWouldRefuseAreNotWritten) {
    TempFolder dir;
    fs::create_directories(dir / "a");
    fs::create_directories(dir / "b");
    // The two files lie in different folders, but members carry only the file name, so they would
    // collide inside the archive.
    writeBytes(dir / "a" / "ImpZas.dat", "one");
    writeBytes(dir / "b" / "IMPZAS.DAT", "two");
    // A colon after one letter reads as a drive on Windows, which would lead the extraction away
    // from its folder.
    writeBytes(dir / "a" / "C:evil", "three");
    writeBytes(dir / "old.zip", "the previous archive");
    // Two names that differ only in case would overwrite each other on Windows.
    EXPECT_THROW(TransferArchive::pack(dir / "old.zip",
                                       {dir / "a" / "ImpZas.dat", dir / "b" / "IMPZAS.DAT"}),
                 ArchiveError);
    EXPECT_THROW(TransferArchive::pack(dir / "old.zip", {dir / "a" / "C:evil"}), ArchiveError);
    // Both refusals must leave an archive that already exists under the target name untouched, so
    // the writer may not empty it before the names are checked.
    EXPECT_EQ(readBytes(dir / "old.zip"), "the previous archive");
}

TEST(ArchiveWritingTest, WhatKeepsAnArchiveFromBeingWrittenIsToldInCzech) {
    TempFolder dir;
    writeBytes(dir / "ImpZas.dat", "one");
    const fs::path archive = dir / "new.zip";
    struct Case {
        const char* what;
        std::vector<fs::path> files;
        std::string message;
    };
    // ImpSkl.dat is not created on purpose, and neither is the folder `nikde`. The first case has
    // a valid file ahead of the missing one, so the message must name the file that is really at
    // fault.
    const Case cases[] = {
        {"a missing file",
         {dir / "ImpZas.dat", dir / "ImpSkl.dat"},
         "Soubor " + (dir / "ImpSkl.dat").string() + " nelze přidat do " + archive.string() +
             ": soubor neexistuje."},
        {"nothing to pack",
         {},
         "Přenosový soubor " + archive.string() + " nelze vytvořit: nejsou žádné soubory."},
        {"a folder for the archive that is not there",
         {dir / "ImpZas.dat"},
         "Přenosový soubor " + (dir / "nikde" / "new.zip").string() +
             " nelze zapsat: soubor nelze vytvořit."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case has no field for its target: the folder that is not there is recognised by its
        // name in the expected message, so that name must not occur in the messages of the other
        // cases.
        const fs::path target =
            c.message.find("nikde") != std::string::npos ? dir / "nikde" / "new.zip" : archive;
        // A plain try block instead of EXPECT_THROW, because the text of the exception is
        // compared. Without the failure recorded after pack, a case that packs successfully would
        // pass unnoticed.
        try {
            TransferArchive::pack(target, c.files);
            ADD_FAILURE() << "packed";
        } catch (const ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(ArchiveWritingTest, MemberTimesAreLocalDosTimesWithinTheFormatsRange) {
    struct Case {
        int year, month, day, hour, minute, second;
        std::uint16_t date, time;
    };
    // The date holds the year since 1980, the month and the day in 7, 4 and 5 bits; the time holds
    // hours, minutes and half the seconds in 5, 6 and 5 bits. So 2026 becomes 46 and 44 seconds
    // become 22. Years past the range end at 127, which is 2107, with the time at 23:59:58. A leap
    // second of 60 would give 30, so it is held at 29.
    const Case cases[] = {
        {2026, 12, 14, 16, 27, 44, (46 << 9) | (12 << 5) | 14, (16 << 11) | (27 << 5) | 22},
        {1980, 1, 1, 0, 0, 1, (1 << 5) | 1, 0},             // seconds in two-second steps
        {1970, 6, 1, 12, 0, 0, (1 << 5) | 1, 0},            // before the format: its first day
        {2150, 1, 1, 0, 0, 0, (127 << 9) | (12 << 5) | 31,  // after it: its last second
         (23 << 11) | (59 << 5) | 29},
        {2016, 2, 29, 23, 59, 60, (36 << 9) | (2 << 5) | 29, (23 << 11) | (59 << 5) | 29},
    };
    for (const Case& c : cases) {
        const auto t =
            zip::DosDateTime::fromCalendar(c.year, c.month, c.day, c.hour, c.minute, c.second);
        // The year serves as the label of a failing case, so the rows should keep different years.
        EXPECT_EQ(t.date, c.date) << c.year;
        EXPECT_EQ(t.time, c.time) << c.year;
    }
}

// libdeflate keeps inputs of a few dozen bytes in a stored block, so such a
// member is stored like an incompressible one.
TEST(ArchiveWritingTest, EmptyTinyAndIncompressibleMembersAreStoredAndReadBack) {
    TempFolder dir;
    std::string noise;
    // A linear congruential generator with a fixed seed makes the same bytes on each run. The top
    // byte is taken because the low bits of such a generator repeat after short periods, and a
    // compressor could make use of that.
    std::uint32_t x = 12345;
    for (int i = 0; i < 70000; ++i) {
        x = x * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(x >> 24));
    }
    // One case for each way to end up stored, and 300 equal letters as the counterpart that must
    // still be deflated.
    const std::vector<std::pair<std::string, std::string>> contents = {
        {"empty.txt", ""},
        {"one.txt", "x"},
        {"noise.bin", noise},
        {"text.txt", std::string(300, 'a')}};
    std::vector<fs::path> files;
    for (const auto& [name, content] : contents) {
        writeBytes(dir / name, content);
        files.push_back(dir / name);
    }
    TransferArchive::pack(dir / "a.zip", files);
    EXPECT_EQ(runTool("unzip", {"-t", q(dir / "a.zip")}).exitCode, 0);
    // The searches below stop after the local header's three numbers. Stored members need version
    // 1.0 and carry no flags, a deflated one needs 2.0.
    const std::string dump = headers(dir / "a.zip");
    EXPECT_NE(dump.find("empty.txt 0 0 10"), std::string::npos) << dump;
    EXPECT_NE(dump.find("one.txt 0 0 10"), std::string::npos) << dump;
    EXPECT_NE(dump.find("noise.bin 0 0 10"), std::string::npos) << dump;
    EXPECT_NE(dump.find("text.txt 8 2 20"), std::string::npos) << dump;
    const TransferArchive archive(dir / "a.zip");
    for (const auto& [name, content] : contents) {
        EXPECT_EQ(archive.read(name), content) << name;
    }
}

TEST(ArchiveWritingTest, PiecesJoinIntoOneDeflateStreamWhateverTheirContent) {
    std::string text, noise, mixed;
    std::uint32_t x = 99;
    // Three kinds of content: `text` compresses well, `noise` does not, and `mixed` changes
    // between the two after each 5000 steps. Its even stretches add four letters per step and its
    // odd ones a single noise byte, so it grows to 150000 bytes and makes the stream switch
    // between compressed and stored blocks.
    for (int i = 0; i < 60000; ++i) {
        x = x * 1103515245u + 12345u;
        text += "Zásoba " + std::to_string(i % 300) + ";";
        noise.push_back(static_cast<char>(x >> 24));
        mixed += (i / 5000) % 2 ? std::string(1, static_cast<char>(x >> 24)) : "aaaa";
    }
    // Piece sizes around the stream's quirks: one byte, a few bytes, odd
    // sizes, incompressible pieces that deflate keeps in stored blocks; a
    // second member behind the first.
    for (const std::string* content : {&text, &noise, &mixed}) {
        for (std::size_t pieceSize : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                      std::size_t{65537}, zip::kPieceSize}) {
            SCOPED_TRACE(pieceSize);
            // Tiny pieces get only the first 5000 bytes, which already makes 5000 pieces at size 1
            // and 715 at size 7; the whole content would make far too many. The cut may split a
            // Czech letter, which does not matter as only bytes are compared.
            const std::string first = content->substr(0, pieceSize < 4096 ? 5000 : content->size());
            std::ostringstream out;
            zip::ZipWriter writer(out);
            writer.add(zip::packMember("a.dat", first, {}, pieceSize));
            // The text takes 7 bytes in UTF-8, so it makes seven pieces at size 1 and exactly one
            // full piece at size 7. It can be read only if the first member's recorded size and
            // end are right.
            writer.add(zip::packMember("b.dat", "zpráva", {}, pieceSize));
            writer.finish();
            const TransferArchive archive = TransferArchive::fromMemory(out.str());
            EXPECT_EQ(archive.read("a.dat"), first);
            EXPECT_EQ(archive.read("b.dat"), "zpráva");
        }
    }
}

TEST(ArchiveWritingTest, MembersWrittenPieceByPieceAreTheBytesOfWholeMembers) {
    std::string text, noise;
    std::uint32_t x = 7;
    for (int i = 0; i < 40000; ++i) {
        x = x * 1103515245u + 12345u;
        text += "Zásoba " + std::to_string(i % 300) + ";";
        noise.push_back(static_cast<char>(x >> 24));
    }
    struct Member {
        const char* name;
        std::string content;
        std::size_t pieceSize;
    };
    // The members cover both ways of calling the writer: content split into many pieces and
    // content that fits into one. Only a member given as a single piece can still be stored
    // instead of deflated.
    const std::vector<Member> members = {
        {"ImpZas.dat", text, 4096},                           // many pieces
        {"zprava.txt", "", zip::kPieceSize},                  // empty: stored
        {"šum.dat", noise.substr(0, 3000), zip::kPieceSize},  // incompressible: stored
        {"Prenos.def", text.substr(0, 900), 100},
    };
    // One fixed time for both writers, since a difference in the headers would spoil the
    // comparison of bytes.
    const zip::DosDateTime when = zip::DosDateTime::fromCalendar(2026, 12, 2, 13, 4, 6);
    std::ostringstream whole;
    std::ostringstream streamed;
    streamed << "before";  // the archive need not start the stream
    {
        zip::ZipWriter a(whole);
        zip::ZipWriter b(streamed);
        zip::PieceDeflater deflater;
        for (const Member& m : members) {
            // Writer `a` gets the finished member at once, while `b` gets the same content piece
            // by piece between beginMember and endMember. One deflater serves all members in turn,
            // so nothing of one member may leak into the next.
            a.add(zip::packMember(m.name, m.content, when, m.pieceSize));
            b.beginMember(m.name, when);
            std::size_t from = 0;
            // The body has to run once even for an empty member: the length is 0, and `last` and
            // `only` are both true, so the member still gets its one piece.
            do {
                const std::size_t length = std::min(m.pieceSize, m.content.size() - from);
                // With 900 bytes in pieces of 100, the ninth piece starts at 800 and is the first
                // for which from + length reaches 900. Exactly one piece must be marked as last,
                // as it closes the deflate stream.
                const bool last = from + length == m.content.size();
                // The deflater and the writer must be told the same: a sole piece may come back
                // stored, and the writer then has to put the matching method into the header.
                const bool only = last && from == 0;
                b.addPiece(
                    deflater.deflate(std::string_view(m.content).substr(from, length), last, only),
                    only);
                from += length;
            } while (from < m.content.size());
            b.endMember();
        }
        a.finish();
        b.finish();
    }
    ASSERT_EQ(streamed.str().substr(0, 6), "before");
    // Offsets in the central directory must count from the start of the archive and not of the
    // stream; otherwise they would be off by the 6 bytes of \"before\". EXPECT_TRUE keeps a
    // failure from printing both archives.
    EXPECT_TRUE(streamed.str().substr(6) == whole.str());
}

TEST(ArchiveWritingTest, FilesOfManyPiecesArePackedInOrder) {
    // More pieces than are compressed ahead of the writing, in two members.
    const TempFolder folder("vlr-archive-pieces-");
    std::string big;
    std::uint32_t x = 3;
    // Fixed seed and growing text give the same content on each run, more than ten pieces long.
    while (big.size() < 10 * zip::kPieceSize + 12345) {
        x = x * 1103515245u + 12345u;
        big += "Položka " + std::to_string(x % 100000) + "\r\n";
    }
    writeBytes(folder.path() / "A.dat", big);
    // One byte more than three pieces, so the fourth piece holds a single byte. As this member
    // follows the large one, its pieces must not be written before the last piece of A.dat.
    writeBytes(folder.path() / "B.dat", big.substr(0, 3 * zip::kPieceSize + 1));
    const fs::path packed = folder.path() / "out.zip";
    TransferArchive::pack(packed, {folder.path() / "A.dat", folder.path() / "B.dat"});
    const TransferArchive archive = TransferArchive::fromMemory(readBytes(packed));
    // Compared inside EXPECT_TRUE so that a failure does not print the whole content.
    EXPECT_TRUE(archive.read("A.dat") == big);
    EXPECT_TRUE(archive.read("B.dat") == big.substr(0, 3 * zip::kPieceSize + 1));
    // An independent reader checks the CRCs as well, in case our reader and writer share a
    // mistake.
    const auto unzip = runTool("/usr/bin/unzip", {"-tq", q(packed)});
    EXPECT_EQ(unzip.exitCode, 0) << unzip.output;
}

TEST(ArchiveWritingTest, AnyNumberOfThreadsWritesTheSameBytes) {
    // More pieces than are compressed ahead, members of one and of several
    // pieces between them; no other program is started, so that the threads
    // are followed under ThreadSanitizer too.
    const TempFolder folder("vlr-archive-threads-");
    std::string big;
    std::uint32_t x = 7;
    while (big.size() < 9 * zip::kPieceSize + 777) {
        x = x * 1103515245u + 12345u;
        big += "Karta " + std::to_string(x % 65536) + ";" + std::to_string(x % 977) + "\r\n";
    }
    // The large member has more than nine pieces, the next only 1000 bytes, and the last one byte
    // more than a piece, so it splits into two. The small one in the middle tests that a quickly
    // finished member waits for its turn.
    writeBytes(folder.path() / "ExpZas.dat", big);
    writeBytes(folder.path() / "ExpSkl.dat", big.substr(0, 1000));
    writeBytes(folder.path() / "ExpAdr.dat", big.substr(5000, zip::kPieceSize + 1));
    const std::vector<fs::path> files = {folder.path() / "ExpZas.dat", folder.path() / "ExpSkl.dat",
                                         folder.path() / "ExpAdr.dat"};
    // The third argument is the number of threads; the run with one is the reference for the
    // others.
    TransferArchive::pack(folder.path() / "one.zip", files, 1);
    const std::string oneThread = readBytes(folder.path() / "one.zip");
    const TransferArchive archive = TransferArchive::fromMemory(oneThread);
    // The reference itself has to be readable first, since equal bytes would prove little if the
    // single-threaded archive were already wrong.
    EXPECT_TRUE(archive.read("ExpZas.dat") == big);
    EXPECT_TRUE(archive.read("ExpAdr.dat") == big.substr(5000, zip::kPieceSize + 1));
    for (const unsigned threads : {2u, 4u}) {
        SCOPED_TRACE(threads);
        const fs::path packed = folder.path() / ("out" + std::to_string(threads) + ".zip");
        TransferArchive::pack(packed, files, threads);
        // Whole archives are compared, headers and central directory included, so the way pieces
        // are shared out among threads must not influence where a block ends or in which order it
        // is written.
        EXPECT_TRUE(readBytes(packed) == oneThread);
    }
}
