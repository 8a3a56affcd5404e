// The confirmation dialog: only a typed "ANO" (any case) confirms; anything
// else keeps the dialog open with an error box; the close box cancels.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmDotazDlg.h"
#include "support/ScriptedDialogs.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;
const QString kNeedsText = QStringLiteral("Chcete-li pokračovat, musíte napsat potvrzující text.");

TEST(ConfirmDialog, TypedWordDecides) {
    struct Case {
        const char* typed;
        bool confirms;
    };
    // The comparison ignores case but neither trims nor drops accents, so "ano " and "áno" are
    // refused.
    const Case cases[] = {{"ano", true}, {"Ano", true},   {"ANO", true}, {"", false},
                          {"ne", false}, {"ano ", false}, {"áno", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        TfrmDotazDlg dlg(nullptr, &dialogs);
        // Shown without a modal loop, so the test keeps control and can look at the dialog after
        // the click.
        dlg.show();
        // QTest::keyClicks cannot send "á", hence the helper.
        test::typeText(dlg.edtPotvrdText, QString::fromUtf8(c.typed));
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);
        if (c.confirms) {
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_EQ(dlg.result(), QDialog::Accepted);
            EXPECT_TRUE(dialogs.records.empty());
        } else {
            EXPECT_TRUE(dlg.isVisible());
            // Stops the test if the box is missing, because the next line indexes the first
            // record.
            ASSERT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{kNeedsText});
            EXPECT_EQ(dialogs.records[0].type, MessageBoxType::Error);
        }
    }
}

TEST(ConfirmDialog, WrongWordThenAnoConfirms) {
    ScriptedDialogs dialogs;
    // The queued action plays the user while Confirm waits for its modal dialog. The cast to a
    // reference throws if a different dialog was opened, so a wrong window cannot pass unnoticed.
    dialogs.modalActions.push_back([](QDialog& d) {
        auto& dlg = dynamic_cast<TfrmDotazDlg&>(d);
        QTest::mouseClick(dlg.btnOK, Qt::LeftButton);  // empty: refused, stays open
        QTest::keyClicks(dlg.edtPotvrdText, QStringLiteral("ano"));
        QTest::keyClick(dlg.edtPotvrdText, Qt::Key_Return);  // OK is the default button
    });
    EXPECT_TRUE(
        Confirm("Opravdu chcete smazat prodejnu?\rOperaci nelze vrátit.", nullptr, &dialogs));
    // Exactly one error box: it comes from the empty first try, and the accepted second try adds
    // none.
    EXPECT_EQ(dialogs.texts(Kind::Message), std::vector<QString>{kNeedsText});
    EXPECT_EQ(dialogs.texts(Kind::Modal), std::vector<QString>{"Dotaz"});
}

TEST(ConfirmDialog, MessageIsShownWithLineBreaks) {
    ScriptedDialogs dialogs;
    QString shown;
    // The label is read inside the action because the dialog belongs to Confirm and is out of
    // reach once that returns. The answer does not matter here.
    dialogs.modalActions.push_back(
        [&shown](QDialog& d) { shown = dynamic_cast<TfrmDotazDlg&>(d).lblMsg->text(); });
    Confirm("první\rdruhá", nullptr, &dialogs);
    EXPECT_EQ(shown, QStringLiteral("první\ndruhá"));
}

TEST(ConfirmDialog, StornoEscapeAndCloseBoxDoNotConfirm) {
    // Three ways to leave the dialog without the OK button.
    const std::function<void(TfrmDotazDlg&)> endings[] = {
        [](TfrmDotazDlg& dlg) { QTest::mouseClick(dlg.btnStorno, Qt::LeftButton); },
        [](TfrmDotazDlg& dlg) { QTest::keyClick(&dlg, Qt::Key_Escape); },
        [](TfrmDotazDlg& dlg) { dlg.close(); },
    };
    for (const auto& ending : endings) {
        ScriptedDialogs dialogs;
        bool closed = false;
        dialogs.modalActions.push_back([&](QDialog& d) {
            auto& dlg = dynamic_cast<TfrmDotazDlg&>(d);
            // The right word is typed first, so a false answer can only come from the way the
            // dialog was left, not from a missing text.
            QTest::keyClicks(dlg.edtPotvrdText, QStringLiteral("ANO"));
            ending(dlg);
            // Taken straight after the ending, which shows that the ending itself closed the
            // dialog and not the return from Confirm.
            closed = !dlg.isVisible();
        });
        EXPECT_FALSE(Confirm("Smazat?", nullptr, &dialogs));
        EXPECT_TRUE(closed);
        EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
    }
}

// The real modal run (QDialog::exec) behind Confirm with the real dialogs.
TEST(ConfirmDialog, RealModalRun) {
    // Must be queued before Confirm, which blocks in its own event loop; the zero timer fires once
    // that loop runs and finds the dialog as the active modal widget. Set up afterwards, it would
    // not be reached and the test would hang.
    QTimer::singleShot(0, [] {
        auto* dlg = qobject_cast<TfrmDotazDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        QTest::keyClicks(dlg->edtPotvrdText, QStringLiteral("Ano"));
        QTest::mouseClick(dlg->btnOK, Qt::LeftButton);
    });
    EXPECT_TRUE(Confirm("Pokračovat?"));
}

}  // namespace
}  // namespace velorin
