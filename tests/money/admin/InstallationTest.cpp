// Installations, agendas (both configuration forms), years and users, read
// back through the engine and the INI class.
#include <gtest/gtest.h>

#include "accounting/MoneyPassword.h"
#include "accounting/TBFTable.h"
#include "common/ini/IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/text/TextCase.h"
#include "money/installation/Installation.h"
#include "support/TempFolder.h"

using velorin::testing::TempFolder;

namespace fs = std::filesystem;

namespace {

// A value of an "Agenda.ini"/"Rok.ini" in either form, as text.
std::string configValue(const fs::path& iniPath, money::ConfigForm form, const std::string& section,
                        const std::string& key) {
    if (form == money::ConfigForm::Ini)
        return velorin::IniFile(iniPath).ReadString(section, key, "<none>");
    fs::path table = iniPath;
    table.replace_extension(".DAT");
    auto t = money::CreateTBFTable();
    EXPECT_EQ(t->Open(table.string()), money::kStatusOk);
    // The records are walked in the order of this index, so the check also shows that the table
    // was created with it.
    EXPECT_EQ(t->SetIndex("Section1+Variable"), money::kStatusOk);
    std::string value = "<none>";
    if (t->First() == money::kStatusOk) {
        do {
            // Section and key are compared without regard to case, as the test that asks for
            // "ÚDAJE O FIRMĚ" needs. The scan does not stop at a match, so the last one would win.
            if (velorin::equalsIgnoreCase(t->Value("Section1").toString(), section) &&
                velorin::equalsIgnoreCase(t->Value("Variable").toString(), key)) {
                value = t->Value("Value").toString();
            }
        } while (t->Next() == money::kStatusOk);
    }
    t->Close();
    return value;
}

// Checks both directions: each table of the given kind must be there, and a table of another kind
// must not. A year table in the agenda folder therefore fails. The field counts are those of the
// full forms, so this suits only agendas created with the default forms.
void expectTables(const fs::path& folder, money::TableFolder kind) {
    for (const auto& table : money::moneyTables()) {
        const fs::path file = folder / (table.name + ".DAT");
        EXPECT_EQ(fs::exists(file), table.folder == kind) << file;
        // The file is tested again because a failed EXPECT does not stop the loop, and reading the
        // schema needs a file.
        if (table.folder == kind && fs::exists(file)) {
            EXPECT_EQ(money::ReadTableSchema(file.string()).size(),
                      money::moneyTableSchema(table.name).size())
                << table.name;
        }
    }
}

// Gives the text form in which the year's first and last day are expected in the configuration.
// The cast to a whole number keeps decimals out of the text. The date must be a real one, since
// the result of fromDate is used without a check.
std::string moneyDayText(int year, int month, int day) {
    return std::to_string(static_cast<long long>(
        velorin::DateNumbers::toMoneyDay(*velorin::DateNumbers::fromDate(year, month, day)).value));
}

// GoogleTest builds a new fixture for every test, so each starts with its own folder and no
// installation. The program folder has a blank in its name, which puts such paths through every
// test here.
class InstallationTest : public ::testing::Test {
  protected:
    fs::path program() const { return folder_.path() / "Money S3"; }
    fs::path dataRoot() const { return program() / "DATA"; }
    TempFolder folder_;
};

TEST_F(InstallationTest, InitCreatesProgramFolderDataRootUsersAndXmlFolders) {
    // The two empty values are the data root and the documents root; left empty, the data go to
    // DATA under the program folder.
    money::initInstallation({program(), "17.100", {}, {}});
    velorin::IniFile ini(program() / "MonS3.ini");
    EXPECT_EQ(ini.ReadString("Information", "ProgVersion", ""), "17.100");
    EXPECT_TRUE(ini.SectionExists("LastDirs"));
    // A version from 13 on would look under the common documents folder, so
    // the roots are named explicitly.
    EXPECT_EQ(fs::path(ini.ReadString("Directory", "DATAROOT", "")), dataRoot() / "");
    // Dividing by "" adds a separator at the end. Paths compare element by element, so "DATA/" and
    // "DATA" differ, and this fixes that the root comes back with the separator.
    EXPECT_EQ(money::installationDataRoot(program()), dataRoot() / "");

    const auto version = money::readMoneyVersionRecord(program());
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(version->productVersion, "17.100");
    EXPECT_EQ(money::moneyMajorVersion(version), 17);

    auto users = money::CreateTBFTable();
    ASSERT_EQ(users->Open((dataRoot() / "PRISTUP").string()), money::kStatusOk);
    EXPECT_EQ(users->RecordCount(), 0);
    users->Close();
    for (const auto& folder : money::xmldeFolders())
        EXPECT_TRUE(fs::is_directory(dataRoot() / folder));
    // The loop above trusts the list it is given. This path is spelled out so that a folder lost
    // from the list is still noticed.
    EXPECT_TRUE(fs::is_directory(dataRoot() / "XMLDE" / "Config" / "Command" / "Import"));
}

TEST_F(InstallationTest, OldVersionKeepsDataBesideTheProgramWithoutDirectoryKeys) {
    money::initInstallation({program(), "12.500", {}, {}});
    velorin::IniFile ini(program() / "MonS3.ini");
    EXPECT_FALSE(ini.ValueExists("Directory", "DATAROOT"));
    EXPECT_EQ(money::moneyMajorVersion(money::readMoneyVersionRecord(program())), 12);
    // With no DATAROOT key the root is worked out from the program folder, and it comes back
    // without the separator at the end that the configured one has.
    EXPECT_EQ(money::installationDataRoot(program()), program() / "DATA");
    EXPECT_TRUE(fs::exists(program() / "DATA" / "PRISTUP.DAT"));
}

TEST_F(InstallationTest, GivenRootsAreWrittenAndUsed) {
    const fs::path data = folder_.path() / "data elsewhere";
    const fs::path documents = folder_.path() / "docs";
    // The version is one that gets no directory keys by default, so the keys read below are there
    // because the roots were given.
    money::initInstallation({program(), "12.500", data, documents});
    velorin::IniFile ini(program() / "MonS3.ini");
    EXPECT_EQ(fs::path(ini.ReadString("Directory", "DATAROOT", "")), data / "");
    EXPECT_EQ(fs::path(ini.ReadString("Directory", "DOCUMENTS_ROOT", "")), documents / "");
    EXPECT_TRUE(fs::exists(data / "PRISTUP.DAT"));
    // The central launcher reads "mons3.ini" of the documents root.
    EXPECT_EQ(
        velorin::IniFile(documents / "MonS3.ini").ReadString("Information", "ProgVersion", ""),
        "12.500");

    // Only the program folder is passed on. createAgenda has to find the data root through what
    // initInstallation wrote, or the agenda would not land in "data elsewhere".
    money::AgendaOptions agenda;
    agenda.programDir = program();
    agenda.code = "A1";
    agenda.name = "A";
    agenda.years = {"2024"};
    money::createAgenda(agenda);
    EXPECT_TRUE(fs::is_directory(data / "AGENDA.A1" / "ROK.2024"));
    EXPECT_EQ(velorin::IniFile(documents / "MonS3.ini").ReadString("LastDirs", "LastFirm", ""),
              "AGENDA.A1");
}

TEST_F(InstallationTest, VersionWithoutDotInFileVersionHasNoMajor) {
    // The major version is the number before the first dot. "17" has no dot and "abc" is no
    // number, so both give 0, as does a missing record; 0 therefore means unknown.
    EXPECT_EQ(money::moneyMajorVersion(money::MoneyVersionRecord{"17", "17"}), 0);
    EXPECT_EQ(money::moneyMajorVersion(money::MoneyVersionRecord{"abc.1", "abc.1"}), 0);
    EXPECT_EQ(money::moneyMajorVersion(std::nullopt), 0);
    EXPECT_EQ(money::moneyMajorVersion(money::MoneyVersionRecord{"18.100", "18.1.0.0"}), 18);
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from InstallationTest.
class AgendaFormTest : public InstallationTest,
                       public ::testing::WithParamInterface<money::ConfigForm> {};

TEST_P(AgendaFormTest, CreatesConfigurationYearsAndEveryTable) {
    const money::ConfigForm form = GetParam();
    money::initInstallation({program(), "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = program();
    options.code = "CEN";
    options.name = "Centrála Žďár s.r.o.";
    options.years = {"2024", "2025"};
    options.config = form;
    options.ico = "12345678";
    options.dic = "CZ12345678";
    const fs::path agenda = money::createAgenda(options);
    EXPECT_EQ(agenda, dataRoot() / "AGENDA.CEN");

    const fs::path agendaIni = agenda / "Agenda.ini";
    // Exactly one of the two files may exist, so neither form leaves the other's file behind.
    EXPECT_EQ(fs::exists(agenda / "Agenda.DAT"), form == money::ConfigForm::Table);
    EXPECT_EQ(fs::exists(agendaIni), form == money::ConfigForm::Ini);
    EXPECT_EQ(configValue(agendaIni, form, "Údaje o firmě", "Název-obchodní"),
              "Centrála Žďár s.r.o.");
    // Asked for in capitals on purpose: accented letters such as "Ú" and "Ě" have to match their
    // small forms too, in the INI file as well as in the table.
    EXPECT_EQ(configValue(agendaIni, form, "ÚDAJE O FIRMĚ", "IČO"), "12345678");
    EXPECT_EQ(configValue(agendaIni, form, "Údaje o firmě", "DIČ"), "CZ12345678");
    EXPECT_EQ(configValue(agendaIni, form, "Export/Import", "Stav"), "NORMAL");
    // An ordinary agenda has no such entry at all, instead of one that says no.
    EXPECT_EQ(configValue(agendaIni, form, "VLN_PROD", "Prodejna"), "<none>");
    expectTables(agenda, money::TableFolder::Agenda);

    for (int year : {2024, 2025}) {
        const fs::path yearDir = agenda / ("ROK." + std::to_string(year));
        const fs::path rokIni = yearDir / "Rok.ini";
        EXPECT_EQ(configValue(rokIni, form, "Global", "Účetní rok"), std::to_string(year));
        EXPECT_EQ(configValue(rokIni, form, "Global", "Hospodářský rok od"),
                  moneyDayText(year, 1, 1));
        EXPECT_EQ(configValue(rokIni, form, "Global", "Hospodářský rok do"),
                  moneyDayText(year, 12, 31));
        expectTables(yearDir, money::TableFolder::Year);
    }
    // The first agenda becomes the last one used.
    velorin::IniFile ini(program() / "MonS3.ini");
    // Both names are stored with their folder prefixes. Of the two years created, the last in the
    // list, 2025, is the one remembered.
    EXPECT_EQ(ini.ReadString("LastDirs", "LastFirm", ""), "AGENDA.CEN");
    EXPECT_EQ(ini.ReadString("LastDirs", "LastYear", ""), "ROK.2025");
}

TEST_P(AgendaFormTest, ShopIsMarkedAsTheShopLauncherMarksIt) {
    const money::ConfigForm form = GetParam();
    money::initInstallation({program(), "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = program();
    options.code = "PROD1";
    options.name = "Prodejna";
    options.years = {"2025"};
    options.config = form;
    options.shop = true;
    const fs::path agenda = money::createAgenda(options);
    const fs::path agendaIni = agenda / "Agenda.ini";
    EXPECT_EQ(configValue(agendaIni, form, "Export/Import", "Stav"), "SLAVE");
    EXPECT_EQ(configValue(agendaIni, form, "Export/Import", "Číslo slave"), "1");
    const std::string shop = configValue(agendaIni, form, "VLN_PROD", "Prodejna");
    // The stored text of the flag may be "1" or "True". For the INI form the next check also makes
    // sure that ReadBool takes it as true, whatever the spelling.
    EXPECT_TRUE(shop == "1" || shop == "True") << shop;
    if (form == money::ConfigForm::Ini) {
        EXPECT_TRUE(velorin::IniFile(agendaIni).ReadBool("VLN_PROD", "Prodejna", false));
    }
    // The agenda is empty, as a new shop must be.
    auto stores = money::CreateTBFTable();
    ASSERT_EQ(stores->Open((agenda / "SKSEZSKL").string()), money::kStatusOk);
    EXPECT_EQ(stores->RecordCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothForms, AgendaFormTest,
                         ::testing::Values(money::ConfigForm::Ini, money::ConfigForm::Table),
                         [](const auto& p) {
                             // The returned text becomes the test's suffix, so it must differ for
                             // each form.
                             return p.param == money::ConfigForm::Ini ? "Ini" : "Table";
                         });

TEST_F(InstallationTest, AgendaWithoutOptionalFieldsAndAddedYearKeepsExistingTables) {
    money::initInstallation({program(), "17.100", {}, {}});
    money::AgendaOptions options;
    options.programDir = program();
    options.code = "OLD";
    options.name = "Stará";
    options.years = {"2023"};
    options.forms = {false, false};
    const fs::path agenda = money::createAgenda(options);
    auto groups = money::CreateTBFTable();
    ASSERT_EQ(groups->Open((agenda / "SKSEZSKP").string()), money::kStatusOk);
    // The reduced form of this table lacks one field, "CisloSkup", hence the full count less one.
    EXPECT_EQ(groups->FieldCount(),
              static_cast<int>(money::moneyTableSchema("SKSEZSKP").size()) - 1);
    // This record marks the table. If the second createAgenda made the file anew, the record would
    // be gone and the count below would not be 1.
    groups->Append();
    groups->SetFieldValue("Název", "zůstane");
    ASSERT_EQ(groups->Post(), money::kStatusOk);
    groups->Close();

    // The same code with a new year and the default forms: the agenda is extended. The 2023 folder
    // has to stay although the list no longer names it.
    options.years = {"2024"};
    options.forms = {};
    money::createAgenda(options);
    ASSERT_EQ(groups->Open((agenda / "SKSEZSKP").string()), money::kStatusOk);
    EXPECT_EQ(groups->RecordCount(), 1);
    EXPECT_TRUE(fs::exists(agenda / "ROK.2023" / "Rok.ini"));
    EXPECT_TRUE(fs::exists(agenda / "ROK.2024" / "SKSEZDOK.DAT"));
    // The older year keeps its reduced fields even though the second call asked for the full
    // forms.
    EXPECT_EQ(money::ReadTableSchema((agenda / "ROK.2023" / "SKSEZDOK").string()).size(),
              money::moneyTableSchema("SKSEZDOK", {false, false}).size());
}

TEST_F(InstallationTest, AgendaRefusesBadInput) {
    money::AgendaOptions options;
    options.programDir = program();
    options.code = "CEN";
    options.name = "C";
    options.years = {"2024"};
    // All the options are valid here, so the refusal can come only from the missing installation.
    EXPECT_THROW(money::createAgenda(options), money::InstallationError);  // no init yet
    money::initInstallation({program(), "17.100", {}, {}});
    // The code becomes part of a folder name, "AGENDA." and the code, so path parts, dots, blanks
    // and an empty code are refused.
    for (const char* code : {"", "../x", "a/b", "A.B", "with blank"}) {
        options.code = code;
        EXPECT_THROW(money::createAgenda(options), money::InstallationError) << code;
    }
    options.code = "CEN";
    // In turn: too short, not all digits, out of range, and a path in place of a year.
    for (const char* year : {"24", "20x4", "1800", "../2024"}) {
        options.years = {year};
        EXPECT_THROW(money::createAgenda(options), money::InstallationError) << year;
    }
    options.years = {};
    EXPECT_THROW(money::createAgenda(options), money::InstallationError);
    // The code was valid while the years were being refused, so this shows that the years are
    // checked before the agenda folder is made.
    EXPECT_FALSE(fs::exists(dataRoot() / "AGENDA.CEN"));
}

TEST_F(InstallationTest, UsersAreStoredWithScrambledPasswordsRightsAndDefaults) {
    money::initInstallation({program(), "17.100", {}, {}});
    money::UserOptions admin;
    admin.programDir = program();
    admin.name = "Správce";
    admin.password = "tajné heslo";
    admin.defaultAgenda = "CEN";
    admin.defaultYear = "2024";
    money::addUser(admin);
    money::UserOptions clerk;
    clerk.programDir = program();
    clerk.name = "Prodavač";
    clerk.password = "";
    // Given in small letters; the check below expects "N", so the right is stored as a capital.
    clerk.exportRight = "n";
    clerk.importRight = "N";
    clerk.configName = "Pokladna";
    money::addUser(clerk);

    auto users = money::CreateTBFTable();
    ASSERT_EQ(users->Open((dataRoot() / "PRISTUP").string()), money::kStatusOk);
    ASSERT_EQ(users->RecordCount(), 2);
    users->First();
    EXPECT_EQ(users->Value("Jmeno").toString(), "Správce");
    // The expected text comes from the scrambling function itself, so the next line is needed to
    // show that the function changes the password at all.
    EXPECT_EQ(users->Value("Password").toString(), money::ScrambleMoneyPassword("tajné heslo"));
    EXPECT_NE(users->Value("Password").toString(), "tajné heslo");
    // No export right was given for this user, so "A" is the default.
    EXPECT_EQ(users->Value("SkRegExpor").toString(), "A");
    // The flag follows from the default agenda and year being given. They are passed as "CEN" and
    // "2024" but stored as folder names.
    EXPECT_TRUE(users->Value("UseAgRok").toBool());
    EXPECT_EQ(users->Value("DefAgenda").toString(), "AGENDA.CEN");
    EXPECT_EQ(users->Value("DefRok").toString(), "ROK.2024");
    EXPECT_EQ(users->Value("KonfigName").toString(), "Default");
    ASSERT_EQ(users->Next(), money::kStatusOk);
    // An empty password stays empty in the table.
    EXPECT_EQ(users->Value("Password").toString(), "");
    EXPECT_EQ(users->Value("SkRegExpor").toString(), "N");
    EXPECT_EQ(users->Value("SkRegImpor").toString(), "N");
    EXPECT_FALSE(users->Value("UseAgRok").toBool());
    EXPECT_EQ(users->Value("KonfigName").toString(), "Pokladna");
    users->Close();

    clerk.exportRight = "X";
    EXPECT_THROW(money::addUser(clerk), money::InstallationError);
    // A valid right is put back first, so that the last refusal can come only from the default
    // agenda without its year.
    clerk.exportRight = "A";
    clerk.defaultAgenda = "CEN";  // without a year
    EXPECT_THROW(money::addUser(clerk), money::InstallationError);
}

}  // namespace
