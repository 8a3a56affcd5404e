/*
 * Drives the wizard form TfrmMain by clicks, key presses and its timer slot, then compares the
 * page, the messages, the log and the sequence of recorded operation calls. The real export and
 * import work is replaced by an object whose outcomes a test sets before a step and whose call
 * list it reads afterwards. One fixture owns the environment, the reporter, the context and the
 * form; the form is null until startWizard has run, so shops, users and settings files are
 * normally prepared before that call. A derived fixture covers unattended runs: it writes a
 * parameter file, starts the wizard with it and calls the timer slot itself, so the whole run is
 * over when the helper returns.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "CentralFixture.h"
#include "central/CentralStartup.h"
#include "central/forms/TfrmMain.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TabOrder.h"
#include "common/text/DateTimeFormat.h"
#include "common/ui/ExitStatus.h"
#include "support/ScriptedDialogs.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// Operations with scripted results that record what the wizard asked for.
class FakeOperations : public CentralOperations {
  public:
    // The outcomes start as Done, so a test names just the step it wants to fail. They are read at
    // the moment of the call, which lets a test change one between two presses of the same button.
    Outcome registryLoads = Outcome::Done;
    // shops() hands out a copy of this list, so a change made here reaches the wizard when it asks
    // again and not before.
    std::vector<ShopSummary> shopList;
    Outcome exportPrepares = Outcome::Done;
    Outcome exportResult = Outcome::Done;
    Outcome deliveryResult = Outcome::Done;
    Outcome importPrepares = Outcome::Done;
    // Not zero, so that the preview lets the user go on by default; a test sets 0 to meet the
    // guard against an empty import.
    int documents = 2;
    Outcome importChecks = Outcome::Done;
    Outcome importResult = Outcome::Done;
    // Holds the acting calls in their order, with the shop number, the row index or the bare file
    // name appended. The const getters leave no entry, so an exact comparison of this list is not
    // disturbed by how often the form reads shops or statuses.
    std::vector<std::string> calls;
    ExportOptions lastOptions;
    // Null until WizardTest::SetUp fills it. beginRun, loadShopRegistry and runExport use it when
    // their outcome is a failure, so it has to be set before such a failure is scripted.
    Reporter* reporter = nullptr;
    // What a run changes in the registry before it ends (last export).
    std::function<void()> onRunExport;

    // Matters for runs over several shops: the sequences expected for a one-shop run hold no
    // "beginRun" entry.
    Outcome runBegins = Outcome::Done;
    Outcome beginRun() override {
        calls.push_back("beginRun");
        // The text is reported before the failure is returned, so the wizard can put it into its
        // own error line; ABusyAgendaRunsNoShop looks for "busy" behind the wizard's prefix.
        if (failed(runBegins)) {
            reporter->ReportError("busy", MessageBoxType::Error);
        }
        return runBegins;
    }
    Outcome loadShopRegistry() override {
        calls.push_back("loadShopRegistry");
        if (failed(registryLoads)) {
            reporter->ReportError("registry", MessageBoxType::Error);
        }
        return registryLoads;
    }
    std::vector<ShopSummary> shops() const override { return shopList; }
    // Stays empty unless a test fills it, even when shopList has shops, so the grid also has to
    // cope with shops that have no status row.
    std::vector<ShopStatusRow> statusList;
    std::vector<ShopStatusRow> shopStatuses() const override { return statusList; }
    Outcome prepareExport(int id) override {
        calls.push_back("prepareExport " + std::to_string(id));
        return exportPrepares;
    }
    Outcome runExport(int id, const ExportOptions& options) override {
        calls.push_back("runExport " + std::to_string(id));
        lastOptions = options;
        // Runs before the outcome is looked at, so what it changes in the registry is in place
        // even if the export then reports a failure.
        if (onRunExport) {
            onRunExport();
        }
        if (failed(exportResult)) {
            reporter->ReportError("export", MessageBoxType::Error);
        }
        return exportResult;
    }
    // Returns its outcome without reporting anything, unlike runExport; a failed delivery shows
    // here through the wizard's result heading alone.
    Outcome deliverExport(int id) override {
        calls.push_back("deliverExport " + std::to_string(id));
        return deliveryResult;
    }
    // The folder is cut off because the test files lie under the fixture's own root; the expected
    // entry can then be a fixed text such as "prepareImport PRENOS.S3P".
    Outcome prepareImport(const std::string& file) override {
        calls.push_back("prepareImport " + fs::path(file).filename().string());
        return importPrepares;
    }
    int previewDocumentCount() const override { return documents; }
    // Records the index and leaves the document count as it is; a test that needs fewer documents
    // sets the count itself.
    void removePreviewDocument(int index) override {
        calls.push_back("removePreviewDocument " + std::to_string(index));
    }
    Outcome checkImport() override {
        calls.push_back("checkImport");
        return importChecks;
    }
    ImportFileChoice lastChoice;
    ImportSummary summary;
    ImportProtocol protocol;
    ImportSummary importSummary() const override { return summary; }
    ImportProtocol importProtocol() const override { return protocol; }
    Outcome runImport(const ImportFileChoice& choice) override {
        calls.push_back("runImport");
        lastChoice = choice;
        return importResult;
    }
    // The first text is the one expected in lblVysledekText1 after a successful run.
    ResultTexts resultTexts() const override { return {"Celkem: 5", "", ""}; }
};

// Builds a shop card whose last export date stays at its default, which the wizard treats as no
// valid date. With both flags false the shop is one served by e-mail, the case that the automatic
// run refuses unless an SMTP server is set.
ShopSummary shop(int id, const std::string& name, bool folder, bool ftp, const std::string& dir) {
    ShopSummary s;
    s.ID = id;
    s.Nazev = name;
    s.PoslExport = "<zatím nebyl proveden>";
    s.PoslImport = "<zatím nebyl proveden>";
    s.UlozitDoSl = folder;
    s.NahratNaFTP = ftp;
    s.ExpSlozka = dir;
    return s;
}

class WizardTest : public ::testing::Test {
  protected:
    void SetUp() override { operations.reporter = &reporter; }

    // Starts the bridge on the fixture and builds the wizard over it.
    void startWizard(const std::string& extra = "") {
        // ASSERT_EQ leaves a function by a plain return, so this helper has to stay void. The
        // extra text goes into the start parameters; left empty, it gives the interactive wizard.
        ASSERT_EQ(CentralStartup(reporter).Initialise(
                      fixture.environment(fixture.parameterString("", extra)), context),
                  Outcome::Done);
        form = std::make_unique<TfrmMain>(context, reporter, operations, tables,
                                          RegionalFormats::czech());
        form->ShowContext();
    }
    // Sends a real mouse click, so a disabled button does nothing here, as it would for a user.
    void next() { QTest::mouseClick(form->btnDalsi, Qt::LeftButton); }
    void back() { QTest::mouseClick(form->btnZpet, Qt::LeftButton); }
    int page() const { return form->currentPage(); }
    std::string logText() const { return reporter.logText(); }
    // Messages pile up over the whole test until clearRecords, so this may still be the box of an
    // earlier step; it is empty while no box has been shown.
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }

    // Needs a started wizard on the welcome page and a shop that passes the export guards. The
    // first press loads the registry, the second runs the guards, and a refusal prints its message
    // with the failed assertion.
    void toExportPage() {
        next();
        form->rbExport->setChecked(true);
        next();
        ASSERT_EQ(page(), TfrmMain::tsExport) << lastMessage();
    }

    // The order of the members matters: the form is built over the context, the reporter, the
    // operations and the tables, and being declared last it is destroyed first, while they still
    // exist.
    CentralFixture fixture;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter{"", ui};
    CentralContext context;
    MoneyTableSet tables{3};
    FakeOperations operations;
    std::unique_ptr<TfrmMain> form;
};

TEST_F(WizardTest, WelcomeShowsTheContextAndLeadsToTheChoice) {
    operations.shopList = {shop(1, "Brno", false, false, ""),
                           shop(2, "Olomouc", true, false, "/x")};
    startWizard();
    EXPECT_EQ(form->windowTitle(), "Velorin");
    EXPECT_EQ(form->lblVerze->text(), "2.04");
    EXPECT_EQ(form->lblAgendaName->text(), "Sklad Čechy s.r.o.");
    EXPECT_FALSE(form->btnZpet->isEnabled());
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    EXPECT_EQ(form->grProdejny->rowCount(), 2);
    EXPECT_EQ(form->grProdejny->item(1, 0)->text(), "Olomouc");
    EXPECT_TRUE(form->rbImport->isChecked());
    EXPECT_TRUE(form->edtImpSoubor->isEnabled());
    EXPECT_TRUE(form->btnOpravitProd->isEnabled());
    // click() also emits clicked(), which setChecked() does not, so this goes the way a user's
    // click would. Import is the preset direction, hence the file field was enabled until now.
    form->rbExport->click();
    EXPECT_FALSE(form->edtImpSoubor->isEnabled());
    EXPECT_FALSE(form->chckSmazatSoubor->isEnabled());
}

TEST_F(WizardTest, TheHelpLinkStopsTheTimerAndOpensTheWelcomeTopic) {
    startWizard();
    std::vector<std::string> topics;
    form->openHelpTopic = [&](const std::string& topic) { topics.push_back(topic); };
    // Started by hand so that its stopping can be seen; the hook set above keeps the help page
    // from really opening.
    form->Timer1->start();
    QTest::mouseClick(form->lblNapoveda, Qt::LeftButton);
    EXPECT_FALSE(form->Timer1->isActive());
    EXPECT_EQ(topics, std::vector<std::string>{"pgMain.htm"});
}

TEST_F(WizardTest, TheSupportLinkOpensAMailToTheSupport) {
    startWizard();
    std::vector<std::string> addresses;
    form->openSupportMail = [&](const std::string& address) { addresses.push_back(address); };
    LinkLabel* link = nullptr;
    // The label is looked up by its text. If no label carries it, the pointer stays null and the
    // assertion below ends the test before the click.
    for (LinkLabel* label : form->findChildren<LinkLabel*>()) {
        if (label->text() == "podpora@velorin.cz") {
            link = label;
        }
    }
    ASSERT_NE(link, nullptr);
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(addresses, std::vector<std::string>{"podpora@velorin.cz"});
}

TEST_F(WizardTest, BrowsingStartsInTheLastImportFolderAndACancelKeepsTheField) {
    startWizard();
    next();
    // Changed after the form was built, which works because the form reads the context at the
    // moment of browsing. The field holds a different folder, to show that the dialog does not
    // start from there.
    context.lastImportFolder = "/srv/prenos/";
    form->edtImpSoubor->setText("/jinde/P1.S3P");
    std::vector<std::string> startFolders;
    // Empty at first, which is how the hook reports a cancelled dialog; the lambda captures it by
    // reference, so the later assignment turns the second browse into a chosen file.
    std::string answer;
    form->chooseImportFile = [&](const std::string& startFolder) {
        startFolders.push_back(startFolder);
        return answer;
    };
    QTest::mouseClick(form->btnProchImpSoubor, Qt::LeftButton);
    EXPECT_EQ(form->edtImpSoubor->text(), "/jinde/P1.S3P");
    answer = "/srv/prenos/P2.S3P";
    QTest::mouseClick(form->btnProchImpSoubor, Qt::LeftButton);
    EXPECT_EQ(form->edtImpSoubor->text(), "/srv/prenos/P2.S3P");
    EXPECT_EQ(startFolders, (std::vector<std::string>{"/srv/prenos/", "/srv/prenos/"}));
}

TEST_F(WizardTest, AFailedWelcomeStaysWithTheEarlierButtons) {
    operations.registryLoads = Outcome::Failed;
    startWizard();
    // The registry is loaded by this press, not while the form starts. After the failure "Next"
    // stays enabled, so the user can try again from the same page.
    next();
    EXPECT_EQ(page(), TfrmMain::tsVitejte);
    EXPECT_TRUE(form->btnDalsi->isEnabled());
    EXPECT_TRUE(form->btnZavrit->isEnabled());
    EXPECT_FALSE(form->btnZpet->isEnabled());
}

TEST_F(WizardTest, ExportGuardsOnTheChoicePage) {
    // Has to come before startWizard, which reads the environment. The shop list is empty in this
    // test, yet the message is about the rights, so that guard comes before the one for a missing
    // shop.
    fixture.addUser("Novák", "tajne=heslo", "N", "A");
    startWizard();
    next();
    form->rbExport->setChecked(true);
    next();
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    EXPECT_EQ(lastMessage(),
              "Nelze pokračovat - nemáte v Money dostatečná oprávnění pro použití funkce "
              "Sklady/Registrační pokladny/Export dat.");
    // The heading of the chosen direction is already in the log although the guard then refused to
    // go on.
    EXPECT_NE(logText().find("EXPORT zásob ze skladové centrály na prodejnu"), std::string::npos);
}

TEST_F(WizardTest, ExportNeedsAShopAndItsFolder) {
    startWizard();
    next();
    form->rbExport->setChecked(true);
    next();
    EXPECT_EQ(lastMessage(), "Nejprve musíte založit prodejnu - použijte tlačítko [Přidat].");
    EXPECT_EQ(ui.messages.back().type, MessageBoxType::Information);

    // This shop stores into a folder, so the guard checks that the folder exists; a shop with the
    // folder flag off passes with an empty path.
    operations.shopList = {shop(4, "Brno", true, false, "/nonexistent/share/")};
    // The grid was filled from the empty list. Leaving the welcome page once more loads the
    // registry again and brings in the new shop.
    form->ShowPage(TfrmMain::tsVitejte);
    next();
    form->rbExport->setChecked(true);
    next();
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    EXPECT_EQ(lastMessage(),
              "CHYBA: složka pro export přenosových souborů /nonexistent/share/ neexistuje nebo "
              "není přístupná. Pokud jde o síťovou složku, zkontrolujte její dostupnost.");
}

TEST_F(WizardTest, ExportReachesTheOptionsWithTheShop) {
    // The fixture root is a folder that exists, so the folder guard lets this shop through.
    ShopSummary brno = shop(4, "Brno", true, false, fixture.root.string());
    // The value is a count of days: 46000 days before 9 December 2025 is 30 December 1899, the day
    // zero. The field shows it in the Czech format, without leading zeros.
    brno.PoslExpDat = 46000;  // 9 December 2025
    operations.shopList = {brno};
    startWizard();
    toExportPage();
    EXPECT_EQ(form->lblExpNazevProdejny->text(), "Brno");
    EXPECT_EQ(form->edtExpDatOd->text(), "9.12.2025");
    // The date is filled in beforehand but stays locked until chckExpZasOd is ticked, and the
    // message memo likewise waits for chckZprava.
    EXPECT_FALSE(form->edtExpDatOd->isEnabled());
    EXPECT_FALSE(form->memTextZprava->isEnabled());
    EXPECT_EQ(operations.calls.back(), "prepareExport 4");
    back();
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    back();
    EXPECT_EQ(page(), TfrmMain::tsVitejte);
}

TEST_F(WizardTest, ExportOptionsAreChecked) {
    operations.shopList = {shop(1, "Brno", false, true, "")};
    startWizard();
    toExportPage();
    form->chckExpZasOd->click();
    EXPECT_TRUE(form->edtExpDatOd->isEnabled());
    // Well formed but not in the calendar, as February 2026 ends with day 28; the check must look
    // at the date itself and not just at its shape.
    form->edtExpDatOd->setText("31.2.2026");
    next();
    EXPECT_EQ(page(), TfrmMain::tsExport);
    EXPECT_EQ(ui.messages.back().type, MessageBoxType::Warning);
    EXPECT_NE(lastMessage().find("Zadejte platné datum"), std::string::npos);

    // With a valid date the same press gets as far as the next check, the one for an empty
    // message. The date is therefore checked first, and one problem is shown at a time.
    form->edtExpDatOd->setText("1.12.2026");
    form->chckZprava->click();
    next();
    EXPECT_EQ(page(), TfrmMain::tsExport);
    EXPECT_NE(lastMessage().find("Zpráva (vzkaz) pro prodejnu je prázdná."), std::string::npos);

    form->memTextZprava->setPlainText("Ahoj");
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal);
    // Reaching the last page starts nothing yet; the button becomes "OK" and the export begins
    // with the next press.
    EXPECT_EQ(form->btnDalsi->text(), "OK");
    EXPECT_NE(form->lblFinalInfoText->text().indexOf("zahájíte export dat"), -1);
}

TEST_F(WizardTest, ABlankInTheDateFieldPutsTodayThere) {
    operations.shopList = {shop(1, "Brno", false, true, "")};
    startWizard();
    toExportPage();
    form->chckExpZasOd->click();
    form->edtExpDatOd->clear();
    // The result depends on the day the test runs, so it is checked just that the field got a text
    // and that the blank itself was swallowed.
    QTest::keyClick(form->edtExpDatOd, Qt::Key_Space);
    EXPECT_FALSE(form->edtExpDatOd->text().isEmpty());
    EXPECT_FALSE(form->edtExpDatOd->text().contains(' '));
}

TEST_F(WizardTest, TheRunShowsItsResultAndCanBeRepeatedAfterAFailure) {
    operations.shopList = {shop(1, "Brno", false, true, "")};
    operations.exportResult = Outcome::Failed;
    startWizard();
    toExportPage();
    next();
    next();  // "OK"
    EXPECT_EQ(page(), TfrmMain::tsFinal);
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");
    EXPECT_TRUE(form->btnDalsi->isEnabled());
    EXPECT_TRUE(form->btnZpet->isEnabled());
    // isHidden() tells whether the button was hidden explicitly. The form is not shown in this
    // test, so isVisible() would be false for the other buttons too.
    EXPECT_TRUE(form->btnPrerusit->isHidden());
    // After a failed export nothing is delivered, so the run is the last entry and no
    // "deliverExport 1" follows it.
    EXPECT_EQ(operations.calls.back(), "runExport 1");

    operations.exportResult = Outcome::Done;
    // The page has not changed, so this press repeats the run, now with the new outcome. After the
    // success "Next" and "Back" are locked, which keeps the same export from being run twice.
    next();
    EXPECT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace proběhla úspěšně.");
    EXPECT_EQ(form->lblVysledekText1->text(), "Celkem: 5");
    EXPECT_FALSE(form->btnDalsi->isEnabled());
    EXPECT_FALSE(form->btnZpet->isEnabled());
    EXPECT_TRUE(form->btnZavrit->isEnabled());
    EXPECT_TRUE(form->btnVyslReport->isHidden());
    EXPECT_EQ(operations.calls.back(), "deliverExport 1");
    EXPECT_NE(logText().find("Požadovaná operace proběhla úspěšně."), std::string::npos);
}

// The grid shows each shop's state after the card's own columns, as
// "vlrreg status" does.
TEST_F(WizardTest, TheShopGridShowsEveryShopsState) {
    // The first three columns come from these cards and the others from the status rows set below,
    // so the two lists carry the same shop numbers.
    operations.shopList = {shop(1, "Brno", true, false, "/srv/out/"),
                           shop(2, "Zlín", false, true, "")};
    ShopStatusRow brno;
    brno.ID = 1;
    brno.delivery = "folder";
    brno.ExpSlozka = "/srv/out/";
    brno.lastExport = 9;
    brno.lastImport = 5;
    brno.daysSinceLastFile = 1;
    brno.waitingInFolder = 2;
    ShopStatusRow zlin;
    zlin.ID = 2;
    zlin.delivery = "ftp";
    // Turns the last column into "BEZ SPOJENÍ". The fields left unset show two kinds of blank: the
    // transfer numbers appear as 0, the days and the waiting files as "-".
    zlin.quiet = true;
    operations.statusList = {brno, zlin};
    startWizard();
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    auto cells = [this](int row) {
        QStringList texts;
        // Reads through item() without a null check, so the grid has to put an item into every
        // cell, also where there is nothing to show.
        for (int column = 0; column < form->grProdejny->columnCount(); ++column) {
            texts << form->grProdejny->item(row, column)->text();
        }
        return texts;
    };
    // After the shop number and the delivery come 9 for lastExport, 5 for lastImport, 1 for
    // daysSinceLastFile and 2 for waitingInFolder. The 1 stands at index 7, whose heading is
    // checked below.
    EXPECT_EQ(cells(0), (QStringList{"Brno", "<zatím nebyl proveden>", "<zatím nebyl proveden>",
                                     "1", "složka /srv/out/", "9", "5", "1", "2", "v pořádku"}));
    EXPECT_EQ(cells(1), (QStringList{"Zlín", "<zatím nebyl proveden>", "<zatím nebyl proveden>",
                                     "2", "FTP", "0", "0", "-", "-", "BEZ SPOJENÍ"}));
    EXPECT_EQ(form->grProdejny->horizontalHeaderItem(7)->text(), "Dní od posl. souboru");
}

TEST_F(WizardTest, AfterAFailedDeliveryBackShowsTheRegistryAsTheRunLeftIt) {
    operations.shopList = {shop(1, "Brno", false, true, "")};
    operations.deliveryResult = Outcome::Failed;
    // The export is written and stamped on the card; only the upload fails.
    operations.onRunExport = [this] {
        operations.shopList[0].PoslExport = "14.12.2026 10:00 hod";
        operations.shopList[0].PoslExpDat = *StrToDate("14.12.2026", RegionalFormats::czech());
    };
    startWizard();
    toExportPage();
    // The card has no export date before the run, so the date found at the end can come from the
    // run alone.
    EXPECT_TRUE(form->edtExpDatOd->text().isEmpty());
    next();
    next();  // "OK"
    ASSERT_EQ(form->lblVysledekNadpis->text(), "Požadovaná operace nebyla dokončena.");

    // The first press leads from the result to the options, the second to the choice. The grid was
    // filled before the run, so the new stamp appears only if the page reads the shops again.
    back();
    back();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    EXPECT_EQ(form->grProdejny->item(0, 1)->text(), "14.12.2026 10:00 hod");
    next();
    ASSERT_EQ(page(), TfrmMain::tsExport);
    EXPECT_EQ(form->edtExpDatOd->text(), "14.12.2026");
}

TEST_F(WizardTest, ImportGuardsAndPreview) {
    startWizard();
    next();
    // The first press left the welcome page; this one meets the guard for the empty file field, as
    // import is the preset direction.
    next();
    EXPECT_EQ(lastMessage(), "Zadejte přenosový soubor z prodejny.");
    form->edtImpSoubor->setText(QString::fromStdString((fixture.root / "chybi.S3P").string()));
    next();
    EXPECT_EQ(lastMessage(), "Soubor " + (fixture.root / "chybi.S3P").string() + " neexistuje.");
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);

    // The content does not matter because prepareImport is scripted; the file just has to exist to
    // pass the guard above.
    CentralFixture::writeFile(fixture.root / "PRENOS.S3P", "zip");
    form->edtImpSoubor->setText(QString::fromStdString((fixture.root / "PRENOS.S3P").string()));
    next();
    ASSERT_EQ(page(), TfrmMain::tsImport);
    EXPECT_EQ(operations.calls.back(), "prepareImport PRENOS.S3P");
    // Set once the file has been accepted, with a trailing slash, the form in which browsing later
    // hands it to the dialog.
    EXPECT_EQ(context.lastImportFolder, fixture.root.string() + "/");

    // The count is asked for at the press and not remembered from the preview, so changing it here
    // is enough to meet the guard and, with 3, to pass it.
    operations.documents = 0;
    next();
    EXPECT_EQ(lastMessage(), "V seznamu pro import nejsou žádné doklady.");
    operations.documents = 3;
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal);
    operations.importResult = Outcome::Failed;
    next();
    EXPECT_EQ(operations.calls.back(), "runImport");
    // The report button is offered after this failed import, whereas it stays hidden after a
    // successful export.
    EXPECT_FALSE(form->btnVyslReport->isHidden());
    // Back from a failed run goes to the preview for an import.
    back();
    EXPECT_EQ(page(), TfrmMain::tsImport);
    back();
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
}

TEST_F(WizardTest, AFileFetchedFromFtpIsForgottenWhenItsPreviewFails) {
    startWizard();
    next();
    form->edtImpSoubor->setText("/earlier/file.S3P");
    // The local name differs from the name on the server, so the recorded call shows that the
    // fetched copy is what gets opened.
    const fs::path fetched = fixture.root / "PRENOS1.S3P";
    CentralFixture::writeFile(fetched, "zip");
    form->fetchImportFileFromFtp = [&] { return FtpFetch{fetched.string(), "PRODEJNA.S3P"}; };
    operations.importPrepares = Outcome::Failed;
    // The fetch presses "Další >" itself.
    QTest::mouseClick(form->btnZFTP, Qt::LeftButton);
    EXPECT_EQ(operations.calls.back(), "prepareImport PRENOS1.S3P");
    EXPECT_EQ(page(), TfrmMain::tsVyberOperace);
    // The path of the fetched copy was used for the attempt only; the field goes back to what the
    // user had entered.
    EXPECT_EQ(form->edtImpSoubor->text(), "/earlier/file.S3P");
    // The temporary folder of the fetched file never becomes the last import folder.
    EXPECT_NE(context.lastImportFolder, fixture.root.string() + "/");
}

TEST_F(WizardTest, ShopButtonsRefreshTheGrid) {
    struct Actions : ShopCardActions {
        FakeOperations* operations = nullptr;
        // The returned true tells the form that the registry changed and that the grid has to be
        // filled again; EditShop returns false and stands for a cancelled card.
        bool AddShop(QWidget*) override {
            operations->shopList.push_back(shop(2, "Nová", false, false, ""));
            return true;
        }
        bool EditShop(QWidget*, int) override { return false; }
        bool DeleteShop(QWidget*, int id) override {
            std::erase_if(operations->shopList, [id](const ShopSummary& s) { return s.ID == id; });
            return true;
        }
    } actions;
    actions.operations = &operations;
    operations.shopList = {shop(1, "Brno", false, false, "")};
    startWizard();
    form->shopCardActions = &actions;
    next();
    QTest::mouseClick(form->btnPridatProd, Qt::LeftButton);
    ASSERT_EQ(form->grProdejny->rowCount(), 2);
    EXPECT_EQ(form->grProdejny->item(1, 0)->text(), "Nová");
    // Deletion works on the current row, here the one of shop 1.
    form->grProdejny->setCurrentCell(0, 0);
    QTest::mouseClick(form->btnOdstranitProd, Qt::LeftButton);
    // No row is chosen between the two clicks, so the refilled grid must have a current row of its
    // own. The count goes from 2 to 1 to 0, and with no shop left the button is locked.
    QTest::mouseClick(form->btnOdstranitProd, Qt::LeftButton);
    EXPECT_EQ(form->grProdejny->rowCount(), 0);
    EXPECT_FALSE(form->btnOdstranitProd->isEnabled());
}

TEST_F(WizardTest, AdministrationCodeUnlocksRowDeletion) {
    startWizard();
    form->askAdminCode = [] { return std::string("kvoram"); };
    // No import has filled the preview here, so the grid gets its column and two rows by hand.
    form->grExpDokl->setColumnCount(1);
    form->grExpDokl->setRowCount(2);
    form->grExpDoklAdminRequest();
    EXPECT_EQ(lastMessage(),
              "Administrační mód: nyní můžete mazat řádky v mřížce klávesou Ctlr+Delete.");
    form->grExpDokl->setCurrentCell(1, 0);
    QTest::keyClick(form->grExpDokl, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(form->grExpDokl->rowCount(), 1);
    // The index passed on is the grid's own, counted from 0, so the rows and the preview documents
    // must stay in the same order.
    EXPECT_EQ(operations.calls.back(), "removePreviewDocument 1");

    // Without this the message of the unlocking would still be in the list and the check for
    // silence below would fail. The grid keeps the mode in its property, which is reset for the
    // same reason.
    ui.clearRecords();
    form->askAdminCode = [] { return std::string("jiny"); };
    form->grExpDokl->setProperty("adminMode", false);
    form->grExpDoklAdminRequest();
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(WizardTest, ClosingSavesTheImportSettings) {
    startWizard();
    context.lastImportFolder = "/srv/prenos/";
    form->chckSmazatSoubor->setChecked(true);
    // The settings are written on closing: the folder is taken from the context and the deletion
    // flag from the check box, both changed after the form was built.
    QTest::mouseClick(form->btnZavrit, Qt::LeftButton);
    const std::string settings = CentralFixture::readFile(fixture.agendaFolder / "VlrCSet.ini");
    EXPECT_NE(settings.find("ImpSlozka=/srv/prenos/"), std::string::npos) << settings;
    EXPECT_NE(settings.find("SmazatSoubor=1"), std::string::npos) << settings;
}

class AutomaticDriverTest : public WizardTest {
  protected:
    void runAutomatic(const std::string& param) {
        // The start parameter refers to this file by name, so it has to be written before
        // startWizard reads the parameters.
        CentralFixture::writeFile(fixture.programFolder / "~param1",
                                  "[MAIN]\r\nPARAM=" + param + "\r\n");
        startWizard("?/AUTOEXPIMP=~param1?/AUTOEXPIMP");
        // Copied into the form here, so a test has to fill fetchNamed before it calls
        // runAutomatic; it may stay empty where no file is fetched from the server.
        form->fetchNamedImportFile = fetchNamed;
        EXPECT_FALSE(form->btnDalsi->isEnabled());
        EXPECT_EQ(form->lblInfo1->text(), "[prosím čekejte]");
        // Calls the slot instead of waiting for the timer, so no event loop is needed and the run
        // has ended when this returns. Lambdas that capture locals of the test by reference stay
        // valid for the same reason.
        form->Timer1Timer();
    }

    std::function<Outcome(const std::string&, FtpFetch&)> fetchNamed;

    // The error entries standard error shows after the run, from `prefix` on.
    std::vector<std::string> errorsStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const std::string& entry : reporter.errorEntries()) {
            // rfind with position 0 tries a match at the start and nowhere else. "CHYBA - export"
            // matches the prefix "CHYBA", while "Prodejna 2: CHYBA" does not and gives npos.
            if (entry.rfind(prefix, 0) == 0) {
                found.push_back(entry);
            }
        }
        return found;
    }
};

// "/IDPRODEJNY *": each shop in the order of the IDs as a run of its own
// from the welcome page; a shop that fails does not stop the others; one
// protocol window, the summary's, ends the run.
TEST_F(AutomaticDriverTest, EveryShopIsExportedAsARunOfItsOwn) {
    // Given as 7, 2, 4 so that the order of processing 2, 4, 7 can come from sorting alone. Shop 2
    // has neither folder nor FTP and is the one that fails.
    operations.shopList = {shop(7, "Brno", false, true, ""), shop(2, "Zlín", false, false, ""),
                           shop(4, "Olomouc", true, false, fixture.root.string())};
    runAutomatic("?/IDPRODEJNY=*?/IDPRODEJNY?/JENZMENY=?/JENZMENY");
    const std::vector<std::string> expected = {
        "loadShopRegistry", "beginRun",  // the plan, under the run lock
        "loadShopRegistry",              // shop 2: e-mail only
        "loadShopRegistry", "prepareExport 4", "runExport 4", "deliverExport 4",  // shop 4
        "loadShopRegistry", "prepareExport 7", "runExport 7", "deliverExport 7"};
    EXPECT_EQ(operations.calls, expected);
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_EQ(ui.protocols[0].kind, LogKind::Error);
    // One failed shop decides the exit status, although the other two were exported and delivered.
    EXPECT_EQ(form->severalShopsExitStatus(), kExitFailed);
    EXPECT_EQ(errorsStartingWith("Prodejna 2 \"Zlín\": CHYBA - požadovaná prodejna (ID prodejny "
                                 "2) nemá nastavenou volbu")
                  .size(),
              1u)
        << logText();
    EXPECT_TRUE(errorsStartingWith("Prodejna 4").empty());
    EXPECT_TRUE(errorsStartingWith("Prodejna 7").empty());
    const std::string log = logText();
    EXPECT_NE(log.find("Prodejna 4 \"Olomouc\": exportováno: přenos č. 0"), std::string::npos)
        << log;
    EXPECT_LT(log.find("=== Prodejna 2"), log.find("=== Prodejna 4"));
    EXPECT_LT(log.find("=== Prodejna 4"), log.find("=== Prodejna 7"));
    EXPECT_FALSE(form->isVisible());
}

// The agenda's run lock is taken before the plan and kept for every shop;
// an agenda another run keeps busy runs no shop.
TEST_F(AutomaticDriverTest, ABusyAgendaRunsNoShop) {
    operations.shopList = {shop(7, "Brno", false, true, "")};
    operations.runBegins = Outcome::Failed;
    runAutomatic("?/IDPRODEJNY=*?/IDPRODEJNY");
    // The registry is loaded before beginRun; after the refusal there is no second load and no
    // prepareExport.
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"loadShopRegistry", "beginRun"}));
    EXPECT_EQ(form->severalShopsExitStatus(), kExitFailed);
    EXPECT_EQ(errorsStartingWith("CHYBA - export nebyl zahájen: busy").size(), 1u);
}

TEST_F(AutomaticDriverTest, NoShopToExportToIsNothingToDo) {
    // The shop list is empty here. "*" over an empty registry counts as nothing to do, with an
    // information window and no error, unlike a list that names nobody.
    runAutomatic("?/IDPRODEJNY=*?/IDPRODEJNY");
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"loadShopRegistry", "beginRun"}));
    EXPECT_EQ(form->severalShopsExitStatus(), kExitNothingToDo);
    ASSERT_EQ(ui.protocols.size(), 1u);
    EXPECT_EQ(ui.protocols[0].kind, LogKind::Information);
    EXPECT_TRUE(reporter.errorEntries().empty());
    EXPECT_TRUE(reporter.nothingToDo());
}

TEST_F(AutomaticDriverTest, AListThatNamesNoShopFailsTheRun) {
    operations.shopList = {shop(7, "Brno", false, true, "")};
    // The value consists of separators alone. A shop exists, but none is named, which counts as a
    // wrong parameter and not as a quiet day.
    runAutomatic("?/IDPRODEJNY=,;,?/IDPRODEJNY");
    EXPECT_EQ(operations.calls, (std::vector<std::string>{"loadShopRegistry", "beginRun"}));
    EXPECT_EQ(form->severalShopsExitStatus(), kExitFailed);
    // Counted twice on purpose: there is one such error in total, and the next check shows that it
    // is the one with the full text.
    EXPECT_EQ(errorsStartingWith("CHYBA - export nebyl zahájen").size(), 1u);
    EXPECT_EQ(
        errorsStartingWith("CHYBA - export nebyl zahájen: parametr /IDPRODEJNY neurčuje žádnou "
                           "prodejnu.")
            .size(),
        1u);
}

TEST_F(AutomaticDriverTest, ARegistryThatCannotBeLoadedFailsTheWholeRun) {
    operations.registryLoads = Outcome::Failed;
    runAutomatic("?/IDPRODEJNY=1,2?/IDPRODEJNY");
    // Two shops are asked for, yet the load is tried once and beginRun is not reached; the failure
    // belongs to the run and is reported once, with the scripted text behind the prefix.
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    EXPECT_EQ(form->severalShopsExitStatus(), kExitFailed);
    EXPECT_EQ(errorsStartingWith("CHYBA - export nebyl zahájen").size(), 1u) << logText();
    EXPECT_EQ(errorsStartingWith("CHYBA - export nebyl zahájen: registry").size(), 1u);
}

// The one-shop run keeps its own exit status and shows its protocol itself.
TEST_F(AutomaticDriverTest, OneShopIsNoRunForSeveralShops) {
    operations.shopList = {shop(7, "Brno", false, true, "")};
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY");
    // The status is optional: it has a value after a run over several shops, and a one-shop run
    // leaves it empty.
    EXPECT_FALSE(form->severalShopsExitStatus().has_value());
    EXPECT_FALSE(ui.protocols.empty());  // its own result, shown as before
}

TEST_F(AutomaticDriverTest, AFullRunPressesNextFourTimesThenCloses) {
    operations.shopList = {shop(7, "Brno", false, true, "")};
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY");
    // The first press loads the registry, the second prepares the export, the third passes the
    // options to the last page, and the fourth runs and delivers.
    const std::vector<std::string> expected = {"loadShopRegistry", "prepareExport 7", "runExport 7",
                                               "deliverExport 7"};
    EXPECT_EQ(operations.calls, expected);
    EXPECT_NE(logText().find("Automatický EXPORT zásob"), std::string::npos);
    EXPECT_FALSE(reporter.errorFlag());
    EXPECT_FALSE(form->isVisible());
    // An automatic run leaves the user's import settings alone.
    EXPECT_EQ(CentralFixture::readFile(fixture.agendaFolder / "VlrCSet.ini").find("ImpSlozka"),
              std::string::npos);
}

TEST_F(AutomaticDriverTest, AMissingShopStopsTheDriver) {
    operations.shopList = {shop(7, "Brno", false, true, "")};
    // Shop 8 is not in the registry, which holds shop 7, so the driver stops on the choice page
    // before anything is prepared.
    runAutomatic("?/IDPRODEJNY=8?/IDPRODEJNY");
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    EXPECT_TRUE(reporter.errorFlag());
    ASSERT_FALSE(ui.protocols.empty());
    EXPECT_EQ(ui.protocols.back().kind, LogKind::Error);
    EXPECT_NE(logText().find("CHYBA: prodejna určená parametrem /IDPRODEJNY neexistuje - "
                             "zkontrolujte parametrické spuštění programu."),
              std::string::npos);
}

TEST_F(AutomaticDriverTest, AnEmailShopCannotBeExportedAutomatically) {
    operations.shopList = {shop(7, "Brno", false, false, "")};
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY");
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(logText().find("CHYBA: požadovaná prodejna (ID prodejny 7) nemá nastavenou volbu "
                             "\"uložit do složky\" nebo \"nahrát na FTP server\" - při "
                             "parametrickém spuštění není možné zvolit volbu \"automaticky "
                             "připojit k e-mailu\""),
              std::string::npos);
}

TEST_F(AutomaticDriverTest, AnEmailShopIsExportedAutomaticallyWhenAnSmtpServerSendsIt) {
    // Appending keeps what the fixture has already put into the file. The temporary stream is
    // closed at the end of the statement, so the section is on disk before the wizard starts.
    std::ofstream(fixture.agendaFolder / "VlrCSet.ini", std::ios::app)
        << "[SMTP]\r\nSMTPServer=smtp.example.cz\r\n";
    operations.shopList = {shop(7, "Brno", false, false, "")};
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY");
    const std::vector<std::string> expected = {"loadShopRegistry", "prepareExport 7", "runExport 7",
                                               "deliverExport 7"};
    EXPECT_EQ(operations.calls, expected);
    EXPECT_FALSE(reporter.errorFlag()) << logText();
}

TEST_F(AutomaticDriverTest, AFailedWelcomePressesNextOnlyOnce) {
    operations.registryLoads = Outcome::Failed;
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY");
    // A single load proves that the driver looks at the outcome of a press before the next one;
    // pressing on blindly would load the registry again, as the page has not changed.
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    EXPECT_EQ(page(), TfrmMain::tsVitejte);
}

TEST_F(AutomaticDriverTest, AnInvalidLastExportDateFallsBackToAFullExport) {
    operations.shopList = {shop(7, "Brno", false, true, "")};  // no last export date
    runAutomatic("?/IDPRODEJNY=7?/IDPRODEJNY ?/JENZMENY=?/JENZMENY");
    EXPECT_FALSE(reporter.errorFlag());
    // The run asked for changes only, but there is no date to count them from, so everything is
    // exported. The warning that a user would get in a box goes to the log instead.
    EXPECT_FALSE(operations.lastOptions.changesOnly);
    EXPECT_NE(logText().find("Zadejte platné datum nebo zrušte zaškrtnutí přepínače"),
              std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AutomaticDriverTest, AnImportFromFtpFetchesTheNamedFileAndImportsIt) {
    const fs::path local = fixture.root / "tmp1.s3p";
    CentralFixture::writeFile(local, "zip");
    std::vector<std::string> asked;
    fetchNamed = [&](const std::string& remote, FtpFetch& fetched) {
        asked.push_back(remote);
        // The first member is the local copy and the second the name on the server. prepareImport
        // sees the local one, and the choice handed to runImport carries both.
        fetched = {local.string(), "PRODEJNA 1.S3P"};
        return Outcome::Done;
    };
    // The name contains a blank and is therefore quoted in the parameter; the fetch is expected to
    // get it without the quotes.
    runAutomatic("?/ISOUBOR=\"PRODEJNA 1.S3P\"?/ISOUBOR ?/FTP=?/FTP ?/DELETE=?/DELETE");
    EXPECT_EQ(asked, std::vector<std::string>{"PRODEJNA 1.S3P"});
    const std::vector<std::string> expected = {"loadShopRegistry", "prepareImport tmp1.s3p",
                                               "checkImport", "runImport"};
    EXPECT_EQ(operations.calls, expected);
    EXPECT_TRUE(operations.lastChoice.fetchedFromFtp);
    EXPECT_EQ(operations.lastChoice.remoteName, "PRODEJNA 1.S3P");
    EXPECT_EQ(operations.lastChoice.importFile, local.string());
    EXPECT_TRUE(operations.lastChoice.deleteFile);
    EXPECT_FALSE(reporter.errorFlag()) << logText();
    EXPECT_NE(logText().find("Automatický IMPORT prodejek z prodejny na skladovou centrálu"),
              std::string::npos);
}

TEST_F(AutomaticDriverTest, AMissingRemoteFileEndsTheRunWithTheErrorFlag) {
    fetchNamed = [](const std::string&, FtpFetch& fetched) {
        // An empty result together with Done means that the server was reached and the file is not
        // there; a failed connection would be a different outcome.
        fetched = {};
        return Outcome::Done;
    };
    runAutomatic("?/ISOUBOR=PRODEJNA.S3P?/ISOUBOR ?/FTP=?/FTP");
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    // The error flag and the exit status are separate here: the flag is set, yet the run still
    // ends as one with nothing to do.
    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_NE(logText().find("Soubor PRODEJNA.S3P na FTP serveru neexistuje."), std::string::npos);
    EXPECT_TRUE(ui.messages.empty());
    // No file from the shop today: nothing to do, not a failure.
    EXPECT_EQ(RunExitStatus(reporter, false), kExitNothingToDo);
}

// An unattended import whose file is not there: a quiet day when its folder
// is there (the shop sent nothing); a folder that is not there is a failure.
TEST_F(AutomaticDriverTest, AMissingFileInAFolderThatIsThereIsAQuietDay) {
    // The folder is created and the file is not, which is what separates a quiet day from a
    // failure in the next test.
    fs::create_directories(fixture.root / "vstup");
    runAutomatic("?/ISOUBOR=" + (fixture.root / "vstup" / "PRODEJ1.S3P").string() + "?/ISOUBOR");
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    EXPECT_NE(logText().find("V tuto chvíli není k dispozici žádný přenosový soubor z prodejny."),
              std::string::npos)
        << logText();
    EXPECT_TRUE(reporter.errorEntries().empty());
    EXPECT_EQ(RunExitStatus(reporter, false), kExitNothingToDo);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AutomaticDriverTest, AnImportFileInAMissingFolderFailsTheRun) {
    // Never created, so the message names the folder and not the file, and the run counts as
    // failed.
    const fs::path folder = fixture.root / "nikde";
    runAutomatic("?/ISOUBOR=" + (folder / "PRODEJ1.S3P").string() + "?/ISOUBOR");
    EXPECT_EQ(operations.calls, std::vector<std::string>{"loadShopRegistry"});
    const std::string expected = "CHYBA: složka " + folder.string() +
                                 " neexistuje nebo není přístupná. Pokud jde o síťovou složku, "
                                 "zkontrolujte její dostupnost.";
    ASSERT_FALSE(reporter.errorEntries().empty());
    EXPECT_EQ(reporter.errorEntries().front(), expected);
    EXPECT_EQ(RunExitStatus(reporter, false), kExitFailed);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(AutomaticDriverTest, SkippedDocumentsOrProtocolErrorsFailTheExitStatus) {
    struct Case {
        const char* name;
        int duplicates;
        bool errors;
        std::string logged;
    };
    // With 3 documents and 2 duplicates the expected line says "2 z 3". An empty text marks the
    // case that must leave the error flag unset.
    const std::vector<Case> cases = {
        {"all booked", 0, false, ""},
        {"duplicates", 2, false,
         "Automatický import: 2 z 3 dokladů nebylo importováno - jejich čísla již v Money "
         "existují."},
        {"protocol errors", 0, true, "[•] skladová prodejka PA1 - import se nezdařil"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CentralFixture::writeFile(fixture.root / "PRENOS.S3P", "zip");
        operations.calls.clear();
        operations.summary = {3, c.duplicates};
        // The protocol lines are the same in all three cases; the flag behind them decides whether
        // the import counts as failed and whether the memo shows them.
        operations.protocol = {{"Import dokladů - chybové stavy", "",
                                "[•] skladová prodejka PA1 - import se nezdařil"},
                               c.errors};
        // The reporter outlives the single case, so the flag raised by the duplicates would
        // otherwise carry over into the next one. The form is built anew by runAutomatic.
        reporter.setErrorFlag(false);
        runAutomatic("?/ISOUBOR=" + (fixture.root / "PRENOS.S3P").string() + "?/ISOUBOR");
        ASSERT_EQ(operations.calls.back(), "runImport");
        EXPECT_EQ(reporter.errorFlag(), !c.logged.empty());
        if (!c.logged.empty()) {
            EXPECT_NE(logText().find(c.logged), std::string::npos) << logText();
        }
        EXPECT_EQ(form->memVyslProtokol->toPlainText().isEmpty(), !c.errors);
    }
}

TEST_F(WizardTest, TabFollowsTheLayoutOnEveryPage) {
    operations.shopList = {shop(1, "Brno", false, false, ""), shop(2, "Olomouc", false, false, "")};
    startWizard();
    form->show();
    // Goes through the welcome page properly first, so the grid has its two shops and the buttons
    // beside it can be enabled when the order is checked.
    next();
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    for (int index = TfrmMain::tsVitejte; index <= TfrmMain::tsFinal; ++index) {
        // Switches the page directly, past the guards and the operations, so that each layout can
        // be looked at without a valid export or import.
        form->pgcMain->setCurrentIndex(index);
        SCOPED_TRACE(index);
        EXPECT_EQ(velorin::test::readingOrderBreak(form.get()), "");
    }
}

TEST_F(WizardTest, EnterGoesOnFromAFieldAndEscapeCloses) {
    startWizard();
    form->show();
    form->activateWindow();
    // Key focus needs an active window; without the wait the key presses could come before the
    // window system has activated the form.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(form.get(), Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    // The file field passes Enter on; "Další >" then asks for the file.
    form->edtImpSoubor->setFocus();
    QTest::keyClick(form->edtImpSoubor, Qt::Key_Return);
    EXPECT_EQ(lastMessage(), "Zadejte přenosový soubor z prodejny.");
    QTest::keyClick(form->edtImpSoubor, Qt::Key_Escape);
    EXPECT_FALSE(form->isVisible());
}

TEST_F(WizardTest, TheHelpLinkOpensTheInstalledWelcomePageOrSaysItIsMissing) {
    startWizard();
    ScriptedDialogs dialogs;
    form->UseHelp(dialogs);
    form->show();
    // No help beside the program yet: the box says so.
    QTest::mouseClick(form->lblNapoveda, Qt::LeftButton);
    // A missing page gives a message box and no attempt to open a file.
    EXPECT_TRUE(dialogs.texts(ScriptedDialogs::Kind::OpenFile).empty());
    ASSERT_EQ(dialogs.texts(ScriptedDialogs::Kind::Message).size(), 1u);

    // The pages as the kit installs them beside the program.
    fs::create_directories(context.helpFile);
    // The target folder already exists, so the contents of the built help are copied into it and
    // not a folder of that name.
    fs::copy(fs::path(VELORIN_BIN_DIR) / "napoveda" / "vlrcen", context.helpFile,
             fs::copy_options::recursive);
    // The second time the link is used from the keyboard, so it has to accept the focus and react
    // to Enter as it does to a click.
    form->lblNapoveda->setFocus();
    QTest::keyClick(form->lblNapoveda, Qt::Key_Return);
    const auto opened = dialogs.texts(ScriptedDialogs::Kind::OpenFile);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(fs::path(opened[0].toStdString()),
              fs::path(context.programFolder) / "napoveda" / "vlrcen" / "pgMain.htm");
    EXPECT_TRUE(fs::is_regular_file(opened[0].toStdString()));
    // Still the one box from the first click; opening the page adds no other.
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Message).size(), 1u);
}

TEST_F(WizardTest, AClerkRunsTheExportWithTheKeyboardAlone) {
    // Both shops are served by e-mail, which the automatic run refuses without an SMTP server but
    // which a user at the wizard may export.
    operations.shopList = {shop(1, "Brno", false, false, ""), shop(2, "Olomouc", false, false, "")};
    startWizard();
    form->show();
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Sends the key to whatever has the focus at that moment, as a real keyboard does, so each
    // step depends on where the one before it left the focus.
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    ASSERT_TRUE(form->btnDalsi->hasFocus());
    key(Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsVyberOperace);
    // Tab into the page: the first stop is the choice of direction.
    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->rbExport);
    key(Qt::Key_Space);
    ASSERT_TRUE(form->rbExport->isChecked());
    // The shop grid: the arrow picks the second shop, Enter goes on.
    for (int stop = 0; stop < 20 && QApplication::focusWidget() != form->grProdejny; ++stop) {
        key(Qt::Key_Tab);
    }
    // Moves from the first row to the second, which is why the later entries are for shop 2.
    key(Qt::Key_Down);
    key(Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsExport) << lastMessage();
    EXPECT_EQ(operations.calls.back(), "prepareExport 2");
    // A message of two lines: Enter stays in the memo, Tab leaves it.
    for (int stop = 0; stop < 20 && QApplication::focusWidget() != form->chckZprava; ++stop) {
        key(Qt::Key_Tab);
    }
    key(Qt::Key_Space);
    key(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), form->memTextZprava);
    QTest::keyClicks(form->memTextZprava, "Ahoj");
    key(Qt::Key_Return);
    QTest::keyClicks(form->memTextZprava, "Brno");
    EXPECT_EQ(form->memTextZprava->toPlainText(), "Ahoj\nBrno");
    EXPECT_EQ(page(), TfrmMain::tsExport);
    key(Qt::Key_Tab);
    // Tab has to move the focus on; a memo that took it as text would hold the keyboard user
    // inside.
    EXPECT_NE(QApplication::focusWidget(), form->memTextZprava);
    for (int stop = 0; stop < 20 && QApplication::focusWidget() != form->btnDalsi; ++stop) {
        key(Qt::Key_Tab);
    }
    key(Qt::Key_Return);
    ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
    // This Enter presses "OK" on the last page; the run and the delivery both follow from it, so
    // the delivery is the last entry.
    key(Qt::Key_Return);
    EXPECT_EQ(operations.calls.back(), "deliverExport 2");
}

}  // namespace
}  // namespace velorin::central::test
