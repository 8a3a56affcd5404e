/*
 * Checks how a parameter string of "?NAME=value?NAME" items becomes table rows, and how folders,
 * configuration names and version numbers are derived from such values. The parsing cases share
 * one helper that runs the parser on a fresh table and compares plain name and value pairs, so
 * order and duplicates count. Lookup and value length are tested on the table itself. The folder,
 * name and version tests call free functions and share no state with the table.
 */
#include <gtest/gtest.h>

#include "common/context/MoneyFolders.h"
#include "common/context/ParameterTable.h"

namespace velorin {
namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// Copies the rows into plain pairs so that EXPECT_EQ can compare whole tables, including order and
// repeated names.
Rows parse(const std::string& text) {
    ParameterTable table;
    ParseParameterString(text, table);
    Rows rows;
    for (const auto& row : table.rows()) {
        rows.emplace_back(row.Nazev, row.Hodnota);
    }
    return rows;
}

struct ParseCase {
    // Becomes the last part of the test's name, so it must be unique and hold only characters
    // GoogleTest allows there: letters and digits, no spaces or dashes.
    const char* name;
    std::string text;
    Rows expected;
};

class ParameterStringParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParameterStringParsing, GivesTheExpectedRows) {
    EXPECT_EQ(parse(GetParam().text), GetParam().expected);
}

// A value runs from the first "=" to the next "?" followed by the item's own name. In "?A=1?A2?A"
// that marker is already found inside "?A2", so the value is "1" and the leftover "2?A" gives no
// row. In "a=b?c" neither sign ends the value, because "?c" is not the marker.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterStringParsing,
    ::testing::Values(
        ParseCase{"TwoItems",
                  "?MAIN=/money/?MAIN ?AKTROK=/data/AGENDA.A/ROK.1?AKTROK",
                  {{"MAIN", "/money/"}, {"AKTROK", "/data/AGENDA.A/ROK.1"}}},
        ParseCase{"NameUpperCasedMarkerAnyCase", "?main=x?MAIN", {{"MAIN", "x"}}},
        ParseCase{
            "ValueWithEqualsAndQuestion", "?AKTHESLO=a=b?c?AKTHESLO", {{"AKTHESLO", "a=b?c"}}},
        ParseCase{"ValueCutAtOwnMarker", "?A=1?A2?A", {{"A", "1"}}},
        ParseCase{"EqualsBeforeQuestionGivesNothing", "x=1 ?MAIN=a?MAIN", {}},
        ParseCase{"MissingClosingMarkerStops", "?MAIN=a?MAIN ?AKTROK=b", {{"MAIN", "a"}}},
        ParseCase{"TextBetweenItemsIgnored", "junk ?A=1?A junk ?B=2?B", {{"A", "1"}, {"B", "2"}}},
        ParseCase{"EmptyValue", "?/JENZMENY=?/JENZMENY", {{"/JENZMENY", ""}}},
        ParseCase{"Empty", "", {}}),
    [](const ::testing::TestParamInfo<ParseCase>& p) { return std::string(p.param.name); });

TEST(ParameterTable, SeveralArgumentsParseLikeOne) {
    const std::string whole = "?MAIN=C:\\Money S3\\?MAIN ?MVERZE=17,100?MVERZE";
    // The path was split at its space, as a shell does with an unquoted argument; joining must put
    // that space back or the value would read "C:\MoneyS3\".
    const std::string joined =
        JoinArguments({"?MAIN=C:\\Money", "S3\\?MAIN", "?MVERZE=17,100?MVERZE"});
    EXPECT_EQ(parse(joined), parse(whole + " "));
    EXPECT_EQ(parse(joined)[0].second, "C:\\Money S3\\");
}

TEST(ParameterTable, LookupIgnoresCaseAndTakesTheFirstRow) {
    ParameterTable table;
    ParseParameterString("?A=1?A ?a=2?a", table);
    // Both items stay as rows; the duplicate is resolved only at lookup, where the earlier one
    // wins.
    ASSERT_EQ(table.rows().size(), 2u);
    EXPECT_EQ(table.value("a"), "1");
    EXPECT_FALSE(table.contains("B"));
}

TEST(ParameterTable, ValuesAreCutTo255Characters) {
    ParameterTable table;
    std::string longValue;
    for (int i = 0; i < 300; ++i) {
        longValue += "č";
    }
    ParseParameterString("?X=" + longValue + "?X", table);
    // The limit counts characters, not bytes: "č" takes two bytes in UTF-8, so 255 letters make
    // 510 bytes.
    EXPECT_EQ(table.value("X")->size(), 255u * 2);
}

struct FolderCase {
    std::string year;
    std::string agenda;
    std::string root;
};

TEST(MoneyFolders, AgendaAndDataRootDeriveFromTheYearFolder) {
    // The year folder must be named ROK.* and its parent AGENDA.*, in any case. Outer blanks are
    // dropped and the original letter case is kept. If either name differs, both results are
    // empty, not just one.
    const FolderCase cases[] = {
        {"/d/DATA/AGENDA.CEN/ROK.2026/", "/d/DATA/AGENDA.CEN/", "/d/DATA/"},
        {" /d/Data/Agenda.cen/Rok.2026 ", "/d/Data/Agenda.cen/", "/d/Data/"},
        {"/d/DATA/AGENDA.CEN/YEAR.2026/", "", ""},
        {"/d/DATA/FIRMA.CEN/ROK.2026/", "", ""},
    };
    for (const FolderCase& c : cases) {
        const DerivedFolders derived = DeriveFromYearFolder(c.year);
        EXPECT_EQ(derived.agendaFolder, c.agenda) << c.year;
        EXPECT_EQ(derived.dataRoot, c.root) << c.year;
    }
    EXPECT_EQ(FolderCode("/d/DATA/Agenda.cen/"), "CEN");
    EXPECT_EQ(WithTrailingSeparator("/a/b"), "/a/b/");
    EXPECT_EQ(WithTrailingSeparator("/a/b//"), "/a/b/");
}

TEST(MoneyFolders, ConfigurationNameIsCleaned) {
    EXPECT_EQ(CleanConfigurationName("a/b"), "a_b");
    // Each of the nine characters is replaced by its own underscore, so the length stays the same.
    EXPECT_EQ(CleanConfigurationName("\"*/:<>?\\|"), "_________");
    EXPECT_EQ(CleanConfigurationName("  "), "Default");
    EXPECT_EQ(CleanConfigurationName(""), "Default");
    EXPECT_EQ(CleanConfigurationName("Účetní"), "Účetní");
}

TEST(MoneyFolders, VersionNumberReadsInTheLocaleFormat) {
    const RegionalFormats czech = RegionalFormats::czech();
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("14,5", czech), 14.5);
    // The number ends at the blank: the later 5 must not be joined on to give 17.1005. Letters
    // directly around the digits do no harm, as "v14,5a" shows, and text that gives no number in
    // the Czech format yields 0.
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("17,100 build 5", czech), 17.1);
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("15", czech), 15);
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("15.1.2", czech), 0);
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("verze", czech), 0);
    EXPECT_DOUBLE_EQ(MoneyVersionNumber("v14,5a", czech), 14.5);
}

}  // namespace
}  // namespace velorin
