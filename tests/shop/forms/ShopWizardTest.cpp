// The shop wizard offscreen: every page transition and guard, Back, "z FTP"
// with its mark, the automatic driver on both paths, and the settings saved
// on close. The operations are scripted; the checks run on a real agenda.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>

#include "ShopWizardHarness.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/TabOrder.h"
#include "shop/forms/pages/ShopExportPage.h"
#include "shop/forms/pages/ShopImportPage.h"
#include "support/ScriptedDialogs.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;

// Export is the preset choice, so the import controls start disabled on the second page and come
// alive with the click on rbImport.
TEST_F(ShopWizardTest, WelcomeShowsTheContextAndLeadsToTheChoice) {
    start();
    EXPECT_EQ(form->lblVerze->text(), "2.01");
    EXPECT_EQ(form->lblAgendaName->text(), "Prodejna Brno");
    EXPECT_EQ(form->lblYearName->text(), "2026");
    EXPECT_FALSE(form->btnZpet->isEnabled());
    EXPECT_TRUE(form->rbExport->isChecked());
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    // Export chosen: the import controls are off.
    EXPECT_FALSE(form->edtImpSoubor->isEnabled());
    EXPECT_FALSE(form->btnZFTP->isEnabled());
    EXPECT_FALSE(form->lblNastavFTP->isEnabled());
    form->rbImport->click();
    EXPECT_TRUE(form->edtImpSoubor->isEnabled());
    EXPECT_TRUE(form->btnZFTP->isEnabled());
}

TEST_F(ShopWizardTest, TheSupportLinkOpensAMailToTheSupport) {
    start();
    std::vector<std::string> addresses;
    // Replaces the opening of a mail with a recording, so the click has no effect outside the
    // test.
    form->openSupportMail = [&](const std::string& address) { addresses.push_back(address); };
    LinkLabel* link = nullptr;
    // The label is looked up by its text among all link labels of the form. Changing that text in
    // the form makes the ASSERT below fail before the click.
    for (LinkLabel* label : form->findChildren<LinkLabel*>()) {
        if (label->text() == "podpora@velorin.cz") {
            link = label;
        }
    }
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(addresses, std::vector<std::string>{"podpora@velorin.cz"});
}

TEST_F(ShopWizardTest, BrowsingStartsInTheFieldsFolderAndACancelKeepsTheField) {
    start();
    next();
    form->rbImport->click();
    form->edtImpSoubor->setText("/srv/prenos/C1.S3C");
    std::vector<std::string> startFolders;
    std::string answer;
    // answer is captured by reference: empty for the first click, which stands for a cancelled
    // dialog, and a path for the second.
    form->chooseImportFile = [&](const std::string& startFolder) {
        startFolders.push_back(startFolder);
        return answer;
    };
    QTest::mouseClick(form->btnProchImpSoubor, Qt::LeftButton);
    EXPECT_EQ(form->edtImpSoubor->text(), "/srv/prenos/C1.S3C");
    answer = "/jinde/C2.S3C";
    QTest::mouseClick(form->btnProchImpSoubor, Qt::LeftButton);
    EXPECT_EQ(form->edtImpSoubor->text(), "/jinde/C2.S3C");
    // Both dialogs start in /srv/prenos. The first was cancelled and left the field alone, so the
    // second still derives its folder from the old text.
    EXPECT_EQ(startFolders, (std::vector<std::string>{"/srv/prenos", "/srv/prenos"}));
}

// Each case builds a new form with start(), but the fixture, its folders and operations are shared
// by all five. The calls are not cleared between cases, so the check after the loop shows that the
// four refused cases did not get as far as prepareImport.
TEST_F(ShopWizardTest, ChoicePageGuards) {
    struct Case {
        const char* name;
        bool import;
        // Called inside the loop, not when the table is built, so a file it writes does not exist
        // during the earlier cases. With nullptr the field keeps the text it has.
        std::function<std::string(ShopWizardTest&)> file;  // import file field
        std::string message;                               // "" when it goes on
        int page;
    };
    // This folder is not created, so the case stops at the folder check. The next path lies
    // directly in fixture.temp, passes that check and stops at the missing file.
    const std::string share = (fixture.temp / "share").string();
    const std::string missing = (fixture.temp / "C.S3C").string();
    // The order matters: "sound file" writes the very C.S3C in fixture.temp that "missing file"
    // needs to be absent, so it has to stay behind it.
    const Case cases[] = {
        {"export before the first import", false, nullptr,
         "Nebyl dosud proveden import ze skladové centrály. Exportovat data lze až po provedení "
         "prvního importu.",
         TfrmMain::tsVyberOperace},
        {"no import file", true, [](ShopWizardTest&) { return std::string("  "); },
         "Zadejte přenosový sobor ze skladové centrály.", TfrmMain::tsVyberOperace},
        {"missing folder", true, [share](ShopWizardTest&) { return share + "/C.S3C"; },
         "CHYBA: složka " + share +
             " neexistuje nebo není přístupná. Pokud jde o síťovou složku, zkontrolujte její "
             "dostupnost.",
         TfrmMain::tsVyberOperace},
        {"missing file", true, [missing](ShopWizardTest&) { return missing; },
         "Soubor " + missing +
             " neexistuje. Je možné, že v tuto chvíli žádný aktualizační soubor ze skladové "
             "centrály není k dispozici.",
         TfrmMain::tsVyberOperace},
        {"sound file", true, [](ShopWizardTest& t) { return t.writeImportFile(); }, "",
         TfrmMain::tsImport},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the sound case, which expects an empty text, would see the message of the
        // case before it.
        ui.messages.clear();
        start();
        next();
        (c.import ? form->rbImport : form->rbExport)->click();
        if (c.file) {
            form->edtImpSoubor->setText(QString::fromStdString(c.file(*this)));
        }
        next();
        EXPECT_EQ(page(), c.page);
        EXPECT_EQ(lastMessage(), c.message);
        // A refusal must leave the button usable, as the user corrects the field and presses it
        // again.
        EXPECT_TRUE(form->btnDalsi->isEnabled());
    }
    EXPECT_EQ(operations.calls, std::vector<std::string>{"prepareImport C.S3C"});
    // The number and the visible message box come from the descriptor that FakeOperations fills in
    // prepareImport.
    EXPECT_EQ(form->importPage->lblIDPrenosu->text(), "12");
    EXPECT_TRUE(form->importPage->memImpTextZprava->isVisibleTo(form.get()));
}

TEST_F(ShopWizardTest, ExportGoesToItsOptionsWithTheDefaultFileName) {
    // The shop number does two things here: it lets the export past the guard for a shop without a
    // first import, and it appears as PROD7 in the default file name. #DATUM# and #CISLO# stay
    // unexpanded in the field.
    setShopId(7);
    start();
    next();
    // Export is preset, so this second click goes straight from the choice to the export options.
    next();
    ASSERT_EQ(page(), TfrmMain::tsExport) << lastMessage();
    EXPECT_EQ(form->exportPage->edtNazevSouboru->text(), "#DATUM#-PROD7-#CISLO#.S3P");
    EXPECT_NE(reporter.logText().find("EXPORT prodejek z prodejny na skladovou centrálu"),
              std::string::npos);

    // E-mail is the default route: an address is needed.
    next();
    EXPECT_EQ(lastMessage(),
              "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadat platnou "
              "e-mailovou adresu.");
    form->exportPage->edtEmailAdresa->setText("centrala@velorin.cz");
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal);
    EXPECT_EQ(form->btnDalsi->text(), "OK");
    EXPECT_EQ(form->lblFinalInfoText->text(), "Stiskněte tlačítko [OK] pro dokončení.");

    // The sales export is not available: the run ends as failed.
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    // The export path asks for neither checkImport nor moneyClosed; runExport is the first step to
    // be recorded.
    EXPECT_EQ(operations.calls, std::vector<std::string>{"runExport"});
    EXPECT_TRUE(operations.lastOptions.byEmail);
    // A failed run leaves the way back open, one page at a time: final page, options, choice.
    // After a successful import Back is disabled.
    EXPECT_TRUE(form->btnZpet->isEnabled());
    back();
    EXPECT_EQ(page(), TfrmMain::tsExport);
    back();
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
}

// Each guard refuses once and then lets the same click through. The list of calls at the end
// therefore holds two checkImport, three moneyClosed and two runImport: Money is asked about again
// before each attempt, not just the first.
TEST_F(ShopWizardTest, PreviewRunAndBack) {
    start();
    toImportPreview();
    // Changed after the preview is open; the click that follows must ask again and stay on the
    // page.
    operations.checks = Outcome::Failed;
    next();
    EXPECT_EQ(page(), TfrmMain::tsImport);
    operations.checks = Outcome::Done;
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal);

    // Money still runs somewhere: the run waits on its page.
    operations.closed = Outcome::Failed;
    next();
    EXPECT_EQ(page(), TfrmMain::tsFinal);
    // The hidden result panel shows that the refused click did not count as a finished run.
    EXPECT_TRUE(form->panVysledek->isHidden());
    operations.closed = Outcome::Done;
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    EXPECT_TRUE(form->btnDalsi->isEnabled());
    // The button stays enabled after a failure, so one more click repeats the run from moneyClosed
    // on, now with success.
    operations.imports = Outcome::Done;
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace proběhla úspěšně.");
    EXPECT_EQ(form->lblVysledekText1->text(), "Aktualizováno karet: 3");
    // Once the import has succeeded there is no way back to its preview.
    EXPECT_FALSE(form->btnZpet->isEnabled());
    EXPECT_EQ(operations.calls,
              (std::vector<std::string>{"prepareImport C.S3C", "checkImport", "checkImport",
                                        "moneyClosed", "moneyClosed", "runImport", "moneyClosed",
                                        "runImport"}));
}

// A run the user interrupted says so on its page, with what was put back, as
// the log does; a run that failed otherwise told its reason in its box and
// the page keeps only the title.
TEST_F(ShopWizardTest, AnInterruptedRunSaysWhyOnItsPage) {
    start();
    toImportPreview();
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal);
    const std::string restored =
        "Import nebyl dokončen - data agendy byla vrácena do stavu před zahájením importu.";
    // An error of an earlier step is not this run's reason.
    reporter.WriteLog("CHYBA: dřívější krok", false, LogKind::Error);
    // Plays a run that the user stops: the flag is raised and two error lines are logged before
    // Failed is answered. Those two lines fill the first two texts of the page, the third stays
    // empty, and the earlier "CHYBA" line must not appear.
    operations.importRun = [&] {
        reporter.setAbortFlag(true);  // "Přerušit"
        reporter.WriteLog("Import byl přerušen uživatelem.", false, LogKind::Error);
        reporter.WriteLog(restored, false, LogKind::Error);
        return Outcome::Failed;
    };
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    EXPECT_EQ(form->lblVysledekText1->text(), "Import byl přerušen uživatelem.");
    EXPECT_EQ(form->lblVysledekText2->text(), QString::fromStdString(restored));
    EXPECT_EQ(form->lblVysledekText3->text(), "");

    // Again, failing without "Přerušit": the reason was in its box.
    operations.importRun = [&] {
        // The abort flag of the first run must not carry over into this one, or the page would
        // show this error line as the reason. Here the text is expected in the message box and the
        // page texts empty.
        reporter.ReportError("Nastala chyba při otevírání databáze SKSEZZAS.DAT");
        return Outcome::Failed;
    };
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    EXPECT_EQ(form->lblVysledekText1->text(), "");
    EXPECT_EQ(form->lblVysledekText2->text(), "");
    EXPECT_EQ(lastMessage(), "Nastala chyba při otevírání databáze SKSEZZAS.DAT");
}

TEST_F(ShopWizardTest, FromFtpAFailingPreviewGivesTheFieldItsTextBack) {
    // Without a server in the settings btnZFTPClick would stop at the hint to set one up.
    ShopFixture::writeFile(fixture.settingsFile(), "[FTPSERVER]\r\nFTPServer=127.0.0.1\r\n");
    start();
    next();
    form->rbImport->click();
    form->edtImpSoubor->setText("/srv/in/puvodni.S3C");
    // remote works in both directions: it arrives as ".S3C" and leaves as the name of the file
    // found. The wizard goes on with the local path, so the answer has to write a file there.
    ftpAnswer = [](int, const std::string& local, bool allowCancel, std::string& remote) {
        EXPECT_TRUE(allowCancel);
        EXPECT_EQ(remote, ".S3C");
        const std::string name = fs::path(local).filename().string();
        // rfind with position 0 can match at the start only, so 0 means that the name begins with
        // "tmp".
        EXPECT_EQ(name.rfind("tmp", 0), 0u) << name;
        EXPECT_EQ(fs::path(local).extension(), ".s3c");
        ShopFixture::writeFile(local, "zip");
        remote = "CENTRALA-12.S3C";
        return Outcome::Done;
    };
    // The download succeeds and the preview fails, the case in which the temporary path is already
    // in use and has to be taken out again. The field must show the old text and the FTP mark must
    // be gone.
    operations.prepares = Outcome::Failed;
    form->btnZFTPClick();
    EXPECT_EQ(ftpCalls, std::vector<std::string>{"2 .S3C"});
    EXPECT_EQ(operations.calls, std::vector<std::string>{"prepareImport tmp1.s3c"});
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    EXPECT_EQ(form->edtImpSoubor->text(), "/srv/in/puvodni.S3C");
    EXPECT_FALSE(form->importFileFromFtp());

    // The same fetch with a working preview: mark and remote name last as long as the preview is
    // open, and Back drops the mark and restores the typed path.
    operations.prepares = Outcome::Done;
    form->btnZFTPClick();
    ASSERT_EQ(page(), TfrmMain::tsImport);
    EXPECT_TRUE(form->importFileFromFtp());
    EXPECT_EQ(form->remoteImportName(), "CENTRALA-12.S3C");
    back();
    EXPECT_EQ(form->edtImpSoubor->text(), "/srv/in/puvodni.S3C");
    EXPECT_FALSE(form->importFileFromFtp());
}

// The default ftpAnswer would fail too, so the empty ftpCalls is what proves that the FTP module
// was not reached.
TEST_F(ShopWizardTest, FromFtpWithoutAServerOnlyTellsHowToSetItUp) {
    start();
    next();
    form->rbImport->click();
    form->btnZFTPClick();
    EXPECT_TRUE(ftpCalls.empty());
    EXPECT_EQ(lastMessage(),
              "Chcete-li se skladovou centrálou komunikovat pomocí internetového FTP serveru, je "
              "nutné nejprve nastavit logovací jméno a heslo. Klepněte na volbu [Nastavení FTP].");
}

TEST_F(ShopWizardTest, TheAutomaticDriverFetchesTheNamedFileAndRunsTheImport) {
    // The parameters name one file between the ?/ISOUBOR marks, and the FTP module is asked for
    // that name instead of the ".S3C" of the manual fetch.
    startAutomatic(fixture.parameterString("", "?/FTP=?/FTP ?/ISOUBOR=CENTRALA.S3C?/ISOUBOR"));
    EXPECT_FALSE(form->btnDalsi->isEnabled());
    EXPECT_EQ(form->lblInfo1->text(), "[prosím čekejte]");
    ftpAnswer = [](int mode, const std::string& local, bool allowCancel, std::string& remote) {
        EXPECT_EQ(mode, 5);
        EXPECT_FALSE(allowCancel);
        ShopFixture::writeFile(local, "zip");
        // The server answers in lower case, which must still count as the file asked for in
        // capitals.
        remote = "centrala.s3c";
        return Outcome::Done;
    };
    operations.imports = Outcome::Done;
    // One call drives the whole path; there is no click, and the Next button is disabled. The
    // recorded steps run from the fetch through preview and checks to the import.
    form->Timer1Timer();
    EXPECT_EQ(ftpCalls, std::vector<std::string>{"5 CENTRALA.S3C"});
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"prepareImport tmp1.s3c", "checkImport",
                                                          "moneyClosed", "runImport"}));
    EXPECT_FALSE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("Automatický IMPORT zásob ze skladové centrály do prodejny"),
              std::string::npos);
    // Automatic runs never write the settings, and a remote name never goes there.
    EXPECT_FALSE(fs::exists(fixture.settingsFile()));
}

TEST_F(ShopWizardTest, TheAutomaticDriverStopsWhenTheServerHasNoFile) {
    startAutomatic(fixture.parameterString("", "?/FTP=?/FTP ?/ISOUBOR=CENTRALA.S3C?/ISOUBOR"));
    // Done with an emptied name means that the server was reached but has no such file, which
    // differs from Failed. The driver must stop before prepareImport and leave the error flag set.
    ftpAnswer = [](int, const std::string&, bool, std::string& remote) {
        remote.clear();
        return Outcome::Done;
    };
    form->Timer1Timer();
    EXPECT_TRUE(operations.calls.empty());
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(reporter.logText().find("Soubor CENTRALA.S3C na FTP serveru neexistuje."),
              std::string::npos);
}

TEST_F(ShopWizardTest, TheAutomaticExportEndsAsFailedWhileTheExportIsNotAvailable) {
    setShopId(7);
    const fs::path share = fixture.temp / "share";
    // The folder named in the parameters is made before the run, and the options handed to
    // runExport must carry the same path.
    fs::create_directories(share);
    startAutomatic(
        fixture.parameterString("", "?/EXPORT=?/EXPORT ?/ESLOZKA=" + share.string() + "?/ESLOZKA"));
    // The parameters are already on the export page before the timer fires; the driver then takes
    // its options from there.
    EXPECT_TRUE(form->exportPage->rbUlozitDoSlozky->isChecked());
    EXPECT_TRUE(form->exportPage->rbExpPouzeNeexp->isChecked());
    form->Timer1Timer();
    EXPECT_EQ(operations.calls, std::vector<std::string>{"runExport"});
    EXPECT_TRUE(operations.lastOptions.saveToFolder);
    EXPECT_EQ(operations.lastOptions.exportFolder, share.string());
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    EXPECT_EQ(ui.protocols.back().kind, LogKind::Error);
}

TEST_F(ShopWizardTest, ClosingSavesTheSettingsButNeverAFetchedName) {
    // Holds an older import path, so the test can tell "left alone" from "overwritten by the
    // fetched name" after closing.
    ShopFixture::writeFile(fixture.settingsFile(),
                           "[SETTING]\r\nImpSoubor=/srv/in/stary.S3C\r\n"
                           "[FTPSERVER]\r\nFTPServer=127.0.0.1\r\n");
    start();
    form->exportPage->rbNahratNaFTP->click();
    form->exportPage->edtExpSlozka->setText("/srv/out");
    form->chckSmazatSoubor->setChecked(true);
    next();
    form->rbImport->click();
    ftpAnswer = [](int, const std::string& local, bool, std::string& remote) {
        ShopFixture::writeFile(local, "zip");
        remote = "C.S3C";
        return Outcome::Done;
    };
    form->btnZFTPClick();
    // Without the mark the closing below would prove nothing about fetched names, so the test ends
    // here if it is missing.
    ASSERT_TRUE(form->importFileFromFtp());
    form->close();

    // Opened after close() to read what the form has written.
    IniFile settings(fixture.settingsFile());
    EXPECT_EQ(settings.ReadString("SETTING", "ImpSoubor", ""), "/srv/in/stary.S3C");
    EXPECT_EQ(settings.ReadString("SETTING", "ExpSlozka", ""), "/srv/out");
    // Each default is the opposite of the expected value: a key that was not saved would make the
    // check fail instead of passing by chance.
    EXPECT_TRUE(settings.ReadBool("SETTING", "NahratNaFTP", false));
    EXPECT_FALSE(settings.ReadBool("SETTING", "UlozitDoSlozky", true));
    EXPECT_TRUE(settings.ReadBool("SETTING", "SmazatSoubor", false));
}

TEST_F(ShopWizardTest, AClerkRunsTheImportWithTheKeyboardAlone) {
    start();
    form->show();
    form->activateWindow();
    // Focus and default button work in an active window only, so the keys must wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const std::string file = writeImportFile();

    // The page opens on "Další >"; Enter presses it.
    EXPECT_TRUE(form->btnDalsi->hasFocus());
    // Sent to whichever widget has the focus, as a real key press would be.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    // Space chooses the import; Enter in the file field goes on.
    form->rbImport->setFocus();
    QTest::keyClick(form->rbImport, Qt::Key_Space);
    ASSERT_TRUE(form->rbImport->isChecked());
    form->edtImpSoubor->setFocus();
    // With the old text selected, the typed path replaces it instead of being added to it.
    form->edtImpSoubor->selectAll();
    QTest::keyClicks(form->edtImpSoubor, QString::fromStdString(file));
    // A check box has no use for Enter either.
    form->chckSmazatSoubor->setFocus();
    QTest::keyClick(form->chckSmazatSoubor, Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(page(), TfrmMain::tsImport) << lastMessage();
    // Enter on a focused button presses that button, not the default one.
    form->btnZpet->setFocus();
    QTest::keyClick(form->btnZpet, Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    form->edtImpSoubor->setFocus();
    QTest::keyClick(form->edtImpSoubor, Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsImport) << lastMessage();
    QTest::keyClick(form->edtImpSoubor, Qt::Key_Return);  // the field is hidden now
    ASSERT_EQ(page(), TfrmMain::tsFinal);
    EXPECT_EQ(form->btnDalsi->text(), "OK");
    // Sent to the form itself, where Enter has to reach the OK button. imports is still Failed,
    // and the window stays open for the Escape check below.
    QTest::keyClick(form.get(), Qt::Key_Return);
    EXPECT_EQ(operations.calls.back(), "runImport");
    // Escape is "Zavřít".
    ASSERT_TRUE(form->isVisible());
    QTest::keyClick(form.get(), Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(ShopWizardTest, TheWelcomePageOffersTheHelpInProperCzech) {
    start();
    std::vector<std::string> topics;
    // The first half of the test records the topic; UseHelp further down switches to opening a
    // file, which ScriptedDialogs records.
    form->openHelpTopic = [&](const std::string& topic) { topics.push_back(topic); };
    form->show();
    ASSERT_NE(form->lblNapoveda, nullptr);
    EXPECT_EQ(form->lblNapoveda->text(), "klepněte zde.");
    const auto* line = form->lblNapoveda->parentWidget();
    bool introduced = false;
    // The sentence is split over two labels under one parent, so the introduction is searched next
    // to the link. Its trailing space separates it from the link text.
    for (const QLabel* label : line->findChildren<QLabel*>()) {
        introduced = introduced || label->text() == "Chcete-li zobrazit nápovědu k programu, ";
    }
    EXPECT_TRUE(introduced);
    QTest::mouseClick(form->lblNapoveda, Qt::LeftButton);
    EXPECT_EQ(topics, std::vector<std::string>{"pgMain.htm"});

    // Followed through the help folder beside the program, as the kit installs it.
    ScriptedDialogs dialogs;
    form->UseHelp(dialogs);
    std::filesystem::create_directories(context.helpFile);
    // Copies the help from the build folder, so the checks at the end also show that the page the
    // link names exists in it.
    std::filesystem::copy(std::filesystem::path(VELORIN_BIN_DIR) / "napoveda" / "vlrprod",
                          context.helpFile, std::filesystem::copy_options::recursive);
    QTest::mouseClick(form->lblNapoveda, Qt::LeftButton);
    const auto opened = dialogs.texts(ScriptedDialogs::Kind::OpenFile);
    // Checked before opened[0] is read, which must not happen on an empty list.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(std::filesystem::path(opened[0].toStdString()),
              std::filesystem::path(context.programFolder) / "napoveda" / "vlrprod" / "pgMain.htm");
    EXPECT_TRUE(std::filesystem::is_regular_file(opened[0].toStdString()));
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::Message).empty());
}

TEST_F(ShopWizardTest, TabFollowsTheLayoutOnEveryPage) {
    start();
    setShopId(3);
    form->show();
    for (int index = TfrmMain::tsVitejte; index <= TfrmMain::tsFinal; ++index) {
        // Pages are set directly, past the guards of the Next button, so no import file or
        // scripted outcome is needed. The loop relies on consecutive page numbers from tsVitejte
        // to tsFinal.
        form->pgcMain->setCurrentIndex(index);
        form->rbImport->setChecked(index != TfrmMain::tsExport);
        SCOPED_TRACE(index);
        // Compared with an empty text rather than tested as a flag, so a failure prints what
        // readingOrderBreak found.
        EXPECT_EQ(velorin::test::readingOrderBreak(form.get()), "");
    }
}

}  // namespace
}  // namespace velorin::shop::test
