// The transfer archive against real peers: Info-ZIP reads what we write, we
// read what zip -9 writes, and crafted archives with unsafe names are refused.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "common/archive/TransferArchive.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

using namespace velorin;
namespace fs = std::filesystem;

namespace {

using velorin::testing::ToolRun;

// Runs a tool for at most 30 seconds and hands back its exit code and output for the caller to
// check. Without workDir an empty path goes to runTool as the working folder.
ToolRun run(const QString& program, const QStringList& args, const fs::path& workDir = {}) {
    return velorin::testing::runTool(program, args, {.workingFolder = workDir, .timeoutMs = 30000});
}

QString q(const fs::path& p) {
    return QString::fromStdString(p.string());
}

// Binary mode keeps bytes such as "\r\n" exactly as given. The stream closes when the function
// returns, so an outside tool started next sees the whole content.
void writeFile(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// A file that cannot be opened reads as an empty string, so whether a file exists is tested
// separately with fs::exists.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class TransferArchiveTest : public ::testing::Test {
  protected:
    // Creating src/sub makes src as well. Output folders such as out and tmp are not made here; a
    // test that needs one empty beforehand creates it itself.
    void SetUp() override {
        dir_ = temp_.path();
        fs::create_directories(dir_ / "src" / "sub");
    }

    // A zip written by Python's zipfile with the given member names.
    fs::path craft(const std::string& fileName, const std::vector<std::string>& names) {
        // With -c Python sets sys.argv[0] to "-c", so the path is argv[1] and the member names
        // start at argv[2]. Each name is an argument of its own, with no shell between, so
        // backslashes and slashes reach the archive unchanged.
        QStringList args{"-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for n in sys.argv[2:]:\n"
                         "        z.writestr(n, 'content of ' + n)\n",
                         q(dir_ / fileName)};
        for (const auto& n : names) {
            args << QString::fromStdString(n);
        }
        const ToolRun r = run("/usr/bin/python3", args);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns a path.
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return dir_ / fileName;
    }

    // A zip whose members hold `size` zero bytes each, compressed a thousand
    // to one; with `declare` every member claims that size instead (both
    // headers agree, so only unpacking can tell).
    fs::path craftZeros(const std::string& fileName,
                        const std::vector<std::pair<std::string, long>>& members,
                        long declare = -1) {
        // The script takes the path, the declared size, then name and size pairs from argv[3].
        // Zeros are written in chunks of at most 1 MiB, so 4 MiB takes four rounds. With declare
        // at 0 or more it finds each header by its signature and overwrites the uncompressed size,
        // 22 bytes into a local header and 24 into a central directory entry. The default of -1
        // leaves the headers true.
        QStringList args{"-c",
                         "import sys, struct, zipfile\n"
                         "path, declare = sys.argv[1], int(sys.argv[2])\n"
                         "with zipfile.ZipFile(path, 'w', zipfile.ZIP_DEFLATED) as z:\n"
                         "    for i in range(3, len(sys.argv), 2):\n"
                         "        with z.open(sys.argv[i], 'w', force_zip64=False) as m:\n"
                         "            left = int(sys.argv[i + 1])\n"
                         "            while left > 0:\n"
                         "                n = min(left, 1 << 20); m.write(bytes(n)); left -= n\n"
                         "if declare >= 0:\n"
                         "    data = bytearray(open(path, 'rb').read())\n"
                         "    at = 0\n"
                         "    while (at := data.find(b'PK\\x03\\x04', at)) >= 0:\n"
                         "        struct.pack_into('<I', data, at + 22, declare); at += 4\n"
                         "    at = 0\n"
                         "    while (at := data.find(b'PK\\x01\\x02', at)) >= 0:\n"
                         "        struct.pack_into('<I', data, at + 24, declare); at += 4\n"
                         "    open(path, 'wb').write(data)\n",
                         q(dir_ / fileName), QString::number(declare)};
        for (const auto& [name, size] : members) {
            args << QString::fromStdString(name) << QString::number(size);
        }
        const ToolRun r = run("/usr/bin/python3", args);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        return dir_ / fileName;
    }

    velorin::testing::TempFolder temp_{"velorin-archive-"};
    fs::path dir_;
};

// Turns the outcome into text a test can search. "(extracted)" matches none of the expected
// messages, so an extraction that wrongly succeeds fails the check. Only ArchiveError is caught;
// another exception escapes and fails the test.
std::string extractionError(const TransferArchive& archive, const fs::path& target,
                            const ExtractionLimits& limits) {
    try {
        archive.extractAll(target, limits);
    } catch (const ArchiveError& e) {
        return e.what();
    }
    return "(extracted)";
}

}  // namespace

TEST_F(TransferArchiveTest, InfoZipReadsOurArchiveInOrderWithoutFolders) {
    std::string table;
    // Only 100 different lines repeat, so the table packs very well. In UTF-8 each hundred lines
    // take 1090 bytes, 218000 in all, and the check below wants the packed size under a tenth of
    // that. Sizes count bytes, not letters.
    for (int i = 0; i < 20000; ++i) {
        table += "řádek " + std::to_string(i % 100) + "\n";
    }
    writeFile(dir_ / "src" / "ImpZas.dat", table);
    writeFile(dir_ / "src" / "sub" / "Prenos.def", "[MAIN]\r\nTyp=CEN>PROD\r\n");
    // An empty file has to become a valid member too.
    writeFile(dir_ / "src" / "zprava.txt", "");
    const fs::path archive = dir_ / "~exp.tmp";
    // The sources lie in two folders, yet members carry bare file names, in the order of this
    // list.
    TransferArchive::pack(archive,
                          {dir_ / "src" / "ImpZas.dat", dir_ / "src" / "sub" / "Prenos.def",
                           dir_ / "src" / "zprava.txt"});

    const ToolRun test = run("unzip", {"-t", q(archive)});
    EXPECT_EQ(test.exitCode, 0) << test.output;
    const ToolRun list = run("unzip", {"-Z1", q(archive)});
    // -Z1 prints one name per line in archive order, so this exact comparison catches both a
    // changed order and a folder prefix.
    EXPECT_EQ(list.output, "ImpZas.dat\nPrenos.def\nzprava.txt\n");
    const ToolRun verbose = run("unzip", {"-v", q(archive)});
    EXPECT_NE(verbose.output.find("Defl:X"), std::string::npos) << verbose.output;  // level 9

    TransferArchive read(archive);
    // ASSERT stops the test here, since the lines below index the first member.
    ASSERT_EQ(read.members().size(), 3u);
    EXPECT_EQ(read.members()[0].size, table.size());
    EXPECT_LT(read.members()[0].compressedSize, table.size() / 10);
    EXPECT_EQ(read.read("ImpZas.dat"), table);
    EXPECT_TRUE(read.unsafeMembers().empty());
}

TEST_F(TransferArchiveTest, ReadsAnArchiveWrittenByZipAndOverwritesOnExtraction) {
    writeFile(dir_ / "src" / "ExpDokl.dat", std::string(100000, 'd'));
    writeFile(dir_ / "src" / "sub" / "Prenos.def", "[MAIN]\r\nTyp=PROD>CEN\r\n");
    const fs::path archive = dir_ / "prodejna.S3P";
    // -j drops the folder part of each path; without it the names would contain slashes and
    // extraction would refuse them.
    const ToolRun zip = run("zip", {"-9", "-j", "-q", q(archive), q(dir_ / "src" / "ExpDokl.dat"),
                                    q(dir_ / "src" / "sub" / "Prenos.def")});
    ASSERT_EQ(zip.exitCode, 0) << zip.output;

    fs::create_directories(dir_ / "tmp");
    // The old text has 53 bytes and the new one 22, so writing over it without truncating would
    // leave a visible tail.
    writeFile(dir_ / "tmp" / "Prenos.def", "stale copy of an earlier run, longer than the new one");
    TransferArchive read(archive);
    ASSERT_EQ(read.members().size(), 2u);
    EXPECT_EQ(read.members()[0].name, "ExpDokl.dat");
    read.extractAll(dir_ / "tmp");
    EXPECT_EQ(readFile(dir_ / "tmp" / "ExpDokl.dat"), std::string(100000, 'd'));
    EXPECT_EQ(readFile(dir_ / "tmp" / "Prenos.def"), "[MAIN]\r\nTyp=PROD>CEN\r\n");
}

TEST_F(TransferArchiveTest, UnsafeMemberNamesMakeTheArchiveDamagedAndNothingIsExtracted) {
    const std::vector<std::string> unsafe = {"../x",  "a/b",    "/abs", "a\\b",
                                             "..\\y", "C:evil", "..",   "dir/"};
    for (const std::string& bad : unsafe) {
        SCOPED_TRACE(bad);
        // The bad name stands between two good ones. Prenos.def comes first, so checking names
        // only while unpacking would already have written it, and the empty target below would not
        // hold.
        const fs::path archive = craft("bad.zip", {"Prenos.def", bad, "zprava.txt"});
        // The target is one level below out so that "../x" would land in out/x, inside the test's
        // own folder, where the last check looks for it.
        const fs::path target = dir_ / "out" / "inner";
        fs::remove_all(dir_ / "out");
        fs::create_directories(target);
        // Opening the archive does not throw for a bad name; unsafeMembers reports it and only
        // extractAll refuses.
        TransferArchive read(archive);
        EXPECT_EQ(read.unsafeMembers(), std::vector<std::string>{bad});
        try {
            read.extractAll(target);
            ADD_FAILURE() << "extracted";
        } catch (const ArchiveError& e) {
            EXPECT_NE(std::string(e.what()).find("nelze rozbalit"), std::string::npos) << e.what();
        }
        EXPECT_TRUE(fs::is_empty(target));
        EXPECT_FALSE(fs::exists(dir_ / "out" / "x"));
    }
}

TEST_F(TransferArchiveTest, SafeNamesAreOnlyPlainFileNames) {
    // Two dots inside a name, as in "a..b", are no step to a parent folder, and letters outside
    // ASCII are allowed.
    for (const char* good :
         {"Prenos.def", "zprava.txt", "ImpZas.dat", "~exp.tmp", "a..b", "Řád.dat"}) {
        EXPECT_TRUE(TransferArchive::isSafeMemberName(good)) << good;
    }
    // Besides path characters these follow Windows naming rules: device names are reserved in any
    // letter case and even with an extension, as in "aux.txt", and a trailing dot or space would
    // be dropped, giving a different file.
    for (const char* bad :
         {"",    ".",    "..",       "a/b",     "a\\b", "c:x",         "x\tb",        "CON",
          "nul", "Com1", "lpt9.dat", "aux.txt", "PRN",  "Prenos.def.", "zprava.txt ", "a<b",
          "a>b", "a\"b", "a|b",      "a?b",     "a*b"}) {
        EXPECT_FALSE(TransferArchive::isSafeMemberName(bad)) << bad;
    }
}

TEST_F(TransferArchiveTest, NonZipTruncatedAndCorruptFilesAreClearErrors) {
    writeFile(dir_ / "text.S3P", "this is not a zip file at all, just some text\n");
    try {
        TransferArchive read(dir_ / "text.S3P");
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        // Our sentence first, the library's words in brackets after it.
        EXPECT_EQ(std::string(e.what()), "Soubor " + (dir_ / "text.S3P").string() +
                                             " není přenosový soubor - nejde o archiv ZIP (Not a "
                                             "zip archive).");
    }
    EXPECT_THROW(TransferArchive(dir_ / "missing.S3P"), ArchiveError);

    std::string content;
    // Changing numbers keep the packed data long enough for the cut and the damaged byte further
    // down.
    for (int i = 0; i < 5000; ++i) {
        content += std::to_string(i * 7919) + ";";
    }
    writeFile(dir_ / "src" / "ExpPol.dat", content);
    TransferArchive::pack(dir_ / "good.zip", {dir_ / "src" / "ExpPol.dat"});
    const std::string bytes = readFile(dir_ / "good.zip");

    // Cut short on its way: it begins as a ZIP and has lost its end.
    writeFile(dir_ / "cut.S3P", bytes.substr(0, bytes.size() / 2));
    // A ZIP keeps its central directory at the end, so the first half has a valid start but no
    // directory. That gets a message of its own, unlike the text file above.
    try {
        TransferArchive read(dir_ / "cut.S3P");
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        EXPECT_NE(
            std::string(e.what()).find(" je neúplný - přenosový soubor nebyl přenesen celý ("),
            std::string::npos)
            << e.what();
    }

    // Damage the compressed data: the CRC check fails and no partial file stays.
    std::string corrupt = bytes;
    // A local header has 30 fixed bytes and "ExpPol.dat" adds 10, so index 240 lies beyond both.
    // XOR with a nonzero value is certain to change the byte.
    corrupt[30 + 10 + 200] = static_cast<char>(corrupt[30 + 10 + 200] ^ 0x55);
    // The directory at the end is intact, so opening succeeds and the damage shows only when the
    // member is read.
    TransferArchive damaged = TransferArchive::fromMemory(corrupt);
    try {
        damaged.read("ExpPol.dat");
        ADD_FAILURE();
    } catch (const ArchiveError& e) {
        // An unreadable member: which one, then the library's words.
        EXPECT_EQ(std::string(e.what()).rfind("Položka ExpPol.dat přenosového souboru", 0), 0u)
            << e.what();
        EXPECT_NE(std::string(e.what()).find(" je poškozená (CRC error)."), std::string::npos)
            << e.what();
    }
    fs::create_directories(dir_ / "out");
    EXPECT_THROW(damaged.extractAll(dir_ / "out"), ArchiveError);
    EXPECT_FALSE(fs::exists(dir_ / "out" / "ExpPol.dat"));
}

TEST_F(TransferArchiveTest, ReadLimitsAndMissingMembersAreErrors) {
    writeFile(dir_ / "src" / "big.dat", std::string(5000, 'b'));
    TransferArchive::pack(dir_ / "a.zip", {dir_ / "src" / "big.dat"});
    TransferArchive read(dir_ / "a.zip");
    // The limit is inclusive: 5000 bytes are refused at 4999 and accepted at 5000.
    EXPECT_THROW(read.read("big.dat", 4999), ArchiveError);
    EXPECT_EQ(read.read("big.dat", 5000).size(), 5000u);
    // Reading matches names by exact letter case.
    EXPECT_THROW(read.read("BIG.dat"), ArchiveError);
}

TEST_F(TransferArchiveTest, PackingAMissingFileFailsAndKeepsTheOldArchive) {
    writeFile(dir_ / "src" / "one.dat", "1");
    TransferArchive::pack(dir_ / "a.zip", {dir_ / "src" / "one.dat"});
    // The first file is readable and the second is missing, so the failure must not cost the
    // archive already at that path.
    EXPECT_THROW(
        TransferArchive::pack(dir_ / "a.zip", {dir_ / "src" / "one.dat", dir_ / "nope.dat"}),
        ArchiveError);
    EXPECT_EQ(TransferArchive(dir_ / "a.zip").members().size(), 1u);
    // Two files of the same name cannot both go in.
    EXPECT_THROW(TransferArchive::pack(dir_ / "b.zip", {dir_ / "src" / "one.dat",
                                                        dir_ / "src" / "sub" / ".." / "one.dat"}),
                 ArchiveError);
}

TEST_F(TransferArchiveTest, ABombIsRefusedBeforeAnythingIsExtracted) {
    // 8 MiB of zeros take a few kilobytes in the file.
    const fs::path archive =
        craftZeros("bomb.S3P", {{"Prenos.def", 10}, {"ExpPol.dat", 8 << 20}, {"ExpDokl.dat", 10}});
    EXPECT_LT(fs::file_size(archive), 64u * 1024);
    const TransferArchive read(archive);
    struct Case {
        const char* what;
        ExtractionLimits limits;
        const char* message;
    };
    ExtractionLimits member;
    // 4 MiB, half of what ExpPol.dat unpacks to.
    member.maxMemberBytes = 4 << 20;
    ExtractionLimits total;
    // The members add up to 8388628 bytes, ten more than this cap of 8388618, though none exceeds
    // it alone.
    total.maxTotalBytes = (8 << 20) + 10;
    ExtractionLimits disk;
    // Asks for 2^60 bytes to stay free, more than the test's disk can offer.
    disk.keepFreeBytes = std::uint64_t{1} << 60;
    ExtractionLimits unexpected;
    unexpected.expectedMembers = {"prenos.DEF", "ExpDokl.dat"};
    ExtractionLimits descriptor;
    // The cap is one byte below the member's 10, and its key matches Prenos.def despite the
    // different letter case.
    descriptor.memberCaps = {{"PRENOS.def", 9}};
    const Case cases[] = {
        {"member cap", member, "\"ExpPol.dat\" se rozbalí na 8388608 bajtů"},
        {"whole file cap", total, "víc než 8 MiB, které smí přenosový soubor mít"},
        {"free space", disk, "je volných jen"},
        {"member not expected", unexpected, "\"ExpPol.dat\" do tohoto přenosového souboru nepatří"},
        {"a member's own cap", descriptor, "\"Prenos.def\" se rozbalí na 10 bajtů"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir_ / "out";
        fs::remove_all(target);
        fs::create_directories(target);
        // The extraction after << runs only when the check fails, to show the message.
        EXPECT_NE(extractionError(read, target, c.limits).find(c.message), std::string::npos)
            << extractionError(read, target, c.limits);
        EXPECT_TRUE(fs::is_empty(target));
    }
    // The defaults hold it.
    read.extractAll(dir_ / "whole");
    EXPECT_EQ(fs::file_size(dir_ / "whole" / "ExpPol.dat"), 8u << 20);
}

TEST_F(TransferArchiveTest, AMemberThatUnpacksToMoreThanItDeclaresIsCutOffAndRemoved) {
    const fs::path archive = craftZeros("liar.S3P", {{"ExpPol.dat", 4 << 20}}, 1000);
    const TransferArchive read(archive);
    // The size comes from the headers, so a check made before unpacking sees 1000 bytes, not 4
    // MiB. Only counting the output while unpacking can stop this member.
    ASSERT_EQ(read.members().front().size, 1000u);
    EXPECT_NE(extractionError(read, dir_ / "out", {}).find("po rozbalení je větší než 1000 bajtů"),
              std::string::npos)
        << extractionError(read, dir_ / "out", {});
    EXPECT_FALSE(fs::exists(dir_ / "out" / "ExpPol.dat"));
}

TEST_F(TransferArchiveTest, NamesThatDifferOnlyInLetterCaseAreRefused) {
    // Two descriptors: one reader would take the first, a file system the second.
    for (const auto& [first, second] : std::vector<std::pair<std::string, std::string>>{
             {"PRENOS.DEF", "Prenos.def"}, {"Řád.dat", "řÁD.DAT"}}) {
        SCOPED_TRACE(second);
        const fs::path archive = craft("twins.S3P", {first, "zprava.txt", second});
        const TransferArchive read(archive);
        // Each name is harmless alone, so the clash appears in problems, once for the pair, and
        // not among the unsafe members.
        EXPECT_TRUE(read.unsafeMembers().empty());
        const auto problems = read.problems({});
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems.front().find("se liší jen velikostí písmen"), std::string::npos);
        fs::remove_all(dir_ / "out");
        fs::create_directories(dir_ / "out");
        EXPECT_THROW(read.extractAll(dir_ / "out"), ArchiveError);
        EXPECT_TRUE(fs::is_empty(dir_ / "out"));
    }
}
