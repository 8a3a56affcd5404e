// Stored print choices: the quote rule of "FRMName", what is written, and
// the names of editable copies of shipped templates.
#include <gtest/gtest.h>

#include "common/ini/IniFile.h"
#include "common/print/PrintChoices.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// Even the file is absent here: reading does not fail but gives printer 0 and an empty name.
TEST(PrintChoices, NothingStoredMeansPrinterZeroAndNoTemplate) {
    TempFolder folder;
    const PrintChoices choices = ReadPrintChoices(folder / "Hlavní.ini", "CEN", 1);
    EXPECT_EQ(choices.printerIndex, 0);
    EXPECT_EQ(choices.templateName, "");
    EXPECT_EQ(StandardTemplateName(1), "_PROTOKOL");
}

struct StoredName {
    const char* line;
    const char* expected;
};

class StoredTemplateName : public ::testing::TestWithParam<StoredName> {};

// A printer line stands before the name in each case, so the test also shows that odd quotes leave
// the neighbouring key readable.
TEST_P(StoredTemplateName, IsReadWithTheQuoteRule) {
    TempFolder folder;
    writeBytes(folder / "cfg.ini",
               std::string("[PRINTCEN]\r\nDefaultPrinter1=2\r\n") + GetParam().line + "\r\n");
    const PrintChoices choices = ReadPrintChoices(folder / "cfg.ini", "CEN", 1);
    EXPECT_EQ(choices.templateName, GetParam().expected);
    EXPECT_EQ(choices.printerIndex, 2);
}

// Quotes come off in pairs: ""DVA"" loses two pairs and gives DVA, while "MUJ with only an opening
// quote and a single quote on its own stay as they are. The last case stores a name under number
// 2, so reading number 1 finds nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, StoredTemplateName,
    ::testing::Values(StoredName{"FRMName1=\"MUJ\"", "MUJ"}, StoredName{"FRMName1=MUJ", "MUJ"},
                      StoredName{"FRMName1=\"MUJ", "\"MUJ"}, StoredName{"FRMName1=\"", "\""},
                      StoredName{"FRMName1=\"\"", ""}, StoredName{"FRMName1=\"\"DVA\"\"", "DVA"},
                      StoredName{"FRMName2=\"JINY\"", ""}));

TEST(PrintChoices, WritesOnlyWhatIsGivenTemplateInQuotes) {
    TempFolder folder;
    const auto file = folder / "cfg.ini";
    // An absent optional means that its key is not touched: this call writes no FRMName1, and the
    // next one keeps DefaultPrinter1=3.
    WritePrintChoices(file, "CEN", 1, 3, std::nullopt);
    EXPECT_EQ(testing::readBytes(file), "[PRINTCEN]\r\nDefaultPrinter1=3\r\n");
    WritePrintChoices(file, "CEN", 1, std::nullopt, std::string("PROTOKOL1"));
    EXPECT_EQ(testing::readBytes(file),
              "[PRINTCEN]\r\nDefaultPrinter1=3\r\nFRMName1=\"PROTOKOL1\"\r\n");
    // The quotes added on writing come off on reading, so the caller gets back the name it gave.
    EXPECT_EQ(ReadPrintChoices(file, "CEN", 1).templateName, "PROTOKOL1");
}

TEST(PrintChoices, DesignerSettings) {
    TempFolder folder;
    WriteDesignerSettings(folder / "cfg.ini");
    IniFile ini(folder / "cfg.ini");
    EXPECT_EQ(ini.ReadString("EditorSestav", "SledPodle", ""), "1");
    EXPECT_EQ(ini.ReadString("EditorSestav", "PopisyPol", ""), "1");
}

// The copy's name is the shipped name without its leading underscore plus the lowest number from 1
// that is not taken. With protokol1.pts on disk, number 1 counts as used despite its case and the
// answer is PROTOKOL2.
TEST(PrintChoices, CopyNameTakesTheFirstFreeNumberRegardlessOfCase) {
    TempFolder folder;
    const std::string dir = folder.path().string() + "/";
    EXPECT_EQ(TemplateCopyName(dir, "_PROTOKOL"), "PROTOKOL1");
    writeBytes(folder / "protokol1.pts", "x");
    EXPECT_EQ(TemplateCopyName(dir, "_PROTOKOL"), "PROTOKOL2");
    writeBytes(folder / "PROTOKOL2.PTS", "x");
    EXPECT_EQ(TemplateCopyName(dir, "_PROTOKOL"), "PROTOKOL3");
    EXPECT_TRUE(TemplateExists(dir, "PROTOKOL1"));
    // The path has the spelling on disk, so it can be opened directly on a case-sensitive file
    // system.
    EXPECT_EQ(TemplateFile(dir, "PROTOKOL1"), folder / "protokol1.pts");
    // A leading underscore alone marks a shipped template; one at the end does not count, and an
    // empty name is not shipped.
    EXPECT_TRUE(IsShippedTemplate("_X"));
    EXPECT_FALSE(IsShippedTemplate("X_"));
    EXPECT_FALSE(IsShippedTemplate(""));
}

}  // namespace
}  // namespace velorin
