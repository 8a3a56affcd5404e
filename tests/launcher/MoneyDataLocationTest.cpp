// Where the launchers find the accounting system's data, its last agenda and
// year, and the year that contains a day.
#include <gtest/gtest.h>

#include "LauncherFixture.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "launcher/AgendaFacts.h"
#include "launcher/MoneyDataLocation.h"
#include "money/installation/Installation.h"

namespace velorin::launcher::test {
namespace {

class MoneyDataLocationTest : public LauncherFixture {};

// One program folder and the two roots expected for it. A row with a product version needs a file
// version as well, because both go into the record together.
struct RootCase {
    const char* what;
    const char* productVersion;  // nullptr: no version record
    const char* fileVersion;
    const char* dataRootSetting;  // "mons3.ini" "Directory"/"DATAROOT"; nullptr: no mons3.ini
    // Expected roots: "@" stands for the program folder, anything else is
    // relative to the temporary folder.
    const char* expectedData;
    const char* expectedDocuments;
};

TEST_F(MoneyDataLocationTest, DataAndDocumentsRootsFollowTheVersionAndTheOverrides) {
    // Up to Money 12 the data lies beside the program, from 13 on under the common documents.
    // Either version text being unusable gives 0 and so the old place: "17.100" with the file
    // version "17" ends in the program folder. A DATAROOT setting moves the data root alone; the
    // documents root still follows the version.
    const RootCase cases[] = {
        {"Money 12 keeps its data in the program folder", "12.5", "12.5.0", nullptr, "@/DATA", "@"},
        {"Money 13 keeps it under the common documents", "13.010", "13.010.1", nullptr,
         "Docs/CIGLER SOFTWARE/Money S3/DATA", "Docs/CIGLER SOFTWARE/Money S3"},
        {"no version record counts as version 0", nullptr, nullptr, nullptr, "@/DATA", "@"},
        {"a file version without a dot counts as 0", "17.100", "17", nullptr, "@/DATA", "@"},
        {"a product version that is no number counts as 0", "x7.100", "17.100", nullptr, "@/DATA",
         "@"},
        {"mons3.ini names another data root", "17.100", "17.100", "Elsewhere/DATA",
         "Elsewhere/DATA", "Docs/CIGLER SOFTWARE/Money S3"},
        {"an empty DATAROOT changes nothing", "17.100", "17.100", "",
         "Docs/CIGLER SOFTWARE/Money S3/DATA", "Docs/CIGLER SOFTWARE/Money S3"},
    };
    int number = 0;
    for (const RootCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own folder, "Program1" and so on, so that no version record or
        // "mons3.ini" of an earlier row is found.
        const fs::path program = temp / ("Program" + std::to_string(++number));
        fs::create_directories(program);
        if (c.productVersion != nullptr) {
            money::writeMoneyVersionRecord(program, {c.productVersion, c.fileVersion});
        }
        if (c.dataRootSetting != nullptr) {
            // An empty setting has to be written as empty; joined to the temporary path it would
            // name the temporary folder itself.
            const std::string root =
                *c.dataRootSetting ? (temp / c.dataRootSetting).string() : std::string();
            IniFile(program / "mons3.ini").WriteString("Directory", "DATAROOT", root);
        }
        // Turns a row's short form into a full folder: "@/DATA" in the first row becomes
        // "Program1/DATA/" below the temporary folder, and "Docs/..." is taken from the temporary
        // folder directly.
        auto expected = [&](const std::string& text) {
            if (text.rfind("@", 0) == 0) {
                return folder(program.string() + text.substr(1));
            }
            return folder(temp / text);
        };
        const MoneyRoots roots = FindMoneyDataRoot(program.string(), folder(temp / "Docs"));
        EXPECT_EQ(roots.dataRoot, expected(c.expectedData));
        EXPECT_EQ(roots.documentsRoot, expected(c.expectedDocuments));
    }
}

// A pair of "LastDirs" entries and the folders they must give.
struct LastDirsCase {
    const char* lastFirm;
    const char* lastYear;
    const char* expectedAgenda;  // relative to the data root, "" for none
    const char* expectedYear;    // relative to the data root, or as it stands when no agenda
};

TEST_F(MoneyDataLocationTest, LastAgendaAndYearCountOnlyWithTheirFolderPrefixes) {
    addAgenda("PRO", "Prodejna Brno", {"2026"});
    const std::string root = folder(dataRoot);
    // The names are judged by their prefix in either letter case and come back in capitals. The
    // folders need not exist: "AGENDA.NEW" was never made and is still returned, so checking for
    // the folder is left to the caller.
    const LastDirsCase cases[] = {
        {"agenda.pro", "rok.2026", "AGENDA.PRO/", "AGENDA.PRO/ROK.2026/"},
        {"AGENDA.NEW", "ROK.2027", "AGENDA.NEW/", "AGENDA.NEW/ROK.2027/"},
        // Not an agenda folder: no agenda, and the year stands alone.
        {"Firma", "ROK.2026", "", "ROK.2026/"},
        {"Firma", "2026", "", ""},
        {"AGENDA.PRO", "Year2026", "AGENDA.PRO/", ""},
    };
    for (const LastDirsCase& c : cases) {
        SCOPED_TRACE(std::string(c.lastFirm) + " " + c.lastYear);
        // A separate file in the temporary folder, so the installation's own "LastDirs" plays no
        // part. Each row overwrites both keys.
        const fs::path ini = temp / "MonS3.ini";
        IniFile file(ini);
        file.WriteString("LastDirs", "LastFirm", c.lastFirm);
        file.WriteString("LastDirs", "LastYear", c.lastYear);
        const LastUsed last = ReadLastUsed(ini.string(), root);
        EXPECT_EQ(last.agendaFolder, *c.expectedAgenda ? root + c.expectedAgenda : "");
        const std::string year = c.expectedYear;
        // Three forms: an empty year stays empty, one that starts with "AGENDA" is put behind the
        // data root, and a bare "ROK.2026/" is expected as it stands.
        EXPECT_EQ(last.yearFolder,
                  year.empty() ? "" : (year.rfind("AGENDA", 0) == 0 ? root + year : year));
    }
}

TEST_F(MoneyDataLocationTest, TheVersionTextHasCommasAndDefaultsToZero) {
    const fs::path ini = temp / "MonS3.ini";
    // The file does not exist yet at this point, which must give "0" and not an error.
    EXPECT_EQ(ReadLastUsed(ini.string(), folder(dataRoot)).moneyVersionText, "0");
    // Two dots show that every dot is replaced and not just the first.
    IniFile(ini).WriteString("Information", "ProgVersion", "17.100.2");
    EXPECT_EQ(ReadLastUsed(ini.string(), folder(dataRoot)).moneyVersionText, "17,100,2");
}

// The day as a number whose whole part is the date and whose fraction is the time of day. The date
// must be valid, since the result is taken without a check.
double dateNumber(int year, int month, int day) {
    return *DateNumbers::fromDate(year, month, day);
}

TEST_F(MoneyDataLocationTest, TheCurrentYearSpansFromItsFirstToItsLastDayInclusive) {
    const std::string agenda = folder(addAgenda("CEN", "Centrála", {"2026"}));
    // Days on and just outside both ends of 2026. Adding 0.99 gives late evening on 31 December,
    // which still belongs to the year, while the next whole number, 1 January 2027, does not.
    struct Case {
        double today;
        const char* expected;
    } cases[] = {
        {dateNumber(2026, 1, 1), "2026"},
        {dateNumber(2026, 12, 31) + 0.99, "2026"},
        {dateNumber(2027, 1, 1), ""},
        {dateNumber(2025, 12, 31), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CurrentYear(agenda, c.today, log), c.expected) << c.today;
    }
    // Once the agenda has a year 2027, the day that had none a moment ago is found in it.
    money::createYear(agenda, 2027, money::ConfigForm::Ini, {});
    EXPECT_EQ(CurrentYear(agenda, dateNumber(2027, 1, 1), log), "2027");
    // The log is not parametric here, so an error would show as a message box. A day outside the
    // years is no error: the result is just empty.
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(MoneyDataLocationTest, AnAgendaWithoutYearsHasNoCurrentYearAndSaysSo) {
    // A bare folder made by hand, because the aim is an agenda without a single year folder.
    fs::create_directories(dataRoot / "AGENDA.X");
    // In parametric mode the error opens a protocol window, whose log text is checked below.
    log.setParametric(true);
    EXPECT_EQ(CurrentYear(folder(dataRoot / "AGENDA.X"), dateNumber(2026, 5, 1), log), "");
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_NE(ui.protocols[0].logText.find("CHYBA: vybraná agenda neobsahuje žádný účetní rok."),
              std::string::npos);
}

}  // namespace
}  // namespace velorin::launcher::test
