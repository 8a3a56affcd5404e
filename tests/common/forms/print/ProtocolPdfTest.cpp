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
    // The file answer and the modal action are both queued before RunPrintJob, because the job
    // opens its dialog modally and does not return until the script has dealt with it. The action
    // holds references to `formular` and `fixture`, so it has to run within this call.
    const auto pdf = fixture.folder / "protokol.pdf";
    fixture.dialogs.saveFileAnswers.push_back(QString::fromStdString(pdf.string()));
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        // An empty `formular` leaves the template to the setup. Otherwise the settings button is
        // clicked before the name is typed into edtFormular.
        if (!formular.isEmpty()) {
            QTest::mouseClick(frm.btnNastaveni, Qt::LeftButton);
            frm.edtFormular->setText(formular);
        }
        // The PDF entry comes last in the list, after the real printers. Counting from the end
        // finds it however many printers the services report; here there is one.
        frm.cbxTiskarna->setCurrentIndex(frm.cbxTiskarna->count() - 1);
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
        // Once the file is written the click has already closed the dialog, unlike the cancelled
        // file choice tested further down.
        EXPECT_FALSE(frm.isVisible());
    });
    MemTable data = MakeProtocolTable(text);
    // One made-up printer is passed so that the PDF entry has to be chosen among others.
    const int result =
        RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({"Kancelář HP"}));
    EXPECT_EQ(result, QDialog::Accepted);
    return testing::ReadPdf(pdf);
}

TEST(ProtocolPdf, LongProtocolPaginatesWithHeaderAndFooterOnEveryPage) {
    PrintFixture fixture;
    // 150 lines at about 70 a page fill two pages and leave about 10 lines for a third. The count
    // is asserted because the checks below index pageTexts[2].
    const testing::PdfText pdf = printToPdf(fixture, testing::LongCzechProtocol(150));
    // A4 portrait, 9 pt body: about 70 lines a page.
    ASSERT_EQ(pdf.pages, 3);
    // The index starts at 0 and the printed number at 1, so page 0 must carry "Strana 1 z 3" and
    // page 2 "Strana 3 z 3".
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
    // The pages are joined so that one forward search can run across the page breaks.
    for (const std::string& page : pdf.pageTexts) {
        all += page;
    }
    // The search resumes where the previous line was found, so a line printed ahead of its
    // predecessor is missed and fails the test. The colon in the needle ends the number: "Řádek
    // 1:" does not match "Řádek 10:".
    std::size_t position = 0;
    for (int line = 1; line <= 150; ++line) {
        const std::size_t found = all.find("Řádek " + std::to_string(line) + ":", position);
        ASSERT_NE(found, std::string::npos) << line;
        position = found;
    }
    EXPECT_TRUE(fixture.dialogs.texts(Kind::Message).empty());
}

TEST(ProtocolPdf, LongLinesWrapAndAnEmptyProtocolIsOnePage) {
    PrintFixture fixture;
    std::string longLine;
    // Sixty words without a line break make 470 characters: ten of 7 (slovo0 to slovo9 with the
    // blank) and fifty of 8. Finding both the first and the last word shows that the text was
    // wrapped and not cut at the margin.
    for (int i = 0; i < 60; ++i) {
        longLine += "slovo" + std::to_string(i) + " ";
    }
    testing::PdfText pdf = printToPdf(fixture, longLine);
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.pageTexts[0].find("slovo0"), std::string::npos);
    EXPECT_NE(pdf.pageTexts[0].find("slovo59"), std::string::npos);

    // The fixture can be used again because printToPdf queues a new file answer and a new action
    // on each call. An empty text still has to give a page with its footer.
    pdf = printToPdf(fixture, "");
    ASSERT_EQ(pdf.pages, 1);
    EXPECT_NE(pdf.pageTexts[0].find("Strana 1 z 1"), std::string::npos);
}

// The column where `needle` starts on the page's line that holds it, or npos.
std::size_t columnOf(const std::string& page, const std::string& needle) {
    // The result is a byte offset within the line. Two results compare as columns here because
    // only blanks come before the needles.
    std::size_t start = 0;
    while (start < page.size()) {
        // The last line may lack a newline. find then returns npos, which min turns into the page
        // size, and the step past `end` finishes the loop.
        const std::size_t end = std::min(page.find('\n', start), page.size());
        const std::string line = page.substr(start, end - start);
        if (const std::size_t at = line.find(needle); at != std::string::npos) {
            return at;
        }
        start = end + 1;
    }
    return std::string::npos;
}

// The blanks a line begins with print as they show in the free-text window;
// a wrapped line's continuation starts flush left.
TEST(ProtocolPdf, LeadingBlanksOfALineArePrinted) {
    PrintFixture fixture;
    std::string longLine = "b) ";
    for (int i = 0; i < 40; ++i) {
        longLine += "slovo" + std::to_string(i) + " ";
    }
    const testing::PdfText pdf =
        printToPdf(fixture, "a) první řádek\r\n\r\n   nebo...\r\n\r\n" + longLine);
    ASSERT_EQ(pdf.pages, 1);
    const std::string& page = pdf.pageTexts[0];
    // The column of an unindented line serves as the base, since pdftotext may put the page margin
    // in front of every line. The indent is measured against it and not against zero.
    const std::size_t flush = columnOf(page, "a) první");
    const std::size_t indented = columnOf(page, "nebo...");
    ASSERT_NE(flush, std::string::npos) << page;
    ASSERT_NE(indented, std::string::npos) << page;
    // pdftotext places text by its position: three blanks come out as three or four.
    EXPECT_GE(indented, flush + 3) << page;
    EXPECT_LE(indented, flush + 4) << page;
    // The long line wraps; each of its lines begins where the first does.
    int wrapped = 0;
    // The page is split as in columnOf, but here each line with a "slovo" is checked. The first of
    // them begins with "b) " and the others with a word, so the first non-blank character has to
    // stand in the flush column in both cases.
    for (std::size_t start = 0; start < page.size();) {
        const std::size_t end = std::min(page.find('\n', start), page.size());
        const std::string line = page.substr(start, end - start);
        if (line.find("slovo") != std::string::npos) {
            ++wrapped;
            EXPECT_EQ(line.find_first_not_of(' '), flush) << line;
        }
        start = end + 1;
    }
    // Without this check the loop above would also pass if the text came out on a single line,
    // with no continuation tested.
    EXPECT_GE(wrapped, 2) << page;
    EXPECT_NE(page.find("slovo39"), std::string::npos) << page;
}

TEST(ProtocolPdf, AMalformedTemplateFallsBackToTheStandardOneWithAMessage) {
    PrintFixture fixture;
    // The template has the expected format line but a page size the reader does not know, and the
    // message has to give that as the reason. The dialog gets the name without its extension,
    // while the message shows it with .PTS.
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
    // No file answer is queued, so the file dialog has nothing to return and counts as cancelled.
    // The visibility is read inside the action, while the modal dialog is still running.
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        QTest::mouseClick(frm.btnTisk, Qt::LeftButton);
        stillOpen = frm.isVisible();
    });
    MemTable data = MakeProtocolTable("x");
    // With no printers the action can press btnTisk straight away, without choosing the PDF entry
    // first.
    RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({}));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(fixture.dialogs.texts(Kind::SaveFile), std::vector<QString>{"Uložit do souboru PDF"});
}

TEST(ProtocolPdf, AnUnwritableFileIsReported) {
    PrintFixture fixture;
    // The folder "chybi" is never created, so the file cannot be opened for writing although the
    // choice itself succeeds.
    fixture.dialogs.saveFileAnswers.push_back(
        QString::fromStdString((fixture.folder / "chybi" / "x.pdf").string()));
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        QTest::mouseClick(dynamic_cast<TfrmTisk&>(dialog).btnTisk, Qt::LeftButton);
    });
    MemTable data = MakeProtocolTable("x");
    RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({}));
    const auto messages = fixture.dialogs.texts(Kind::Message);
    ASSERT_EQ(messages.size(), 1U);
    // The end of the message is compared because the path before the file name lies in a temporary
    // folder.
    EXPECT_TRUE(messages[0].endsWith("x.pdf nelze zapsat.")) << messages[0].toStdString();
}

TEST(ProtocolPdf, PreviewRunsOnThePdfEntry) {
    PrintFixture fixture;
    QString previewCaption;
    fixture.dialogs.modalActions.push_back([&](QDialog& dialog) {
        auto& frm = dynamic_cast<TfrmTisk&>(dialog);
        // The preview opens from within the print dialog's own action. Its action must therefore
        // be queued before btnNahled is clicked, as the click does not return until the preview is
        // closed.
        fixture.dialogs.modalActions.push_back(
            [&](QDialog& preview) { previewCaption = preview.windowTitle(); });
        QTest::mouseClick(frm.btnNahled, Qt::LeftButton);
    });
    MemTable data = MakeProtocolTable(testing::LongCzechProtocol(100));
    EXPECT_EQ(RunPrintJob(1, fixture.setup(), data, "Protokol", fixture.services({})),
              QDialog::Accepted);
    EXPECT_EQ(previewCaption, "Náhled");
}

}  // namespace
}  // namespace velorin
