// The central's import of shop sales through the wizard, offscreen: the real
// TfrmMain over the real bridge operations and `mons3`, from the shop file on
// the choice page through the preview to the result page, its protocol,
// "Detaily" and "Tisk protokolu" (a PDF read back), and the administration
// mode that keeps the imported file.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include <filesystem>

#include "SalesImportAgenda.h"
#include "SalesTestTables.h"
#include "central/forms/TfrmMain.h"
#include "central/forms/print/ProtocolPrinting.h"
#include "central/operations/CentralBridgeOperations.h"
#include "common/archive/TransferArchive.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmFreeText.h"
#include "common/forms/print/PrintFixture.h"
#include "common/forms/print/TfrmTisk.h"
#include "support/TempFolder.h"

namespace velorin::central::test {
namespace {

namespace fs = std::filesystem;

// The result page shows this heading when the run got through but the protocol has entries, as
// opposed to a run that was not completed at all.
constexpr const char* kErrorsFound =
    "Požadovaná operace byla dokončena, byly však zjištěny chybové stavy.";
constexpr const char* kSuccess = "Požadovaná operace proběhla úspěšně.";

// Drives the real form by clicks on its own buttons, with the dialogs' answers scripted and the
// outcome read from the widgets, the agenda's tables and the files on disk. The member order
// matters: the form is given a reference to the operations and both are built from the agenda, so
// they are declared after it and destroyed before it.
class SalesImportWizardTest : public ::testing::Test {
  protected:
    // The context is completed before the operations and the form are built from it, and the
    // document opener is replaced before any page is used.
    void SetUp() override {
        agenda.context.agendaName = "Sklad Čechy s.r.o.";
        agenda.context.configurationSettingsFile =
            (agenda.root / "Velorin" / "Hlavní.ini").string();
        // Without an overwrite option copy_file throws when the target exists, so each test relies
        // on a templates folder that has no such file yet.
        fs::copy_file(
            fs::path(VELORIN_TEST_DATA_DIR) / "../src/central/forms/print/PrintFrm/_PROTOKOL.PTS",
            fs::path(agenda.context.printTemplatesFolder) / "_PROTOKOL.PTS");
        operations = std::make_unique<CentralBridgeOperations>(
            agenda.context, agenda.reporter, agenda.moneyTables, RegionalFormats::czech());
        form = std::make_unique<TfrmMain>(agenda.context, agenda.reporter, *operations,
                                          agenda.moneyTables, RegionalFormats::czech());
        // Records the path instead of starting a viewer, so a test can check what would have been
        // opened.
        form->openDocument = [this](const std::string& path) { opened.push_back(path); };
        form->ShowContext();
    }

    // The shop file as the shop delivers it: the tables packed into "PRENOS.S3P".
    fs::path shopFile(transfer::ShopToCentralTables& tables, int transferNumber) {
        // The tables are first written loose into the temp folder; the loop below then picks them
        // out by extension.
        agenda.writeShopFile(tables, transferNumber);
        std::vector<fs::path> members;
        for (const auto& entry : fs::directory_iterator(agenda.context.tempFolder)) {
            // The comparison is case-sensitive: a member named with ".DAT" would be left out of
            // the archive.
            const std::string extension = entry.path().extension().string();
            if (extension == ".dat" || extension == ".def" || extension == ".txt") {
                members.push_back(entry.path());  // not the run files of a former import
            }
        }
        const fs::path file = agenda.root / "PRENOS.S3P";
        TransferArchive::pack(file, members);
        // The loose members go only after packing has read them. Left behind, they would be picked
        // up by a second call in the same test, and the import would find them beside the archive.
        for (const fs::path& member : members) {
            fs::remove(member);
        }
        return file;
    }

    // Two receipts (one without lines, which Money refuses) and a cash document.
    transfer::ShopToCentralTables documents() {
        // The second document has a header row and nothing in the line tables, which is what makes
        // the import refuse it. The other two helpers also take the data for a line, so those
        // documents can be booked.
        transfer::ShopToCentralTables t;
        AddReceipt(t, 1, "PA160001", 11, 100, 1, 2);
        addRow(t.mtExpDokl, {{"ID", 2},
                             {"Doklad", "PA160002"},
                             {"Cislo", 12},
                             {"Typ", "P"},
                             {"Celkem", 5.0},
                             {"Datum", 42728.0},
                             {"Vystavil", "Eva"}});
        AddCashDocument(t, 3, "PP160001", 21, "PP16", 1, 500);
        return t;
    }

    // One button drives the whole wizard. On the final page the same click starts the import, so a
    // test calls this twice after the preview: once to reach that page and once to run.
    void next() { QTest::mouseClick(form->btnDalsi, Qt::LeftButton); }
    int page() const { return form->currentPage(); }
    // Gives an empty text when nothing was shown, so it can be streamed into a failing check at
    // any time.
    std::string lastMessage() const {
        return agenda.ui.messages.empty() ? "" : agenda.ui.messages.back().text;
    }
    std::string text(const QLabel* label) const { return label->text().toStdString(); }

    // Welcome, then the choice page with the file.
    void toPreview(const fs::path& file) {
        // The form has to stand on the welcome page here. The fatal checks end only this helper
        // and not the calling test, which is why callers check the page again after their own next
        // step.
        next();
        ASSERT_EQ(page(), TfrmMain::tsVyberOperace) << lastMessage();
        form->rbImport->click();
        form->edtImpSoubor->setText(QString::fromStdString(file.string()));
        next();
        ASSERT_EQ(page(), TfrmMain::tsImport) << lastMessage() << agenda.reporter.logText();
    }

    SalesImportAgenda agenda;
    std::unique_ptr<CentralBridgeOperations> operations;
    std::unique_ptr<TfrmMain> form;
    std::vector<std::string> opened;
};

TEST_F(SalesImportWizardTest, PreviewImportAndAResultWithErrorsThatPrints) {
    auto tables = documents();
    const fs::path file = shopFile(tables, 1);
    form->chckSmazatSoubor->setChecked(true);
    toPreview(file);

    EXPECT_EQ(text(form->lblIDPrenosu), "1");
    EXPECT_EQ(text(form->lblDatumCasPrenosu), "24.12.2016 v 18:30 hod");
    EXPECT_EQ(text(form->lblImpNazevProdejny), "Prodejna Brno");
    EXPECT_EQ(text(form->lblImpMetodaExportu), "všechny dosud neexportované prodejky");
    EXPECT_EQ(text(form->lblPocetImpDokladu), "Počet dokladů: 3");
    EXPECT_TRUE(form->memImpTextZprava->isHidden());
    ASSERT_EQ(form->grExpDokl->rowCount(), 3);
    EXPECT_EQ(form->grExpDokl->horizontalHeaderItem(2)->text(), "Celkem s DPH");
    EXPECT_EQ(form->grExpDokl->item(0, 0)->text(), "PA160001");
    EXPECT_EQ(form->grExpDokl->item(0, 2)->text(), "100,00");
    EXPECT_EQ(form->grExpDokl->item(2, 0)->text(), "PP160001");

    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
    EXPECT_EQ(form->lblFinalInfoText->text().toStdString(),
              "Stisknutím tlačítka [OK] zahájíte import dat, stisknutím tlačítka [Zavřít] celou "
              "operaci stornujete.");
    next();

    // Money refused the receipt without lines: the protocol says so.
    EXPECT_EQ(text(form->lblVysledekNadpis), kErrorsFound) << agenda.reporter.logText();
    EXPECT_FALSE(form->memVyslProtokol->isHidden());
    EXPECT_FALSE(form->btnVyslProtTisk->isHidden());
    EXPECT_FALSE(form->btnVyslReport->isHidden());
    const std::string protocol = form->memVyslProtokol->toPlainText().toStdString();
    EXPECT_EQ(protocol.rfind("Import dokladů - chybové stavy", 0), 0u) << protocol;
    EXPECT_NE(protocol.find("[•] skladová prodejka PA160002 - import se nezdařil"),
              std::string::npos)
        << protocol;
    EXPECT_EQ(protocol.find("PA160001"), std::string::npos) << protocol;
    // Beside the protocol, the numbers: one receipt Money refused.
    EXPECT_EQ(text(form->lblVysledekText2),
              "Importováno prodejek: 1, vynecháno (již v Money): 0, odmítnuto Money: 1");
    EXPECT_EQ(text(form->lblVysledekText3), "Zapsáno pokladních dokladů: 1, plateb: 0");
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 1);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
    EXPECT_FALSE(form->btnDalsi->isEnabled());
    EXPECT_TRUE(form->btnZavrit->isEnabled());
    // Errors in the protocol keep the file although deleting was asked for.
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(lastMessage(),
              "Protokol obsahuje možné chybové stavy - z bezpečnostních důvodů proto nebude "
              "importovaný soubor smazán z disku.");

    // "Detaily" opens the run's own copy of the report, kept beside the log
    // in the history of runs, not the one in "Temp" the next run replaces.
    QTest::mouseClick(form->btnVyslReport, Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    const fs::path report = opened[0];
    EXPECT_EQ(report.parent_path(), fs::path(agenda.reporter.logFile()).parent_path() / "Logy");
    EXPECT_EQ(report.filename().string().substr(19), "_#IReport.xml") << report;
    ASSERT_TRUE(fs::exists(report));
    EXPECT_EQ(velorin::testing::readBytes(report),
              velorin::testing::readBytes(agenda.context.tempFolder + "#IReport.xml"));

    // "Tisk protokolu" prints the protocol through job 1 into a PDF.
    testing::PrintFixture print;
    const fs::path pdf = agenda.root / "protokol.pdf";
    print.dialogs.saveFileAnswers.push_back(QString::fromStdString(pdf.string()));
    print.dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        frm.cbxTiskarna->setCurrentIndex(frm.cbxTiskarna->count() - 1);
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
    });
    TfrmFreeText freeText(TfrmFreeText::Variant::Central);
    ConnectProtocolPrinting(freeText, form->printProtocol, agenda.context, RegionalFormats::czech(),
                            form.get(), print.services({}));
    QTest::mouseClick(form->btnVyslProtTisk, Qt::LeftButton);
    const testing::PdfText printed = testing::ReadPdf(pdf);
    ASSERT_EQ(printed.pages, 1);
    EXPECT_NE(printed.pageTexts[0].find("PA160002 - import se nezdařil"), std::string::npos)
        << printed.pageTexts[0];
    EXPECT_NE(printed.pageTexts[0].find("Sklad Čechy s.r.o."), std::string::npos);

    // "Vytisknout" of the free-text window prints its text the same way.
    fs::remove(pdf);
    print.dialogs.saveFileAnswers.push_back(QString::fromStdString(pdf.string()));
    print.dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        frm.cbxTiskarna->setCurrentIndex(frm.cbxTiskarna->count() - 1);
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
    });
    freeText.Clear();
    freeText.AddLine("VAROVÁNÍ: některá čísla dokladů již v Money existují");
    QTest::mouseClick(freeText.btnVytisknout, Qt::LeftButton);
    const testing::PdfText warning = testing::ReadPdf(pdf);
    ASSERT_EQ(warning.pages, 1);
    EXPECT_NE(warning.pageTexts[0].find("VAROVÁNÍ: některá čísla dokladů již v Money existují"),
              std::string::npos)
        << warning.pageTexts[0];
}

// Runs two imports through one form and one agenda, so the second builds on what the first booked.
// The unlocked run comes first and the counts depend on that order.
TEST_F(SalesImportWizardTest, ACleanImportDeletesTheFileUnlessTheGridWasUnlocked) {
    for (const bool unlock : {true, false}) {
        SCOPED_TRACE(unlock ? "administration mode" : "plain");
        transfer::ShopToCentralTables tables;
        // The base keeps the two runs from sharing document numbers, which would make duplicates:
        // 0 gives PA160001 and PA160002 with numbers 11 and 12, while 10 gives PA1600011 and
        // PA1600012 with 21 and 22.
        const int base = unlock ? 0 : 10;
        AddReceipt(tables, 1, "PA16000" + std::to_string(base + 1), base + 11, 100, 1, 2);
        AddReceipt(tables, 2, "PA16000" + std::to_string(base + 2), base + 12, 20, 2, 1);
        const fs::path file = shopFile(tables, unlock ? 1 : 2);
        // The first run ends on the result page, and toPreview counts its clicks from the welcome
        // page.
        form->ShowPage(TfrmMain::tsVitejte);
        form->chckSmazatSoubor->setChecked(true);
        // Without this the last message could be one left by the former run.
        agenda.ui.clearRecords();
        toPreview(file);
        if (unlock) {
            // The callback answers the question for the code. Once the grid is unlocked,
            // Ctrl+Delete takes out the current row, here the second receipt.
            form->askAdminCode = [] { return std::string("KVORAM"); };
            form->grExpDoklAdminRequest();
            form->grExpDokl->setCurrentCell(1, 0);
            QTest::keyClick(form->grExpDokl, Qt::Key_Delete, Qt::ControlModifier);
            EXPECT_EQ(form->grExpDokl->rowCount(), 1);
        }
        next();
        ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
        next();
        EXPECT_EQ(text(form->lblVysledekNadpis), kSuccess) << agenda.reporter.logText();
        EXPECT_TRUE(form->memVyslProtokol->isHidden());
        // The file survives only the unlocked run, although deletion was asked for in both.
        EXPECT_EQ(fs::exists(file), unlock);
        if (unlock) {
            // The removed receipt is not booked.
            EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 1);
            EXPECT_EQ(lastMessage(),
                      "Administrační mód - z bezpečnostních důvodů nebude importovaný soubor "
                      "smazán z disku.");
        } else {
            // One receipt is left from the unlocked run and two come from this one.
            EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 3);
        }
    }
    ASSERT_TRUE(operations->registry().SelectShop(1));
    // The shop's record holds the number of the last transfer imported, 2 from the second file.
    EXPECT_EQ(operations->registry().mtProdejny().current().asInteger("PoslIDImp"), 2);
}

// The result page and the log's last entry count what Money holds of the
// file after the run: receipts booked, left out as duplicates, refused by
// Money, cash documents and the payments of the booked documents.
TEST_F(SalesImportWizardTest, TheResultCountsWhatMoneyHoldsOfTheFile) {
    transfer::ShopToCentralTables first;
    AddReceipt(first, 1, "PA160001", 11, 100, 1, 2);
    AddPayment(first, "S", 11, 100);
    toPreview(shopFile(first, 1));
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
    next();
    ASSERT_EQ(text(form->lblVysledekNadpis), kSuccess) << agenda.reporter.logText();
    EXPECT_EQ(text(form->lblVysledekText2),
              "Importováno prodejek: 1, vynecháno (již v Money): 0, odmítnuto Money: 0");
    EXPECT_EQ(text(form->lblVysledekText3), "Zapsáno pokladních dokladů: 0, plateb: 1");

    // The next file repeats the first receipt and brings another with two
    // payments and a cash document with one.
    transfer::ShopToCentralTables second;
    AddReceipt(second, 1, "PA160001", 11, 100, 1, 2);
    AddPayment(second, "S", 11, 100);
    AddReceipt(second, 2, "PA160003", 13, 30, 2, 1);
    AddPayment(second, "S", 13, 10);
    AddPayment(second, "S", 13, 20);
    AddCashDocument(second, 3, "PP160001", 21, "PP16", 1, 500);
    AddPayment(second, "P", 21, 500);
    form->ShowPage(TfrmMain::tsVitejte);
    toPreview(shopFile(second, 2));
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
    next();
    ASSERT_EQ(text(form->lblVysledekNadpis), kSuccess) << agenda.reporter.logText();
    const std::string receipts =
        "Importováno prodejek: 1, vynecháno (již v Money): 1, odmítnuto Money: 0";
    const std::string cash = "Zapsáno pokladních dokladů: 1, plateb: 3";
    EXPECT_EQ(text(form->lblVysledekText2), receipts);
    EXPECT_EQ(text(form->lblVysledekText3), cash);
    // The log ends with them.
    const std::string log = agenda.reporter.logText();
    EXPECT_EQ(log.substr(log.size() - receipts.size() - cash.size() - 2),
              receipts + "\n" + cash + "\n")
        << log;
}

// The first run breaks off halfway and the second repeats the same file on the same page. What was
// booked must stay single, and what was missed must be added.
TEST_F(SalesImportWizardTest, ARepeatedRunAfterAFailureBooksNothingTwice) {
    auto tables = documents();
    // The payment points to its receipt by type and number: 11 is the number of PA160001 from
    // documents().
    addRow(tables.mtExpPla1, {{"TypDokladu", "S"},
                              {"CDokladu", 11},
                              {"Vydaj", false},
                              {"TypMj", "H"},
                              {"Castka", 100.0},
                              {"MnozstviMJ", 100.0},
                              {"KodMj", "KČ"}});
    const fs::path file = shopFile(tables, 1);
    toPreview(file);
    next();
    ASSERT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
    // Money books the receipts, then dies before its report.
    agenda.wrapImportProgram("\"$REAL\" \"$@\"\nrm -f \"" + agenda.context.tempFolder +
                             "#IReport.xml\"\nkill -9 $$\n");
    // The wrapper runs the real program with its arguments, deletes its report and kills its own
    // shell. The form thus sees a run that ended by a signal with no report, while the receipt is
    // already booked.
    next();
    EXPECT_EQ(text(form->lblVysledekNadpis), "Požadovaná operace nebyla dokončena.");
    // The button has to stay enabled, since the retry below is a click on the same page.
    ASSERT_TRUE(form->btnDalsi->isEnabled());
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 1);
    // The cash document is not booked yet; it appears only after the repeated run.
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 0);

    // "OK" again with Money left alone: the booked receipt is a duplicate now.
    agenda.restoreImportProgram();
    next();
    EXPECT_EQ(text(form->lblVysledekNadpis), kErrorsFound) << agenda.reporter.logText();
    // Only PA160001 counts as a duplicate. The receipt without lines was never booked, so it
    // cannot be one.
    EXPECT_EQ(operations->importSummary().duplicates, 1);
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZDOK"), 1);
    EXPECT_EQ(agenda.count("ROK.2016/SKSEZPOL"), 1);
    EXPECT_EQ(agenda.count("ROK.2016/SZOBDOKL"), 1);
    // The receipt is a duplicate now, but the failed run booked it: it gets its payment.
    EXPECT_EQ(agenda.count("ROK.2016/SZOBPOL"), 1);
    ASSERT_TRUE(operations->registry().SelectShop(1));
    // The transfer is recorded as the shop's last import once the repeated run is through, even
    // though its protocol has entries.
    EXPECT_EQ(operations->registry().mtProdejny().current().asInteger("PoslIDImp"), 1);
}

}  // namespace
}  // namespace velorin::central::test
