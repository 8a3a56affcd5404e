// The print dialog "Tisk" driven offscreen: stored choices read and written,
// the template check, the tools behind "Nastavení", editing a copy of the
// shipped template and saving a template under a new name in the designer.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/forms/QtTestSupport.h"
#include "common/forms/print/PrintFixture.h"
#include "common/forms/print/TfrmEditorSestav.h"
#include "common/forms/print/TfrmTisk.h"
#include "common/ini/IniFile.h"
#include "common/print/PrintChoices.h"
#include "common/print/ProtocolTable.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;
using testing::PrintFixture;

// Runs the print job; `action` works on the shown dialog.
struct PrintRun {
    // The start values are ones the tests do not expect: -1 is no dialog result they look for, and
    // the flags begin as true where false is checked. A run whose dialog never appeared therefore
    // cannot pass for a good one.
    int result = -1;
    QString formular;
    int printer = -1;
    bool formularEnabled = true;
    bool vychoziFormularEnabled = true;
    bool toolsVisible = true;
};

// Queues a callback for the dialog, runs job number 1 with the given printers and returns what the
// callback saw. An action need not close the dialog; several tests leave it open and go on once
// this returns.
PrintRun runJob(PrintFixture& fixture, std::function<void(TfrmTisk&)> action,
                QStringList printers = {"Kancelář HP", "Sklad Brother"}) {
    PrintRun run;
    MemTable data = MakeProtocolTable("Protokol o přenosu\r\nvše v pořádku");
    // Has to be queued before RunPrintJob, which does not return until the dialog is done.
    // Capturing locals by reference is fine for the same reason: the callback runs within this
    // call.
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast if some other dialog turns up, so a wrong
        // window cannot go unnoticed.
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        // Read before the action runs, so the fields of PrintRun describe the dialog as it opened,
        // not as the action left it.
        run.formular = frm.edtFormular->text();
        run.printer = frm.cbxTiskarna->currentIndex();
        run.formularEnabled = frm.edtFormular->isEnabled();
        run.vychoziFormularEnabled = frm.chckVychoziFormular->isEnabled();
        // True if even one of the four tools shows, so a false result means that all of them are
        // hidden.
        run.toolsVisible = frm.btnVyber->isVisible() || frm.btnStandardni->isVisible() ||
                           frm.btnEditovat->isVisible() || frm.btnNapoveda->isVisible();
        // Tests that care just for the opening state pass {}, and calling an empty std::function
        // would throw.
        if (action) {
            action(frm);
        }
    });
    run.result = RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services(printers));
    return run;
}

TEST(PrintDialog, ControlsAndTheStandardTemplateWhenNothingIsStored) {
    PrintFixture fixture;
    QStringList items;
    const PrintRun run = runJob(fixture, [&](TfrmTisk& frm) {
        EXPECT_EQ(frm.windowTitle(), "Tisk");
        for (int i = 0; i < frm.cbxTiskarna->count(); ++i) {
            items << frm.cbxTiskarna->itemText(i);
        }
        EXPECT_TRUE(frm.btnTisk->isDefault());
        EXPECT_EQ(frm.chckVychoziTiskarna->text(),
                  "pro tuto tiskovou funkci nastavit tiskárnu jako výchozí");
        EXPECT_TRUE(frm.chckVychoziTiskarna->isEnabled());
        EXPECT_EQ(frm.chckVychoziFormular->text(), "nastavit jako výchozí");
        QTest::mouseClick(frm.btnZpet, Qt::LeftButton);
    });
    EXPECT_EQ(run.formular, "_PROTOKOL");
    EXPECT_EQ(run.printer, 0);
    EXPECT_FALSE(run.formularEnabled);
    EXPECT_FALSE(run.vychoziFormularEnabled);
    EXPECT_FALSE(run.toolsVisible);
    EXPECT_EQ(run.result, QDialog::Rejected);
    // The PDF entry follows the printers, so it has index 2 here and index 0 when there are no
    // printers.
    EXPECT_EQ(items, (QStringList{"Kancelář HP", "Sklad Brother", "Soubor PDF"}));
    // Nothing ticked: nothing stored.
    EXPECT_FALSE(std::filesystem::exists(fixture.settingsFile()));
}

TEST(PrintDialog, WithoutPrintersThePdfFileIsStillOffered) {
    PrintFixture fixture;
    const PrintRun run = runJob(fixture,
                                [](TfrmTisk& frm) {
                                    EXPECT_EQ(frm.cbxTiskarna->count(), 1);
                                    // With no printers the PDF entry is also the selected one, not
                                    // merely present in the list.
                                    EXPECT_TRUE(frm.pdfSelected());
                                },
                                {});
    EXPECT_EQ(run.printer, 0);
}

TEST(PrintDialog, StoredChoicesAreOfferedQuotesDropped) {
    PrintFixture fixture;
    // The keys end in 1, the job number runJob passes on. The name is stored in quotes, which must
    // not reach the edit box.
    testing::writeBytes(fixture.settingsFile(),
                        "[PRINTCEN]\r\nDefaultPrinter1=1\r\nFRMName1=\"MUJ\"\r\n");
    // Nothing is ticked in these runs, so the settings file stays as written and can serve both.
    EXPECT_EQ(runJob(fixture, {}).formular, "MUJ");
    EXPECT_EQ(runJob(fixture, {}).printer, 1);

    // A lone opening quote is no pair and stays part of the name. Index 9 lies past the three
    // entries, 0 to 2.
    testing::writeBytes(fixture.settingsFile(),
                        "[PRINTCEN]\r\nFRMName1=\"MUJ\r\nDefaultPrinter1=9\r\n");
    const PrintRun unchanged = runJob(fixture, {});
    EXPECT_EQ(unchanged.formular, "\"MUJ");
    EXPECT_EQ(unchanged.printer, 0);  // an index past the list keeps the first entry
}

TEST(PrintDialog, TickedBoxesStoreTheirChoiceOnly) {
    PrintFixture fixture;
    runJob(fixture, [](TfrmTisk& frm) {
        // The second entry, so the stored index 1 can be told from the default of 0.
        frm.cbxTiskarna->setCurrentIndex(1);
        frm.chckVychoziTiskarna->setChecked(true);
        // Leaving through the back button still stores what is ticked; the template name, whose
        // box was left alone, must not appear in the file.
        QTest::mouseClick(frm.btnZpet, Qt::LeftButton);
    });
    EXPECT_EQ(testing::readBytes(fixture.settingsFile()), "[PRINTCEN]\r\nDefaultPrinter1=1\r\n");

    // Gives the name typed below a template file to stand for.
    std::filesystem::copy_file(fixture.folder / "PrintFrm" / "_PROTOKOL.PTS",
                               fixture.folder / "PrintFrm" / "JINY.PTS");
    runJob(fixture, [](TfrmTisk& frm) {
        // The template box and its tick box are disabled until the settings are opened.
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        frm.edtFormular->setText("JINY");
        frm.chckVychoziFormular->setChecked(true);
        frm.close();
    });
    // The printer stored by the first run is kept although its box was not ticked now. The name is
    // written in quotes, and the next run reads it back without them.
    EXPECT_EQ(testing::readBytes(fixture.settingsFile()),
              "[PRINTCEN]\r\nDefaultPrinter1=1\r\nFRMName1=\"JINY\"\r\n");
    EXPECT_EQ(runJob(fixture, {}).formular, "JINY");
}

TEST(PrintDialog, SettingsShowTheToolsAndTheHelp) {
    PrintFixture fixture;
    runJob(fixture, [](TfrmTisk& frm) {
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        EXPECT_TRUE(frm.btnVyber->isVisible());
        EXPECT_TRUE(frm.btnStandardni->isVisible());
        EXPECT_TRUE(frm.btnEditovat->isVisible());
        EXPECT_TRUE(frm.btnNapoveda->isVisible());
        EXPECT_TRUE(frm.edtFormular->isEnabled());
        EXPECT_TRUE(frm.chckVychoziFormular->isEnabled());
        EXPECT_FALSE(frm.btnNastaveni->isEnabled());
        // Any name other than the standard one, so that the button's effect on the next line can
        // be seen.
        frm.edtFormular->setText("NECO");
        QTest::mouseClick(frm.btnStandardni, Qt::LeftButton);
        EXPECT_EQ(frm.edtFormular->text(), "_PROTOKOL");
        QTest::mouseClick(frm.btnNapoveda, Qt::LeftButton);
    });
    const auto messages = fixture.dialogs.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].startsWith("[Formulář]\nNázev souboru s formulářem"));
    EXPECT_TRUE(messages[0].endsWith("(pouze pro pokročilé)"));
}

TEST(PrintDialog, ChoosingAFileTakesItsNameInCapitals) {
    PrintFixture fixture;
    // The job is started by hand in this test, because runJob always uses the fixture's own
    // services and the file chooser has to be replaced.
    MemTable data = MakeProtocolTable("x");
    PrintDialogServices services = fixture.services();
    OpenFileRequest asked;
    // Stands in for the open dialog: it keeps the request for the checks below and answers with a
    // path that need not exist.
    services.chooseOpenFile = [&asked](QWidget*, const OpenFileRequest& request) {
        asked = request;
        return QStringLiteral("/kdekoli/Muj.Formular.pts");
    };
    QString chosen;
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        QTest::mouseClick(frm.btnVyber, Qt::LeftButton);
        chosen = frm.edtFormular->text();
    });
    RunPrintJob(1, fixture.setup(), data, "Protokol", services);
    // From "/kdekoli/Muj.Formular.pts" the folder and the last extension are dropped and the rest
    // is put in capitals; the inner dot stays.
    EXPECT_EQ(chosen, "MUJ.FORMULAR");
    EXPECT_EQ(asked.title, "Vyberte formulář");
    EXPECT_EQ(asked.folder.toStdString(), fixture.templatesFolder());
    EXPECT_EQ(asked.filter, "Formuláře (*.pts);;Všechny soubory (*.*)");
    EXPECT_EQ(asked.defaultSuffix, "PTS");
}

TEST(PrintDialog, TemplateCheckKeepsTheDialogOpen) {
    PrintFixture fixture;
    bool stillOpen = false;
    runJob(fixture, [&](TfrmTisk& frm) {
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        // Blanks alone count as no template chosen, which gives the first of the three messages.
        frm.edtFormular->setText("   ");
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
        // A name without a file: preview and editing each run the check, hence the same message
        // twice below.
        frm.edtFormular->setText("CHYBI");
        QTest::mouseClick(frm.btnNahled, Qt::LeftButton);
        QTest::mouseClick(frm.btnEditovat, Qt::LeftButton);
        // Noted inside the action, since the dialog can no longer be asked once runJob has
        // returned.
        stillOpen = frm.isVisible();
    });
    EXPECT_TRUE(stillOpen);
    const QString missing = QString::fromStdString("Nebyl nalezen formulářový soubor " +
                                                   fixture.templatesFolder() + "CHYBI.PTS");
    EXPECT_EQ(fixture.dialogs.texts(Kind::Message),
              (std::vector<QString>{"Nejprve vyberte formulář.", missing, missing}));
    EXPECT_TRUE(fixture.dialogs.texts(Kind::SaveFile).empty());
}

TEST(PrintDialog, AFailingPrinterIsReportedAndTheDialogStays) {
    PrintFixture fixture;
    bool stillOpen = false;
    runJob(fixture,
           [&](TfrmTisk& frm) {
               // Index 0 is the printer from the list below; the PDF entry comes after it.
               frm.cbxTiskarna->setCurrentIndex(0);
               QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
               stillOpen = frm.isVisible();
           },
           {"Odpojená tiskárna"});
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fixture.dialogs.texts(Kind::Message),
              std::vector<QString>{"Tisk na tiskárně Odpojená tiskárna se nezdařil."});
}

TEST(PrintDialog, EditingTheShippedTemplateMakesTheNextFreeCopy) {
    PrintFixture fixture;
    // Takes the name PROTOKOL1, so the next free copy has to be PROTOKOL2.
    std::filesystem::copy_file(fixture.folder / "PrintFrm" / "_PROTOKOL.PTS",
                               fixture.folder / "PrintFrm" / "PROTOKOL1.PTS");
    // Answers the question whether to make a copy.
    fixture.dialogs.yesNoAnswers.push_back(true);
    QString designerCaption;
    QString afterwards;
    runJob(fixture, [&](TfrmTisk& frm) {
        // The designer opens as a second modal dialog from within the first, so its callback must
        // be queued before the edit button is clicked.
        fixture.dialogs.modalActions.push_back([&](QDialog& designer) {
            designerCaption = designer.windowTitle();
            auto& editor = dynamic_cast<TfrmEditorSestav&>(designer);
            // Saving is allowed here because the designer holds the copy, not the shipped
            // template.
            EXPECT_TRUE(editor.btnUlozit->isEnabled());
            editor.edtNadpis->setText("Můj protokol");
            QTest::mouseClick(editor.btnUlozit, Qt::LeftButton);
        });
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        QTest::mouseClick(frm.btnEditovat, Qt::LeftButton);
        // The click returns after the modal designer has closed, so the box already holds the name
        // of the copy.
        afterwards = frm.edtFormular->text();
    });
    EXPECT_EQ(fixture.dialogs.texts(Kind::YesNo),
              std::vector<QString>{"Tento formulář je součástí programu a nelze ho editovat "
                                   "přímo.\nChcete vytvořit kopii?"});
    EXPECT_EQ(afterwards, "PROTOKOL2");
    EXPECT_EQ(designerCaption, "Editor formuláře - PROTOKOL2");
    EXPECT_EQ(fixture.dialogs.texts(Kind::Message),
              std::vector<QString>{"Tip: pokud chcete upravený formulář používat k tisku jako "
                                   "výchozí, zaškrtněte přepínač \"nastavit jako výchozí\"."});
    ReportTemplate copy;
    ASSERT_EQ(LoadReportTemplate(fixture.folder / "PrintFrm" / "PROTOKOL2.PTS", copy).outcome,
              Outcome::Done);
    EXPECT_EQ(copy.title, "Můj protokol");
    // The shipped template is untouched.
    ReportTemplate shipped;
    ASSERT_EQ(LoadReportTemplate(fixture.folder / "PrintFrm" / "_PROTOKOL.PTS", shipped).outcome,
              Outcome::Done);
    EXPECT_EQ(shipped, StandardProtocolTemplate());
    IniFile settings(fixture.settingsFile());
    // The fallback is false, so true can come only from the settings file, where the designer's
    // choices were stored.
    EXPECT_TRUE(settings.ReadBool("EditorSestav", "SledPodle", false));
    EXPECT_TRUE(settings.ReadBool("EditorSestav", "PopisyPol", false));
}

TEST(PrintDialog, DecliningTheCopyOpensNothing) {
    PrintFixture fixture;
    runJob(fixture, [](TfrmTisk& frm) {
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        QTest::mouseClick(frm.btnEditovat, Qt::LeftButton);
    });
    // The print dialog itself is the one modal entry; a designer would have been the second. No
    // answer is queued for the question, and the run has to end as if it had been declined.
    EXPECT_EQ(fixture.dialogs.texts(Kind::Modal).size(), 1U);
    EXPECT_FALSE(std::filesystem::exists(fixture.folder / "PrintFrm" / "PROTOKOL1.PTS"));
}

TEST(PrintDialog, SavingUnderANewNameRefusesAnUnderscoreAndIsUsedNextTime) {
    PrintFixture fixture;
    // A template without a leading underscore is edited directly, so no question about a copy
    // comes up in this test.
    std::filesystem::copy_file(fixture.folder / "PrintFrm" / "_PROTOKOL.PTS",
                               fixture.folder / "PrintFrm" / "PRACOVNI.PTS");
    const QString folder = QString::fromStdString(fixture.templatesFolder());
    // Used up in order, one per click on save as: the first name is refused for its underscore,
    // the second is accepted.
    fixture.dialogs.saveFileAnswers = {folder + "_VLASTNI.pts", folder + "Vlastni.pts"};
    runJob(fixture, [&](TfrmTisk& frm) {
        fixture.dialogs.modalActions.push_back([&](QDialog& designer) {
            auto& editor = dynamic_cast<TfrmEditorSestav&>(designer);
            editor.edtNadpis->setText("Přehled přenosu");
            editor.chckNaSirku->setChecked(true);
            QTest::mouseClick(editor.btnUlozitJako, Qt::LeftButton);
            QTest::mouseClick(editor.btnUlozitJako, Qt::LeftButton);
            // The name keeps its letters as typed here, unlike one picked with the choose button,
            // which is put in capitals.
            EXPECT_EQ(editor.windowTitle(), "Editor formuláře - Vlastni");
        });
        QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
        frm.edtFormular->setText("PRACOVNI");
        QTest::mouseClick(frm.btnEditovat, Qt::LeftButton);
        EXPECT_EQ(frm.edtFormular->text(), "Vlastni");
        // Without this tick the new name would not be stored, and the last check of this test
        // would not find it.
        frm.chckVychoziFormular->setChecked(true);
    });
    EXPECT_EQ(fixture.dialogs.texts(Kind::SaveFile),
              (std::vector<QString>{"Uložit do souboru", "Uložit do souboru"}));
    EXPECT_EQ(fixture.dialogs.texts(Kind::Message),
              std::vector<QString>{"Název souboru nesmí začínat znakem _ (podtržítko)."});
    // Both spellings of the extension are looked for, as they are different files where file names
    // are case-sensitive.
    EXPECT_FALSE(std::filesystem::exists(fixture.folder / "PrintFrm" / "_VLASTNI.pts"));
    EXPECT_FALSE(std::filesystem::exists(fixture.folder / "PrintFrm" / "_VLASTNI.PTS"));

    ReportTemplate saved;
    const OutcomeText read =
        LoadReportTemplate(TemplateFile(fixture.templatesFolder(), "Vlastni"), saved);
    ASSERT_EQ(read.outcome, Outcome::Done) << read.error;
    EXPECT_EQ(saved.title, "Přehled přenosu");
    EXPECT_TRUE(saved.landscape);
    // The working template keeps what it had.
    ASSERT_EQ(LoadReportTemplate(fixture.folder / "PrintFrm" / "PRACOVNI.PTS", saved).outcome,
              Outcome::Done);
    // It was copied from the shipped template, so being equal to the standard one proves that save
    // as left it alone.
    EXPECT_EQ(saved, StandardProtocolTemplate());
    // Next time the saved template is offered.
    EXPECT_EQ(runJob(fixture, {}).formular, "Vlastni");
}

// Builds the designer directly, without the print dialog, and reads the preview right after each
// change, so it must follow without a turn of the event loop.
TEST(PrintDialog, TheDesignerPreviewFollowsTheControls) {
    PrintFixture fixture;
    Report sestava;
    sestava.reportFolder = fixture.templatesFolder();
    sestava.templateName = "_PROTOKOL";
    // The report keeps a plain pointer to this table, so the table has to outlive the editor;
    // being declared earlier, it does.
    MemTable data = MakeProtocolTable(testing::LongCzechProtocol(5));
    sestava.dataSource = &data;
    TfrmEditorSestav editor(sestava, StandardProtocolTemplate(), fixture.dialogs);
    EXPECT_FALSE(editor.btnUlozit->isEnabled());  // shipped templates are not saved in place
    const QImage portrait = editor.previewPicture();
    ASSERT_FALSE(portrait.isNull());
    EXPECT_LT(portrait.width(), portrait.height());
    editor.chckNaSirku->setChecked(true);
    EXPECT_GT(editor.previewPicture().width(), editor.previewPicture().height());
    // Taken again after the switch to landscape, so the difference found below can come from the
    // title alone and not from the page's shape.
    const QImage before = editor.previewPicture();
    editor.edtNadpis->setText("Jiný nadpis");
    EXPECT_NE(editor.previewPicture(), before);
}

}  // namespace
}  // namespace velorin
