// The free-text window: captions of the two variants, saving the text as a
// windows-1250 file, handing the text to printing.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmFreeText.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;

// Opened without text mode, so CR LF pairs and the windows-1250 bytes arrive unchanged. A failed
// open is a non-fatal EXPECT, since ASSERT cannot be used in a function that returns a value.
QByteArray readAll(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

TEST(FreeTextWindow, VariantsDifferInCloseCaptionAndPrinting) {
    TfrmFreeText central(TfrmFreeText::Variant::Central);
    TfrmFreeText shop(TfrmFreeText::Variant::Shop);
    // Both windows are shown before the checks, because isVisible is false for any button of a
    // window that is not shown: the central check would fail and the shop check would prove
    // nothing.
    central.show();
    shop.show();
    EXPECT_EQ(central.windowTitle(), QStringLiteral("Informace"));
    EXPECT_EQ(central.btnZavrit->text(), QStringLiteral("Pokračovat"));
    EXPECT_EQ(shop.btnZavrit->text(), QStringLiteral("Zavřít"));
    EXPECT_EQ(central.btnUlozit->text(), QStringLiteral("Uložit"));
    EXPECT_EQ(central.btnVytisknout->text(), QStringLiteral("Vytisknout"));
    EXPECT_TRUE(central.btnVytisknout->isVisible());
    EXPECT_FALSE(shop.btnVytisknout->isVisible());
    EXPECT_TRUE(central.reProtokol->isReadOnly());

    QTest::mouseClick(shop.btnZavrit, Qt::LeftButton);
    EXPECT_FALSE(shop.isVisible());
    EXPECT_EQ(shop.result(), QDialog::Rejected);
}

TEST(FreeTextWindow, SavesTheLinesAsWindows1250WithCrLf) {
    testing::TempFolder dir;
    ScriptedDialogs dialogs;
    const QString file = QString::fromStdString(dir.file("info.txt"));
    // The answer has to be queued before the click, which asks for the file name at once.
    dialogs.saveFileAnswers.push_back(file);

    TfrmFreeText frm(TfrmFreeText::Variant::Central, nullptr, &dialogs);
    // Clear must remove this line; otherwise it would head the saved file.
    frm.AddLine("stale line");
    frm.Clear();
    frm.AddLine("Žluťoučký kůň <b>");
    frm.AddLine("");
    // A carriage return inside one added line starts a new line, so the three calls after Clear
    // give four lines in the file.
    frm.AddLine("druhý\rtřetí");
    frm.show();
    QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);

    ASSERT_EQ(dialogs.texts(Kind::SaveFile), std::vector<QString>{"Uložit do souboru"});
    // Every line ends in CR LF, the empty one and the last one too, and "<b>" is saved as plain
    // text. The literal is broken after "\xF8" because the following "e" is a hexadecimal digit
    // and would be read as part of the escape.
    EXPECT_EQ(readAll(file), QByteArray("\x8Elu\x9Do\x75\xE8k\xFD k\xF9\xF2 <b>\r\n"
                                        "\r\n"
                                        "druh\xFD\r\n"
                                        "t\xF8"
                                        "et\xED\r\n"));
    // Saving does not close the window.
    EXPECT_TRUE(frm.isVisible());
}

TEST(FreeTextWindow, CancelledSaveWritesNothing) {
    ScriptedDialogs dialogs;  // no answer queued: the dialog is cancelled
    TfrmFreeText frm(TfrmFreeText::Variant::Shop, nullptr, &dialogs);
    frm.AddLine("text");
    frm.show();
    QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);
    EXPECT_EQ(dialogs.texts(Kind::SaveFile).size(), 1u);
    // Cancelling is not an error, so no box appears.
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
}

TEST(FreeTextWindow, UnwritableFileIsReported) {
    ScriptedDialogs dialogs;
    // The folder does not exist, so opening the file for writing fails even though a name was
    // chosen.
    dialogs.saveFileAnswers.push_back(QStringLiteral("/nonexistent-folder/x.txt"));
    TfrmFreeText frm(TfrmFreeText::Variant::Central, nullptr, &dialogs);
    frm.show();
    QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);
    ASSERT_EQ(dialogs.texts(Kind::Message).size(), 1u);
    // The error box is the latest record; the save dialog was recorded before it.
    EXPECT_EQ(dialogs.records.back().type, MessageBoxType::Error);
}

TEST(FreeTextWindow, PrintHandsOverTheWholeText) {
    TfrmFreeText frm(TfrmFreeText::Variant::Central);
    QString printed;
    // The handler stands in for a printer and keeps what it is given.
    frm.setPrintHandler([&printed](const QString& text) { printed = text; });
    frm.AddLine("Řádek 1");
    frm.AddLine("Řádek 2");
    frm.show();
    QTest::mouseClick(frm.btnVytisknout, Qt::LeftButton);
    // The lines are joined with a bare line feed and there is none after the last, unlike in the
    // saved file.
    EXPECT_EQ(printed, QStringLiteral("Řádek 1\nŘádek 2"));
}

TEST(FreeTextWindow, OnShowCaretAtStartWithoutSelection) {
    TfrmFreeText frm(TfrmFreeText::Variant::Central);
    frm.AddLine("první");
    frm.AddLine("druhá");
    // Leaves everything selected and the caret at the end, so the checks below hold only if
    // showing the window resets both.
    frm.reProtokol->selectAll();
    frm.show();
    EXPECT_EQ(frm.reProtokol->textCursor().position(), 0);
    EXPECT_FALSE(frm.reProtokol->textCursor().hasSelection());
}

}  // namespace
}  // namespace velorin
