// An INI file read once: what it held when it was read, within its size cap,
// and never written.
#include <gtest/gtest.h>

#include "common/ini/IniSnapshot.h"
#include "common/text/DateNumbers.h"
#include "support/TempFolder.h"

namespace {

using velorin::IniSnapshot;
using velorin::IniWriteError;
using velorin::RegionalFormats;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;
namespace fs = std::filesystem;

// Loads an INI file in the constructor and answers later reads from that one parse. The tests
// change or oversize the file around the constructor call to show which content counts. A file
// above the size cap and a missing file both read as empty, and tooLarge is what tells them apart.
// Calls that would change the content throw.
TEST(IniSnapshot, ReadsTheFileOnceAndTypedValuesFromThatReading) {
    TempFolder tmp;
    writeBytes(tmp / "PRENOS.DEF",
               "[MAIN]\r\nTyp=PROD>CEN\r\nIDPrenosu=7\r\nDatPrenosu=24.12.2016\r\n");
    IniSnapshot ini(tmp / "Prenos.def", 1024, RegionalFormats::czech());
    // Later changes on disk are not seen: every key comes from one parse.
    writeBytes(tmp / "PRENOS.DEF", "[MAIN]\r\nTyp=CEN>PROD\r\n");
    EXPECT_EQ(ini.ReadString("main", "typ", ""), "PROD>CEN");
    // The second version of the file has no IDPrenosu, so 7 can come just from the first reading;
    // a fresh read would give 0.
    EXPECT_EQ(ini.ReadInteger("MAIN", "IDPrenosu", 0), 7);
    EXPECT_DOUBLE_EQ(ini.ReadDate("MAIN", "DatPrenosu", 0),
                     *velorin::DateNumbers::fromDate(2016, 12, 24));
    EXPECT_TRUE(ini.ValueExists("MAIN", "Typ"));
    EXPECT_FALSE(ini.tooLarge());
    EXPECT_THROW(ini.WriteString("MAIN", "Typ", "x"), IniWriteError);
    EXPECT_THROW(ini.EraseSection("MAIN"), IniWriteError);
}

TEST(IniSnapshot, AFileLargerThanItsCapReadsAsEmpty) {
    TempFolder tmp;
    std::string text = "[MAIN]\r\nTyp=PROD>CEN\r\nNazev=";
    // Padding brings the text to 4097 bytes, one more than the cap given below.
    text.resize(4097, 'A');
    writeBytes(tmp / "Prenos.def", text);
    IniSnapshot ini(tmp / "Prenos.def", 4096, RegionalFormats::czech());
    EXPECT_TRUE(ini.tooLarge());
    // Typ lies well within the first 4096 bytes, so getting the default shows that an oversized
    // file is dropped whole, not cut at the cap.
    EXPECT_EQ(ini.ReadString("MAIN", "Typ", "none"), "none");
    IniSnapshot missing(tmp / "chybi.def", 4096, RegionalFormats::czech());
    EXPECT_FALSE(missing.tooLarge());
    EXPECT_FALSE(missing.SectionExists("MAIN"));
}

}  // namespace
