// Installing a module's files into a Money folder: the layout the launchers
// and bridges expect, missing programs reported, upgrades in place that keep
// everything else, and failures that leave the old installation whole.
#include <gtest/gtest.h>

#include "installer/ModuleInstall.h"
#include "support/TempFolder.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;

// Installs modules from a made-up set folder into a made-up Money folder and compares the report
// with the files found there. Each test first ships programs and templates into the set, then
// calls InstallModuleFiles; shipping a name again with other content plays a newer version. The
// tests distinguish two kinds of failure: one while the new files are being prepared, which must
// change nothing, and one while a single file is being replaced, after which the other files stay
// installed and the report names the one left out.
class ModuleInstall : public ::testing::Test {
  protected:
    ModuleInstall() {
        fs::create_directories(set);
        fs::create_directories(money);
        // Marks the folder as a Money folder. Without this file the installation is refused, as
        // one test checks by removing it.
        writeBytes(money / "MonS3.ini", "[Directory]\r\n");
    }

    // Overwrites a program shipped earlier under the same name, which is how the upgrade tests
    // make version 2. The owner's execute permission matters, because the installed copy is
    // expected to have it too.
    void shipProgram(const std::string& name, const std::string& content) {
        writeBytes(set / ExecutableName(name), content);
        fs::permissions(set / ExecutableName(name),
                        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    }
    // Takes a path relative to the set and makes the folders on the way, so
    // "PrintFrm/_PROTOKOL.PTS" needs no preparation.
    void shipFile(const std::string& relative, const std::string& content) {
        fs::create_directories((set / relative).parent_path());
        writeBytes(set / relative, content);
    }
    // Nothing of an interrupted install may be left behind.
    void expectNoStagedFiles() {
        // Searches the whole tree and the full path, so a leftover is found at any depth, whether
        // file or folder.
        for (const auto& entry : fs::recursive_directory_iterator(money)) {
            EXPECT_EQ(entry.path().string().find(".velset-new"), std::string::npos) << entry.path();
        }
    }

    // Must come before set and money, whose initializers use it.
    TempFolder folder;
    fs::path set = folder / "sada";
    fs::path money = folder / "Money";
};

// Checks where each file of the set lands: the launcher in the Money folder itself, the bridge and
// the PrintFrm templates under VLN_CEN.
TEST_F(ModuleInstall, CentralGoesToTheMoneyFolderAndVlnCen) {
    shipProgram("vlrcen", "bridge 1");
    shipProgram("vlrcrun", "launcher 1");
    shipFile("PrintFrm/_PROTOKOL.PTS", "template 1");
    shipProgram("vlrprod", "shop bridge");  // not the central's

    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    ASSERT_TRUE(report.ok) << report.text(Module::Central, money);
    EXPECT_EQ(readBytes(money / "vlrcrun"), "launcher 1");
    EXPECT_EQ(readBytes(money / "VLN_CEN" / "vlrcen"), "bridge 1");
    EXPECT_EQ(readBytes(money / "VLN_CEN" / "PrintFrm" / "_PROTOKOL.PTS"), "template 1");
    EXPECT_FALSE(fs::exists(money / "vlrprod"));
    EXPECT_NE(fs::status(money / "VLN_CEN" / "vlrcen").permissions() & fs::perms::owner_exec,
              fs::perms::none);
    // The comparison includes the order: launcher, bridge, then templates, each as a path relative
    // to the Money folder with "/" between the parts.
    EXPECT_EQ(report.installed, (std::vector<std::string>{"vlrcrun", "VLN_CEN/vlrcen",
                                                          "VLN_CEN/PrintFrm/_PROTOKOL.PTS"}));
    EXPECT_TRUE(report.missing.empty());
    expectNoStagedFiles();
}

// A missing launcher does not fail the installation: ok stays true, the files that are there get
// installed, and the absent name is listed in missing.
TEST_F(ModuleInstall, MissingProgramsAreInstalledLaterAndReportedNow) {
    shipProgram("vlrprod", "shop bridge");
    shipFile("Vln_prod/PrintFrm/_DOKLAD.PTS", "t");
    const InstallReport report = InstallModuleFiles(Module::Shop, set, money);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(report.missing, std::vector<std::string>{"vlrprun"});
    EXPECT_TRUE(fs::exists(money / "vlrprod"));
    EXPECT_TRUE(fs::exists(money / "Vln_prod" / "PrintFrm" / "_DOKLAD.PTS"));
    const std::string text = report.text(Module::Shop, money);
    EXPECT_NE(text.find("Modul [Prodejna] byl nainstalován do složky"), std::string::npos);
    // The report separates its lines with "\r", so the search text has to contain it.
    EXPECT_NE(text.find("chybí a nebyly nainstalovány:\r  vlrprun"), std::string::npos) << text;
}

// The shop bridge's own folder comes with the module even when the set
// ships nothing for it: the launcher starts the bridge in it.
TEST_F(ModuleInstall, TheShopModuleBringsItsBridgesFolder) {
    shipProgram("vlrprod", "shop bridge");
    shipProgram("vlrprun", "shop launcher");
    const InstallReport report = InstallModuleFiles(Module::Shop, set, money);
    ASSERT_TRUE(report.ok) << report.text(Module::Shop, money);
    EXPECT_TRUE(fs::is_directory(money / "Vln_prod"));
    // The created folder is not listed; installed holds files alone.
    EXPECT_EQ(report.installed, (std::vector<std::string>{"vlrprun", "vlrprod"}));
}

// A template by itself is not enough. The refusal must also come before VLN_CEN is created.
TEST_F(ModuleInstall, ASetWithoutAnyProgramOfTheModuleInstallsNothing) {
    shipFile("PrintFrm/_PROTOKOL.PTS", "t");
    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("není žádný program modulu [Skladová centrála]"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(money / "VLN_CEN"));
}

TEST_F(ModuleInstall, AFolderWithoutMonS3IniIsRefused) {
    shipProgram("vlrcen", "b");
    fs::remove(money / "MonS3.ini");
    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("není soubor MonS3.ini"), std::string::npos);
    EXPECT_FALSE(fs::exists(money / "VLN_CEN"));
    // A Money folder that does not exist is refused just like one without MonS3.ini.
    EXPECT_FALSE(InstallModuleFiles(Module::Central, set, folder / "chybi").ok);
}

TEST_F(ModuleInstall, UpgradeReplacesTheModuleFilesAndKeepsEverythingElse) {
    shipProgram("vlrcen", "bridge 1");
    shipProgram("vlrcrun", "launcher 1");
    shipFile("PrintFrm/_PROTOKOL.PTS", "template 1");
    // Makes the installation that the second call below upgrades.
    ASSERT_TRUE(InstallModuleFiles(Module::Central, set, money).ok);

    // What the running installation made meanwhile.
    const std::vector<std::pair<fs::path, std::string>> kept{
        {money / "VLN_CEN" / "Setting" / "Hlavní.ini", "[PRINTCEN]\r\nFRMName1=\"MUJ\"\r\n"},
        {money / "VLN_CEN" / "PrintFrm" / "MUJ.PTS", "user template"},
        {money / "VLN_CEN" / "LastExp" / "EXPFILE.S3C", "last export"},
        {money / "VlrCLog.txt", "log"},
        {money / "DATA" / "AGENDA.CEN" / "VlrProdC.tld", "registry"},
        {money / "DATA" / "AGENDA.CEN" / "VlrCSet.ini", "settings"},
        {money / "Vln_prod" / "Archiv" / "archiv.dat", "send archive"},
    };
    // MUJ.PTS lies in the same PrintFrm folder as the shipped template, so an upgrade has to
    // replace file by file; swapping the whole folder would lose it.
    for (const auto& [path, content] : kept) {
        fs::create_directories(path.parent_path());
        writeBytes(path, content);
    }
    shipProgram("vlrcen", "bridge 2");
    shipFile("PrintFrm/_PROTOKOL.PTS", "template 2");
    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    ASSERT_TRUE(report.ok);
    EXPECT_EQ(readBytes(money / "VLN_CEN" / "vlrcen"), "bridge 2");
    EXPECT_EQ(readBytes(money / "VLN_CEN" / "PrintFrm" / "_PROTOKOL.PTS"), "template 2");
    for (const auto& [path, content] : kept) {
        EXPECT_EQ(readBytes(path), content) << path;
    }
}

// Both programs are newer in the set, yet both must keep version 1 when another file fails. That
// holds only if every new file is prepared before the first old one is replaced.
TEST_F(ModuleInstall, AFailedCopyLeavesTheOldInstallationWhole) {
    shipProgram("vlrcen", "bridge 1");
    shipProgram("vlrcrun", "launcher 1");
    ASSERT_TRUE(InstallModuleFiles(Module::Central, set, money).ok);
    shipProgram("vlrcen", "bridge 2");
    shipProgram("vlrcrun", "launcher 2");
    // "PrintFrm" cannot be made: a file stands where the folder goes.
    shipFile("PrintFrm/_PROTOKOL.PTS", "t");
    // Possible because the first installation had no templates and so left no PrintFrm folder
    // under this name.
    writeBytes(money / "VLN_CEN" / "PrintFrm", "in the way");

    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    EXPECT_FALSE(report.ok);
    EXPECT_NE(report.error.find("nelze zapsat"), std::string::npos) << report.error;
    EXPECT_NE(report.error.find("Nic nebylo nainstalováno."), std::string::npos);
    // Nothing may be reported as installed, not even the programs that had no problem of their
    // own.
    EXPECT_TRUE(report.installed.empty());
    EXPECT_EQ(readBytes(money / "vlrcrun"), "launcher 1");
    EXPECT_EQ(readBytes(money / "VLN_CEN" / "vlrcen"), "bridge 1");
    expectNoStagedFiles();
    EXPECT_NE(report.text(Module::Central, money).find("nebyl nainstalován"), std::string::npos);
}

// Unlike a failed copy, this failure is not undone for the other files: the bridge stays installed
// though the launcher before it could not be replaced. The report then has ok false with both
// lists filled.
TEST_F(ModuleInstall, AFileThatCannotBeReplacedIsNamed) {
    shipProgram("vlrcen", "bridge");
    shipProgram("vlrcrun", "launcher");
    // A non-empty folder where the launcher goes cannot be renamed over.
    fs::create_directories(money / "vlrcrun" / "x");
    const InstallReport report = InstallModuleFiles(Module::Central, set, money);
    EXPECT_FALSE(report.ok);
    EXPECT_EQ(report.notReplaced, std::vector<std::string>{"vlrcrun"});
    EXPECT_EQ(report.installed, std::vector<std::string>{"VLN_CEN/vlrcen"});
    // The new copy of the launcher that found no place must be removed as well.
    expectNoStagedFiles();
    const std::string text = report.text(Module::Central, money);
    EXPECT_NE(text.find("jen zčásti"), std::string::npos);
    EXPECT_NE(text.find("nebylo možné nahradit"), std::string::npos);
}

}  // namespace
}  // namespace velorin::installer
