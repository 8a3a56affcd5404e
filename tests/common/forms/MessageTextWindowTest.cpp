// The message text window: "OK" takes the edited text, anything else keeps
// the previous one.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmTextZprava.h"
#include "support/ScriptedDialogs.h"

namespace velorin {
namespace {

TEST(MessageTextWindow, OkTakesTheEditedText) {
    ScriptedDialogs dialogs;
    QString shown;
    bool focused = false;
    // Runs while EditMessageText waits for its dialog. What the window shows is copied out here,
    // because the window is not available after the call.
    dialogs.modalActions.push_back([&](QDialog& d) {
        auto& frm = dynamic_cast<TfrmTextZprava&>(d);
        shown = frm.memTextZprava->toPlainText();
        focused = frm.focusWidget() == frm.memTextZprava;
        // New text goes in at the caret, so it is moved behind the existing message first; the
        // Return key then starts a third line.
        frm.memTextZprava->moveCursor(QTextCursor::End);
        QTest::keyClick(frm.memTextZprava, Qt::Key_Return);
        // The helper is needed for "í", which QTest::keyClicks cannot send.
        test::typeText(frm.memTextZprava, QStringLiteral("Díky, Petr"));
        QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    });
    std::string text = "Pošlete zboží\r\nco nejdříve";
    EXPECT_TRUE(EditMessageText(text, nullptr, &dialogs));
    EXPECT_EQ(shown, QStringLiteral("Pošlete zboží\nco nejdříve"));
    EXPECT_TRUE(focused);
    // The caller's text uses CR LF, while the edit box works with bare line feeds. On the way back
    // every break is CR LF again, both the one that was there and the one typed in the window.
    EXPECT_EQ(text, "Pošlete zboží\r\nco nejdříve\r\nDíky, Petr");
    EXPECT_EQ(dialogs.texts(ScriptedDialogs::Kind::Modal), std::vector<QString>{"Text zprávy"});
}

TEST(MessageTextWindow, CancelKeepsTheOldTextEvenAfterEdits) {
    // Button, Escape key and close box must all count as cancelling.
    const std::function<void(TfrmTextZprava&)> endings[] = {
        [](TfrmTextZprava& frm) { QTest::mouseClick(frm.btnStorno, Qt::LeftButton); },
        [](TfrmTextZprava& frm) { QTest::keyClick(&frm, Qt::Key_Escape); },
        [](TfrmTextZprava& frm) { frm.close(); },
    };
    for (const auto& ending : endings) {
        ScriptedDialogs dialogs;
        dialogs.modalActions.push_back([&](QDialog& d) {
            auto& frm = dynamic_cast<TfrmTextZprava&>(d);
            // With everything selected, the first typed letter replaces the old text.
            frm.memTextZprava->selectAll();
            test::typeText(frm.memTextZprava, QStringLiteral("úplně jiný text"));
            // Makes sure the edit really took place; an unchanged result would otherwise prove
            // nothing about cancelling.
            ASSERT_EQ(frm.memTextZprava->toPlainText(), QStringLiteral("úplně jiný text"));
            ending(frm);
        });
        std::string text = "původní vzkaz";
        EXPECT_FALSE(EditMessageText(text, nullptr, &dialogs));
        // The string is passed by reference, so the caller's copy is checked as well as the
        // returned answer.
        EXPECT_EQ(text, "původní vzkaz");
    }
}

TEST(MessageTextWindow, CaptionsAndFixedText) {
    // Built directly, without a modal run, since only the fixed texts and the default button are
    // of interest.
    TfrmTextZprava frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Text zprávy"));
    EXPECT_EQ(frm.btnOK->text(), QStringLiteral("OK"));
    EXPECT_TRUE(frm.btnOK->isDefault());
    EXPECT_EQ(frm.btnStorno->text(), QStringLiteral("Storno"));
    EXPECT_EQ(frm.lblInfo->text(),
              QStringLiteral("Zde máte možnost napsat libovolný text (vzkaz) - tento text bude "
                             "zobrazen na skladové centrále při načtení přenosového souboru."));
}

}  // namespace
}  // namespace velorin
