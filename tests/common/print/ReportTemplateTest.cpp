// Report templates: the shipped "_PROTOKOL.PTS" is the standard layout, a
// saved template reads back the same, and files that are not usable
// templates are refused with a reason.
#include <gtest/gtest.h>

#include "common/print/ReportTemplate.h"
#include "common/text/Codec.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

using testing::TempFolder;
using testing::writeBytes;

// Ties the shipped file to the layout built in code: a change to either one alone fails here.
TEST(ReportTemplate, ShippedProtocolTemplateIsTheStandardLayout) {
    ReportTemplate shipped;
    // Made different first, so the comparison below fails if loading leaves the title alone.
    shipped.title = "changed";
    const OutcomeText read = LoadReportTemplate(
        VELORIN_TEST_DATA_DIR "/../src/central/forms/print/PrintFrm/_PROTOKOL.PTS", shipped);
    ASSERT_EQ(read.outcome, Outcome::Done) << read.error;
    EXPECT_EQ(shipped, StandardProtocolTemplate());
}

// Values are saved, looked for in the raw bytes and loaded again. The raw check is needed because
// a reader and a writer that shared the wrong encoding would still agree with each other.
TEST(ReportTemplate, SavedTemplateReadsBackWithCzechTexts) {
    TempFolder folder;
    ReportTemplate report;
    report.pageSize = "A5";
    report.landscape = true;
    report.marginLeft = 12.5;
    report.title = "Výsledný protokol – Žďár";
    report.footer = "str. {STRANA}/{STRAN}";
    report.bodyFont = {"DejaVu Serif", 11.5, true};
    const OutcomeText saved = SaveReportTemplate(folder / "MUJ.PTS", report);
    ASSERT_EQ(saved.outcome, Outcome::Done) << saved.error;

    // windows-1250 on disk, like every file the programs write.
    const std::string bytes = testing::readBytes(folder / "MUJ.PTS");
    // "Žďár" takes four bytes in windows-1250 but seven in UTF-8, so a file saved as UTF-8 does
    // not contain the bytes searched for.
    EXPECT_NE(bytes.find(toWin1250("Žďár")), std::string::npos);

    ReportTemplate loaded;
    const OutcomeText read = LoadReportTemplate(folder / "MUJ.PTS", loaded);
    ASSERT_EQ(read.outcome, Outcome::Done) << read.error;
    EXPECT_EQ(loaded, report);
}

// The file sets one margin and nothing else. "7,5" is written with a decimal comma and must load
// as 7.5; the rest has to equal the standard template.
TEST(ReportTemplate, KeysLeftOutTakeTheStandardValues) {
    TempFolder folder;
    writeBytes(folder / "K.PTS",
               "[SESTAVA]\r\nFormat=Velorin PTS 1\r\n[STRANKA]\r\nOkrajVlevo=7,5\r\n");
    ReportTemplate loaded;
    const OutcomeText read = LoadReportTemplate(folder / "K.PTS", loaded);
    ASSERT_EQ(read.outcome, Outcome::Done) << read.error;
    ReportTemplate expected = StandardProtocolTemplate();
    expected.marginLeft = 7.5;
    EXPECT_EQ(loaded, expected);
}

// One refused file: the name becomes part of the test's name, and the reason is a piece of text
// that the error message must contain, not the whole message.
struct BadTemplate {
    const char* name;
    std::string content;  // nullopt-like: "<missing>" writes no file
    const char* reason;
};

class ReportTemplateRefused : public ::testing::TestWithParam<BadTemplate> {};

// Loading must not fill the result halfway: after a refusal the caller's template still has the
// title it had before.
TEST_P(ReportTemplateRefused, WithAReasonAndTheResultUntouched) {
    TempFolder folder;
    const BadTemplate& bad = GetParam();
    // The marker leaves X.PTS unwritten, which keeps a missing file apart from the empty one,
    // whose content is "".
    if (bad.content != "<missing>") {
        writeBytes(folder / "X.PTS", bad.content);
    }
    ReportTemplate result;
    result.title = "untouched";
    const OutcomeText read = LoadReportTemplate(folder / "X.PTS", result);
    EXPECT_EQ(read.outcome, Outcome::Failed);
    EXPECT_NE(read.error.find(bad.reason), std::string::npos) << read.error;
    EXPECT_EQ(result.title, "untouched");
}

// A valid heading, so a case built on it is refused for the line that follows and not for its
// format. It ends inside [SESTAVA], which is why "Pole=" can be added without a section of its
// own.
const std::string kHead = "[SESTAVA]\nFormat=Velorin PTS 1\n";

// Names may hold only letters, digits and underscores and must differ, as they become test names.
// The binary case passes its length of 10 because its last two bytes are zero and a plain C string
// would stop after 8. The two margins of 100 are refused together, with a reason about margins
// rather than about one key's text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReportTemplateRefused,
    ::testing::Values(
        BadTemplate{"missing", "<missing>", "neexistuje"},
        BadTemplate{"empty", "", "není tiskový formulář"},
        BadTemplate{"binary", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "není tiskový formulář"},
        BadTemplate{"other_format", "[SESTAVA]\nFormat=SINEA 3\n", "není tiskový formulář"},
        BadTemplate{"page_size", kHead + "[STRANKA]\nVelikost=A0\n", "velikost stránky A0"},
        BadTemplate{"margin_text", kHead + "[STRANKA]\nOkrajVlevo=dvacet\n", "OkrajVlevo=dvacet"},
        BadTemplate{"margin_negative", kHead + "[STRANKA]\nOkrajDole=-1\n", "OkrajDole=-1"},
        BadTemplate{"margins_fill_page", kHead + "[STRANKA]\nOkrajVlevo=100\nOkrajVpravo=100\n",
                    "okraje"},
        BadTemplate{"font_size", kHead + "[PISMO_TEXT]\nVelikost=0\n", "Velikost=0"},
        BadTemplate{"font_family", kHead + "[PISMO_NADPIS]\nPismo=\n", "chybí písmo"},
        BadTemplate{"bold", kHead + "[PISMO_TEXT]\nTucne=ano\n", "Tucne=ano"},
        BadTemplate{"body_field", kHead + "Pole=\n", "pole s textem"}),
    [](const ::testing::TestParamInfo<BadTemplate>& test) { return std::string(test.param.name); });

// A folder exists under the right name but cannot be read as a file; that too has to come back as
// an outcome, not as an exception.
TEST(ReportTemplate, AFolderInsteadOfAFileIsRefused) {
    TempFolder folder;
    std::filesystem::create_directory(folder / "D.PTS");
    ReportTemplate result;
    EXPECT_EQ(LoadReportTemplate(folder / "D.PTS", result).outcome, Outcome::Failed);
}

}  // namespace
}  // namespace velorin
