// A protocol printed into a PDF file through the print dialog and read back
// with pdftotext: Czech text, page count, header and footer on every page;
// a malformed template falls back to the standard one with a message.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "common/forms/QtTestSupport.h"
#include "common/forms/print/PrintFixture.h"
#include "common/forms/print/TfrmTisk.h"
#include "common/print/ProtocolTable.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;
using testing::PrintFixture;

// Prints `text` to a PDF file through the dialog with template `formular`.
testing::PdfText printToPdf(PrintFixture& fixture, const std::string& text,
                            const QString& formular = {}) {
    // Each call writes to the same path, so a second print in one fixture replaces the first.
    const auto pdf = fixture.folder / "protokol.pdf";
    // The file name is queued before the dialog runs, because printing to the PDF entry asks for
    // it during the click on btnTisk.
    fixture.dialogs.saveFileAnswers.push_back(QString::fromStdString(pdf.string()));
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        if (!formular.isEmpty()) {
            // The name field is disabled until the settings are open. With an empty `formular`
            // this step is skipped and the dialog keeps the template it offers.
            QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
            frm.edtFormular->setText(formular);
        }
        // The PDF entry is the last in the list, whatever printers come before it.
        frm.cbxTiskarna->setCurrentIndex(frm.cbxTiskarna->count() - 1);
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
        EXPECT_FALSE(frm.isVisible());
    });
    MemTable data = MakeProtocolTable(text);
    const int result =
        RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({"Kancelář HP"}));
    EXPECT_EQ(result, QDialog::Accepted);
    // Reading waits until RunPrintJob has returned, when the PDF has been written.
    return testing::ReadPdf(pdf);
}

TEST(ProtocolPdf, LongProtocolPaginatesWithHeaderAndFooterOnEveryPage) {
    PrintFixture fixture;
    // At about 70 lines a page, 150 lines fill two pages and leave roughly 10 for a third. A
    // change of font size or margins can shift the page count and the "z 3" in the footer.
    const testing::PdfText pdf = printToPdf(fixture, testing::LongCzechProtocol(150));
    // A4 portrait, 9 pt body: about 70 lines a page.
    ASSERT_EQ(pdf.pages, 3);
    for (int page = 0; page < pdf.pages; ++page) {
        const std::string& text = pdf.pageTexts[static_cast<std::size_t>(page)];
        EXPECT_NE(text.find("Velkoobchod Šťastný s.r.o."), std::string::npos) << page;
        EXPECT_NE(text.find("Protokol"), std::string::npos) << page;
        EXPECT_NE(text.find("14.12.2026"), std::string::npos) << page;
        EXPECT_NE(text.find("Strana " + std::to_string(page + 1) + " z 3"), std::string::npos)
            << text;
    }
    EXPECT_NE(pdf.pageTexts[0].find("Řádek 1: Příliš žluťoučký kůň úpěl ďábelské ódy"),
              std::string::npos)
        << pdf.pageTexts[0];
    EXPECT_NE(pdf.pageTexts[2].find("Řádek 150: Příliš žluťoučký kůň úpěl ďábelské ódy"),
              std::string::npos);
    // Every line printed once, in order.
    std::string all;
    // The pages are joined so that the search below can run on across page breaks.
    for (const std::string& page : pdf.pageTexts) {
        all += page;
    }
    std::size_t position = 0;
    for (int line = 1; line <= 150; ++line) {
        // The colon keeps "Řádek 1:" from matching "Řádek 10:". Each search starts where the
        // previous line was found, so a line printed too early is missed and fails.
        const std::size_t found = all.find("Řádek " + std::to_string(line) + ":", position);
        ASSERT_NE(found, std::string::npos) << line;
        position = found;
    }
    EXPECT_TRUE(fixture.dialogs.texts(Kind::Message).empty());
}

TEST(ProtocolPdf, LongLinesWrapAndAnEmptyProtocolIsOnePage) {
    PrintFixture fixture;
    std::string longLine;
    // The 60 words come to 470 characters (10 of 7 and 50 of 8), far more than one printed line
    // holds. Finding slovo59 shows that the end was wrapped and not cut off.
    for (int i = 0; i < 60; ++i) {
        longLine += "slovo" + std::to_string(i) + " ";
    }
    testing::PdfText pdf = printToPdf(fixture, longLine);
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.pageTexts[0].find("slovo0"), std::string::npos);
    EXPECT_NE(pdf.pageTexts[0].find("slovo59"), std::string::npos);

    // A protocol without text must still give one page with its footer, not a file without pages.
    pdf = printToPdf(fixture, "");
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.pageTexts[0].find("Strana 1 z 1"), std::string::npos);
}

TEST(ProtocolPdf, AMalformedTemplateFallsBackToTheStandardOneWithAMessage) {
    PrintFixture fixture;
    // The format line is accepted but the page size A0 is not known, and the message must name
    // that reason. printToPdf still expects the job to be accepted, so the fallback has to print
    // and not just warn.
    testing::writeBytes(fixture.folder / "PrintFrm" / "ROZBITY.PTS",
                        "[SESTAVA]\r\nFormat=Velorin PTS 1\r\n[STRANKA]\r\nVelikost=A0\r\n");
    const testing::PdfText pdf =
        printToPdf(fixture, testing::LongCzechProtocol(3), QStringLiteral("ROZBITY"));
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.pageTexts[0].find("Řádek 3"), std::string::npos);
    const auto messages = fixture.dialogs.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].contains("ROZBITY.PTS nelze použít (neznámá velikost stránky A0)"))
        << messages[0].toStdString();
    EXPECT_TRUE(messages[0].endsWith("Použije se standardní formulář _PROTOKOL."));
}

TEST(ProtocolPdf, ACancelledFileChoiceKeepsTheDialogOpen) {
    PrintFixture fixture;
    bool stillOpen = false;
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        // No printers are supplied, so the PDF entry is the only one and already selected. No file
        // name is queued either, which stands for a cancelled choice.
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
        stillOpen = frm.isVisible();
    });
    MemTable data = MakeProtocolTable("x");
    RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fixture.dialogs.texts(Kind::SaveFile), std::vector<QString>{"Uložit do souboru PDF"});
}

TEST(ProtocolPdf, AnUnwritableFileIsReported) {
    PrintFixture fixture;
    // The folder "chybi" is never created, so the PDF file cannot be opened for writing.
    fixture.dialogs.saveFileAnswers.push_back(
        QString::fromStdString((fixture.folder / "chybi" / "x.pdf").string()));
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        QTest::mouseClick(dynamic_cast<TfrmTisk&>(dialog).btnTisk, Qt::LeftButton);
    });
    MemTable data = MakeProtocolTable("x");
    RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({}));
    const auto messages = fixture.dialogs.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_TRUE(messages[0].endsWith("x.pdf nelze zapsat.")) << messages[0].toStdString();
}

TEST(ProtocolPdf, PreviewRunsOnThePdfEntry) {
    PrintFixture fixture;
    QString previewCaption;
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        // The preview is a second modal dialog opened by the click below, which blocks until it
        // closes, so its action is queued first.
        fixture.dialogs.modalActions.push_back(
            [&](QDialog& preview) { previewCaption = preview.windowTitle(); });
        QTest::mouseClick(frm.btnNahled, Qt::LeftButton);
    });
    MemTable data = MakeProtocolTable(testing::LongCzechProtocol(100));
    // A preview alone ends the job as accepted; no file name is queued because nothing is saved.
    EXPECT_EQ(RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({})),
              QDialog::Accepted);
    EXPECT_EQ(previewCaption, "Náhled");
}

}  // namespace
}  // namespace velorin
