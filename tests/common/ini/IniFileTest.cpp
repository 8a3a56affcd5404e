// IniFile on real files: typed values, regional formats, disk behaviour.
#include <gtest/gtest.h>

#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "support/TempFolder.h"

namespace {

using velorin::DateNumbers;
using velorin::IniFile;
using velorin::IniWriteError;
using velorin::RegionalFormats;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

// Drives IniFile against files in a temporary folder and compares the exact bytes left on disk.
// Reads turn text into typed values and return the caller's default when the key is missing or the
// text does not fit the type. Writes reach the disk during the call, so the tests can read the
// file straight afterwards, and a failed write throws IniWriteError. The Czech formats are passed
// in explicitly, which keeps the results independent of the machine's locale.
TEST(IniFile, MissingFileReadsAsEmptyAndFirstWriteCreatesIt) {
    TempFolder tmp;
    IniFile ini(tmp / "VlrCSet.ini", RegionalFormats::czech());
    EXPECT_EQ(ini.ReadString("MAIN", "GUIDCentraly", "none"), "none");
    EXPECT_FALSE(ini.SectionExists("MAIN"));
    // The old item shows that the list is replaced, not appended to, even when there is nothing to
    // report.
    std::vector<std::string> list{"stale"};
    ini.ReadSections(list);
    EXPECT_TRUE(list.empty());
    // Reading must not create the file; that is left to the first write.
    EXPECT_FALSE(fs::exists(tmp / "VlrCSet.ini"));

    ini.WriteString("MAIN", "GUIDCentraly", "{X}");
    EXPECT_EQ(readBytes(tmp / "VlrCSet.ini"), "[MAIN]\r\nGUIDCentraly={X}\r\n");
}

TEST(IniFile, TypedValuesInCzechFormats) {
    TempFolder tmp;
    IniFile ini(tmp / "Prenos.def", RegionalFormats::czech());
    // Dates and times are plain doubles that can be added into one moment, as date + time below.
    // The dereference relies on the given day and time being valid.
    const double date = *DateNumbers::fromDate(2024, 3, 5);
    const double time = *DateNumbers::fromTime(17, 4, 9);
    ini.WriteInteger("Prenos", "IDPrenosu", -42);
    ini.WriteBool("Prenos", "Zprava", true);
    ini.WriteBool("Prenos", "Kontrola", false);
    ini.WriteFloat("Prenos", "Kurz", 25.125);
    ini.WriteDate("Prenos", "DatPrenosu", date);
    ini.WriteTime("Prenos", "CasPrenosu", time);
    ini.WriteDateTime("Prenos", "Vytvoreno", date + time);
    // Czech text uses a decimal comma and day and month without leading zeros, while minutes and
    // seconds are padded to two digits.
    EXPECT_EQ(readBytes(tmp / "Prenos.def"),
              "[Prenos]\r\nIDPrenosu=-42\r\nZprava=1\r\nKontrola=0\r\nKurz=25,125\r\n"
              "DatPrenosu=5.3.2024\r\nCasPrenosu=17:04:09\r\nVytvoreno=5.3.2024 17:04:09\r\n");

    EXPECT_EQ(ini.ReadInteger("prenos", "idprenosu", 0), -42);
    EXPECT_TRUE(ini.ReadBool("Prenos", "Zprava", false));
    EXPECT_FALSE(ini.ReadBool("Prenos", "Kontrola", true));
    EXPECT_DOUBLE_EQ(ini.ReadFloat("Prenos", "Kurz", 0), 25.125);
    EXPECT_EQ(ini.ReadDate("Prenos", "DatPrenosu", 0), date);
    EXPECT_EQ(ini.ReadTime("Prenos", "CasPrenosu", 0), time);
    // This is exact equality on doubles, so reading has to rebuild the very same sum from the date
    // and time parts, not merely a close one.
    EXPECT_EQ(ini.ReadDateTime("Prenos", "Vytvoreno", 0), date + time);
    // Text with a date alone is accepted as a date and time, with nothing added for the time.
    EXPECT_EQ(ini.ReadDateTime("Prenos", "DatPrenosu", 0), date);
}

TEST(IniFile, TextThatDoesNotReadGivesTheDefault) {
    TempFolder tmp;
    writeBytes(tmp / "x.ini",
               "[S]\r\nint=12a\r\nhex=0x1F\r\ndollar=$ff\r\nbig=99999999999\r\nminus=-1\r\n"
               "word=yes\r\nfloat=1.5\r\ndate=31.2.2024\r\ntime=25:00\r\nblank=\r\n");
    IniFile ini(tmp / "x.ini", RegionalFormats::czech());
    // Leading digits are not enough: the whole text must be a number, so 12a does not read as 12.
    EXPECT_EQ(ini.ReadInteger("S", "int", 7), 7);
    // Both hexadecimal prefixes are understood: 0x1F is 1*16+15=31 and $ff is 15*16+15=255.
    EXPECT_EQ(ini.ReadInteger("S", "hex", 7), 31);
    EXPECT_EQ(ini.ReadInteger("S", "dollar", 7), 255);
    // 99999999999 is above the 32-bit limit of 2147483647 and yields the default, not a clipped or
    // wrapped number.
    EXPECT_EQ(ini.ReadInteger("S", "big", 7), 7);
    EXPECT_EQ(ini.ReadInteger("S", "blank", 7), 7);
    EXPECT_TRUE(ini.ReadBool("S", "minus", false));  // any non-zero integer
    EXPECT_TRUE(ini.ReadBool("S", "word", true));    // not a number: default
    EXPECT_FALSE(ini.ReadBool("S", "word", false));
    EXPECT_EQ(ini.ReadFloat("S", "float", -1), -1);  // "." is not the Czech separator
    // February has no 31st, so the date is refused and not rolled over into March. The default of
    // -1 cannot be mistaken for a date number of 0.
    EXPECT_EQ(ini.ReadDate("S", "date", -1), -1);
    EXPECT_EQ(ini.ReadTime("S", "time", -1), -1);
    EXPECT_EQ(ini.ReadString("S", "blank", "d"), "");  // present but empty is not missing
}

TEST(IniFile, FileFoundRegardlessOfCaseAndRewrittenInPlace) {
    TempFolder tmp;
    writeBytes(tmp / "ROK.INI", "[Global]\n\xDA\xE8\x65tn\xED rok=2024\n");
    // The mode is narrowed to the owner so that the check at the end can tell whether a rewrite
    // preserves it.
    fs::permissions(tmp / "ROK.INI", fs::perms::owner_read | fs::perms::owner_write);
    IniFile ini(tmp / "Rok.ini", RegionalFormats::czech());
    EXPECT_EQ(ini.ReadString("GLOBAL", "ÚČETNÍ ROK", ""), "2024");
    ini.WriteString("Global", "Hospodářský rok od", "1.1.2024");
    // On a case-sensitive disk, writing under the requested spelling would leave two files that
    // differ just in case.
    EXPECT_FALSE(fs::exists(tmp / "Rok.ini"));
    // The rewrite turns the file's bare LF endings into CRLF throughout, while the text stays in
    // windows-1250, including the newly added key.
    EXPECT_EQ(
        readBytes(tmp / "ROK.INI"),
        "[Global]\r\n\xDA\xE8\x65tn\xED rok=2024\r\nHospod\xE1\xF8sk\xFD rok od=1.1.2024\r\n");
    // The mask keeps the read, write and execute bits and leaves out special ones such as
    // set-user-ID.
    EXPECT_EQ(fs::status(tmp / "ROK.INI").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST(IniFile, SectionsKeysAndDeletion) {
    TempFolder tmp;
    writeBytes(tmp / "s.ini", "[A]\r\nk1=\"v 1\"\r\nk2=v2\r\n[Empty]\r\n[B]\r\nx=1\r\n");
    IniFile ini(tmp / "s.ini", RegionalFormats::czech());
    std::vector<std::string> list;
    ini.ReadSections(list);
    EXPECT_EQ(list, (std::vector<std::string>{"A", "Empty", "B"}));
    ini.ReadSection("a", list);
    EXPECT_EQ(list, (std::vector<std::string>{"k1", "k2"}));
    // Each item is key=value with the surrounding quotes already removed, so the list is not a
    // copy of the file's lines.
    ini.ReadSectionValues("A", list);
    EXPECT_EQ(list, (std::vector<std::string>{"k1=v 1", "k2=v2"}));
    EXPECT_TRUE(ini.SectionExists("empty"));
    EXPECT_TRUE(ini.ValueExists("B", "X"));
    EXPECT_FALSE(ini.ValueExists("B", "y"));

    ini.DeleteKey("A", "K1");
    ini.EraseSection("b");
    // UpdateFile comes before the bytes are compared, so the deletions are on disk by then. The
    // empty section survives because having no keys does not remove a header.
    ini.UpdateFile();
    EXPECT_EQ(readBytes(tmp / "s.ini"), "[A]\r\nk2=v2\r\n[Empty]\r\n");
}

TEST(IniFile, BinaryStream) {
    TempFolder tmp;
    IniFile ini(tmp / "b.ini", RegionalFormats::czech());
    ini.WriteBinaryStream("S", "data", {0x00, 0xAB, 0xFF});
    // Each byte becomes two upper-case hex digits; the leading zero byte must be kept as 00 or the
    // length would shrink.
    EXPECT_EQ(ini.ReadString("S", "data", ""), "00ABFF");
    std::vector<std::uint8_t> data;
    EXPECT_EQ(ini.ReadBinaryStream("S", "data", data), 3u);
    EXPECT_EQ(data, (std::vector<std::uint8_t>{0x00, 0xAB, 0xFF}));
    ini.WriteString("S", "bad", "0G");
    // G is not a hex digit, so the stream counts as having no bytes.
    EXPECT_EQ(ini.ReadBinaryStream("S", "bad", data), 0u);
}

TEST(IniFile, WriteThatCannotBeMadeThrowsNamingTheFile) {
    TempFolder tmp;
    // A regular file stands where a folder is needed. That blocks the write for every user, root
    // included, which taking away permissions would not.
    writeBytes(tmp / "file", "");
    IniFile ini(tmp / "file" / "VlrPSet.ini", RegionalFormats::czech());
    EXPECT_EQ(ini.ReadString("S", "k", "d"), "d");
    try {
        ini.WriteString("S", "k", "v");
        // Reached when the write returns normally; FAIL then ends the test.
        FAIL() << "no error";
    } catch (const IniWriteError& error) {
        EXPECT_NE(std::string(error.what()).find("VlrPSet.ini"), std::string::npos) << error.what();
    }
    // The failure is reported again on a later write and through a typed writer, not just the
    // first time.
    EXPECT_THROW(ini.WriteInteger("S", "k", 1), IniWriteError);
}

}  // namespace
