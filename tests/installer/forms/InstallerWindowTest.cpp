// The installer's window driven offscreen: caption, help, the Money folder
// dialog's refusals and acceptance, "insvlr.ini", the setup program run.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <fstream>

#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TabOrder.h"
#include "installer/forms/TfrmMain.h"
#include "installer/forms/TfrmSlozkaMoney.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace velorin::installer {
namespace {

namespace fs = std::filesystem;
using Kind = ScriptedDialogs::Kind;
using velorin::testing::readBytes;
using velorin::testing::TempFolder;
using velorin::testing::writeBytes;

// Expected both for a path that does not exist and for an empty entry; the window has no separate
// text for an empty field.
const QString kNoFolder =
    "Chyba: zadaný adresář neexistuje. Zadejte platné umístění programu Money S3.";
// Expected when the folder exists but holds no "MonS3.ini", so it can come up only after the check
// for the folder itself has passed.
const QString kNoMonS3 =
    "Chyba: v zadaném adresáři neexistuje soubor MonS3.ini - zadejte platné umístění programu "
    "Money S3.";

// Gives each test a fresh pair of folders, the installer's and the accounting program's, and an
// environment whose outward steps are recorded instead of carried out. The callbacks capture
// "this" and "environment" points at "dialogs", so a window built from it must not outlive the
// fixture.
class InstallerWindow : public ::testing::Test {
  protected:
    // Prepares the case in which everything succeeds; a test then changes the one thing it is
    // about, before or after building the window.
    InstallerWindow() {
        fs::create_directories(set);
        fs::create_directories(money);
        writeBytes(money / "MonS3.ini", "[Directory]\r\n");
        // The caption takes its number from here: BUILD=2.04.117 becomes "Instalace - Build
        // 2.04.117".
        writeBytes(set / "build", "[MAIN]\r\nBUILD=2.04.117\r\n");
        environment.installerFolder = set;
        // These two folders play the drives that are searched for the setup file. Neither exists
        // until placeSetupIni makes the one for D, so by default the search finds nothing.
        environment.searchRoots = {folder / "C", folder / "D"};
        environment.dialogs = &dialogs;
        // Notes the program before answering, so a failed start is counted in "started" as well.
        // The answer is read at the moment of the call, which lets a test change startSucceeds
        // beforehand.
        environment.runAndWait = [this](const std::string& program) {
            started.push_back(program);
            return startSucceeds;
        };
        // Counting instead of quitting keeps the test process alive and shows whether the end was
        // asked for exactly once.
        environment.endProgram = [this] { ++ended; };
    }

    // Money's setup file on "drive" D only.
    void placeSetupIni(const std::string& localPath) {
        const fs::path file =
            folder / "D" / "Program Files" / "CIGLER SOFTWARE" / "Common Files" / "setup.ini";
        fs::create_directories(file.parent_path());
        writeBytes(file, "[InstParams]\r\nLocalPath=" + localPath + "\r\n");
    }

    // Types each folder in turn into the dialog and presses OK.
    void typeFolders(std::vector<QString> folders) {
        // The action is queued when the window prepares its dialog, not when typeFolders is
        // called. The list is captured by copy because the parameter is gone by then.
        environment.prepareFolderDialog = [this, folders](TfrmSlozkaMoney&) {
            dialogs.modalActions.push_back([this, folders](QDialog& shown) {
                auto& frm = dynamic_cast<TfrmSlozkaMoney&>(shown);
                // Must come before the loop: the first setText overwrites the folder the dialog
                // offered by itself.
                offered = frm.edtSlozkaMoney->text();
                // A refused folder has to leave the dialog open for the next entry, so the
                // accepted one belongs at the end of the list.
                for (const QString& typed : folders) {
                    frm.edtSlozkaMoney->setText(typed);
                    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
                }
            });
        };
    }

    // Declared first because "set" and "money" are built from it in their initialisers; moved
    // below them, it would be used before its construction.
    TempFolder folder;
    fs::path set = folder / "sada";
    fs::path money = folder / "Money";
    ScriptedDialogs dialogs;
    InstallerEnvironment environment;
    std::vector<std::string> started;
    bool startSucceeds = true;
    int ended = 0;
    QString offered;
};

TEST_F(InstallerWindow, CaptionTextsAndHelp) {
    TfrmMain frm(environment);
    frm.show();
    EXPECT_EQ(frm.windowTitle(), "Instalace - Build 2.04.117");
    EXPECT_EQ(frm.lblInformace->text(), "• obecné informace k programu Velorin (čtěte nejdříve)");
    EXPECT_EQ(frm.lblInsCentrala->text(), "• instalace modulu [Skladová centrála]");
    EXPECT_EQ(frm.lblInsProdejna->text(), "• instalace modulu [Prodejna]");
    EXPECT_EQ(frm.lblInsProdejna->cursor().shape(), Qt::PointingHandCursor);
    const fs::path help = set / "napoveda" / "insvlr" / "pgMain.htm";
    QTest::mouseClick(frm.lblInformace, Qt::LeftButton);
    // The help file does not exist yet, so the click gives a message and opens nothing.
    EXPECT_TRUE(dialogs.texts(Kind::OpenFile).empty());
    ASSERT_EQ(dialogs.texts(Kind::Message).size(), 1u);
    EXPECT_TRUE(dialogs.texts(Kind::Message).front().contains("složka s nápovědou"));
    // Created while the window is already open: the second attempt succeeds only if the file is
    // looked for at each click and not once at start.
    fs::create_directories(help.parent_path());
    std::ofstream(help) << "<html></html>";
    // The link is reached with Tab and started with Space as with the mouse.
    frm.activateWindow();
    frm.lblInformace->setFocus();
    QTest::keyClick(frm.lblInformace, Qt::Key_Space);
    EXPECT_EQ(dialogs.texts(Kind::OpenFile),
              std::vector<QString>{QString::fromStdString(help.string())});
    QTest::mouseClick(frm.btnUkoncit, Qt::LeftButton);
    EXPECT_EQ(ended, 1);
    EXPECT_TRUE(started.empty());

    // Without the build file the caption keeps its fixed part, including the blank at the end.
    fs::remove(set / "build");
    EXPECT_EQ(InstallerCaption(set), "Instalace - Build ");
}

TEST_F(InstallerWindow, TheLinksAreReachedWithTabInTheirOrderAndEscapeIsStorno) {
    TfrmMain frm(environment);
    frm.show();
    frm.activateWindow();
    // Key and focus handling depend on the window being active, so the test stops here if it does
    // not become so.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    EXPECT_EQ(velorin::test::readingOrderBreak(&frm), "");
    const std::vector<QWidget*> chain = velorin::test::tabChain(&frm);
    EXPECT_EQ(chain, (std::vector<QWidget*>{frm.lblInformace, frm.lblInsCentrala,
                                            frm.lblInsProdejna, frm.btnUkoncit}));
    // Enter on a module's link starts it: the folder dialog opens; Escape there
    // is "Storno" and nothing is run.
    bool escaped = false;
    // Queued before the key press, because the modal dialog runs inside keyClick and the action
    // has to be waiting by then.
    dialogs.modalActions.push_back([&escaped](QDialog& shown) {
        QTest::keyClick(&shown, Qt::Key_Escape);
        // Both conditions count: the dialog must have closed, and closed as rejected rather than
        // accepted.
        escaped = !shown.isVisible() && shown.result() == QDialog::Rejected;
    });
    frm.lblInsProdejna->setFocus();
    QTest::keyClick(frm.lblInsProdejna, Qt::Key_Return);
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Modal).size(), 1u);
    EXPECT_TRUE(escaped);
    EXPECT_TRUE(started.empty());
    EXPECT_FALSE(fs::exists(set / "insvlr.ini"));
}

TEST_F(InstallerWindow, RefusalsThenAcceptanceWritesTheIniAndRunsTheSetupProgram) {
    placeSetupIni(money.string());
    const QString empty = QString::fromStdString((folder / "prazdna").string());
    fs::create_directories(folder / "prazdna");
    // Four entries give three messages: "neni" does not exist, "prazdna" exists without
    // "MonS3.ini", the empty text is treated as no folder, and the last is accepted silently.
    typeFolders({QString::fromStdString((folder / "neni").string()), empty, "",
                 QString::fromStdString(money.string())});
    TfrmMain frm(environment);
    frm.show();
    QTest::mouseClick(frm.lblInsCentrala, Qt::LeftButton);

    EXPECT_EQ(offered.toStdString(), money.string());  // found on "drive" D
    EXPECT_EQ(dialogs.texts(Kind::Message), (std::vector<QString>{kNoFolder, kNoMonS3, kNoFolder}));
    // Compared as bytes so that the CR LF line ends and the absence of further keys are checked
    // too.
    EXPECT_EQ(readBytes(set / "insvlr.ini"), "[MAIN]\r\nMoneyPath=" + money.string() + "\r\n");
    // The central module's program is "velsetc" and the shop's "velsetp", both taken from the
    // installer's own folder.
    EXPECT_EQ(started, std::vector<std::string>{(set / "velsetc").string()});
    EXPECT_EQ(ended, 1);
}

TEST_F(InstallerWindow, ATrailingSeparatorIsAcceptedTooAndTheShopRunsItsProgram) {
    typeFolders({QString::fromStdString(money.string() + "/")});
    TfrmMain frm(environment);
    frm.show();
    QTest::mouseClick(frm.lblInsProdejna, Qt::LeftButton);
    EXPECT_EQ(offered, "");  // no setup file anywhere
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
    // The separator typed at the end is not stored; the file is the same as for the folder typed
    // without it.
    EXPECT_EQ(readBytes(set / "insvlr.ini"), "[MAIN]\r\nMoneyPath=" + money.string() + "\r\n");
    EXPECT_EQ(started, std::vector<std::string>{(set / "velsetp").string()});
}

TEST_F(InstallerWindow, MonS3IniIsFoundRegardlessOfCase) {
    // On a file system that distinguishes case this leaves no file under the usual spelling, so
    // acceptance depends on a comparison without regard to case.
    fs::rename(money / "MonS3.ini", money / "MONS3.INI");
    typeFolders({QString::fromStdString(money.string())});
    TfrmMain frm(environment);
    frm.InstallModule(Module::Central);
    EXPECT_EQ(started.size(), 1U);
}

TEST_F(InstallerWindow, CancellingTheDialogReturnsToTheWindow) {
    placeSetupIni(money.string());
    TfrmMain frm(environment);
    frm.show();
    frm.InstallModule(Module::Central);  // no scripted action: closed as by its close box
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(ended, 0);
    EXPECT_FALSE(fs::exists(set / "insvlr.ini"));
    EXPECT_TRUE(frm.isVisible());
}

TEST_F(InstallerWindow, AReadOnlyIniStopsTheInstallationAndStartsNothing) {
    writeBytes(set / "insvlr.ini", "[MAIN]\r\nMoneyPath=/old\r\n");
    // The old file can still be read but no longer overwritten, so the failure arises when the
    // chosen folder is to be saved, after the dialog has been accepted.
    fs::permissions(set / "insvlr.ini", fs::perms::owner_read);
    typeFolders({QString::fromStdString(money.string())});
    TfrmMain frm(environment);
    frm.show();
    frm.InstallModule(Module::Shop);
    EXPECT_EQ(dialogs.texts(Kind::Message),
              std::vector<QString>{QString::fromStdString("Chyba: nelze přepsat soubor " +
                                                          (set / "insvlr.ini").string())});
    EXPECT_TRUE(started.empty());
    // Unlike a setup program that fails to start, a failed save leaves the installer running.
    EXPECT_EQ(ended, 0);
}

TEST_F(InstallerWindow, ASetupProgramThatDoesNotStartEndsTheInstallerQuietly) {
    startSucceeds = false;
    typeFolders({QString::fromStdString(money.string())});
    TfrmMain frm(environment);
    frm.show();
    frm.InstallModule(Module::Central);
    // One attempt, recorded although it failed; there is no second try.
    EXPECT_EQ(started.size(), 1U);
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
    EXPECT_EQ(ended, 1);
}

TEST_F(InstallerWindow, TheBrowseButtonTakesTheSystemFolderDialogsChoice) {
    // The dialog is built without the main window, so chooseFolder can be replaced directly and no
    // system dialog opens.
    TfrmSlozkaMoney dialog(dialogs);
    QString startedAt;
    dialog.chooseFolder = [&](QWidget*, const QString& start) {
        startedAt = start;
        return QString::fromStdString(money.string());
    };
    dialog.edtSlozkaMoney->setText("/kde/zacit");
    QTest::mouseClick(dialog.btnProchazet, Qt::LeftButton);
    // The text goes to the system dialog as it stands, even though this folder does not exist.
    EXPECT_EQ(startedAt, "/kde/zacit");
    EXPECT_EQ(dialog.edtSlozkaMoney->text().toStdString(), money.string());
    // An empty result is what a cancelled folder dialog returns; the folder chosen before must
    // stay in the field.
    dialog.chooseFolder = [](QWidget*, const QString&) { return QString(); };
    QTest::mouseClick(dialog.btnProchazet, Qt::LeftButton);
    EXPECT_EQ(dialog.edtSlozkaMoney->text().toStdString(), money.string());
}

}  // namespace
}  // namespace velorin::installer
