// The protocol window: status kinds, the self-closing countdown and the
// buttons that stop it.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTimer>

#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "support/ScriptedDialogs.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;

// Gives each test its own window, wired to scripted dialogs so that boxes and opened files are
// recorded in dialogs.records.
class ProtocolWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        frm = std::make_unique<TfrmParamErrorZprava>(nullptr, &dialogs);
        // Set explicitly, so the tests that count from 20 do not depend on a value of
        // VELORIN_AUTOCLOSE_SECONDS in the environment they run in.
        frm->setCountdownStart(TfrmParamErrorZprava::kCountdownSeconds);
        frm->setLogFile(QStringLiteral("/money/VlrCLog.txt"));
    }
    // Text, kind and flag are set before the window is shown, because together they decide whether
    // the countdown runs once it is on screen.
    void show(LogKind kind, bool closeErrors = false) {
        frm->setProtocol(QStringLiteral("Agenda: Firma\nDatum a čas: 1.2.2024 10:00:00 hod"), kind);
        frm->setCloseErrorWindows(closeErrors);
        frm->show();
    }
    // Calls the timer's handler directly, one call standing for one second, so no test waits for
    // the real 1000 ms interval.
    void tick(int times) {
        for (int i = 0; i < times; ++i) {
            frm->timAutoCloseTimer();
        }
    }

    // Declared before frm, which is given its address: members are destroyed in reverse order, so
    // the window goes first and its pointer stays valid throughout.
    ScriptedDialogs dialogs;
    std::unique_ptr<TfrmParamErrorZprava> frm;
};

TEST_F(ProtocolWindowTest, StatusKindsShowOnePictureTextAndColour) {
    struct Case {
        LogKind kind;
        // A pointer to member, so a row can name its picture without a window at hand; the loop
        // applies it to *frm.
        QLabel* TfrmParamErrorZprava::*picture;
        const char* text;
        QColor colour;
    };
    const Case cases[] = {
        {LogKind::Error, &TfrmParamErrorZprava::imgChyba,
         "Chyba: požadovaná operace nemohla být dokončena!", QColor(255, 0, 0)},
        {LogKind::Information, &TfrmParamErrorZprava::imgInfo, "Informace", QColor(0, 0, 128)},
        {LogKind::Success, &TfrmParamErrorZprava::imgOK, "Status: OK", QColor(0, 128, 0)},
    };
    // Child widgets report isVisible() as false while their window is hidden, so the picture
    // checks need the window on screen.
    frm->show();
    for (const Case& c : cases) {
        frm->setStatus(c.kind);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(frm->lblStatus->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(frm->lblStatus->palette().color(QPalette::WindowText), c.colour);
        // Goes through all three pictures, so one left over from the previous status fails as well
        // as one that is missing.
        for (QLabel* picture : {frm->imgChyba, frm->imgInfo, frm->imgOK}) {
            EXPECT_EQ(picture->isVisible(), picture == (*frm).*c.picture);
        }
        EXPECT_EQ(frm->errorMark(), c.kind == LogKind::Error);
    }
}

TEST_F(ProtocolWindowTest, ShowsTheWholeLogReadOnly) {
    show(LogKind::Information);
    EXPECT_EQ(frm->windowTitle(), QStringLiteral("Velorin"));
    EXPECT_EQ(frm->memProtokol->toPlainText(),
              QStringLiteral("Agenda: Firma\nDatum a čas: 1.2.2024 10:00:00 hod"));
    EXPECT_TRUE(frm->memProtokol->isReadOnly());
    EXPECT_TRUE(frm->btnZavrit->isDefault());
    // The countdown already runs for this kind, but the caption carries no seconds until the first
    // tick.
    EXPECT_EQ(frm->btnZavrit->text(), QStringLiteral("Zavřít"));
}

// A long entry wraps inside the window: its end is on screen, nothing runs
// off to the right.
TEST_F(ProtocolWindowTest, LongLinesWrapInsteadOfBeingCut) {
    QString entry = QStringLiteral("CHYBA: ");
    // Adds slovo0 to slovo39, which with the texts around them makes a line of about 350
    // characters, meant to be wider than the window.
    for (int i = 0; i < 40; ++i) {
        entry += QStringLiteral("slovo%1 ").arg(i);
    }
    entry += QStringLiteral("zkontrolujte parametrické spuštění");
    frm->setProtocol(QStringLiteral("Agenda: Firma\n") + entry, LogKind::Error);
    frm->show();
    // Lets pending layout and resize events run before anything is measured.
    QCoreApplication::processEvents();
    QPlainTextEdit* memo = frm->memProtokol;
    EXPECT_EQ(memo->horizontalScrollBar()->maximum(), 0);
    // Blocks count from zero, so 1 is the long entry after "Agenda: Firma".
    const QTextBlock block = memo->document()->findBlockByNumber(1);
    ASSERT_TRUE(block.isValid());
    ASSERT_NE(block.layout(), nullptr);
    EXPECT_GT(block.layout()->lineCount(), 1);
    // The last words are inside the visible width.
    QTextCursor end(block);
    // cursorRect() answers in viewport coordinates, which is why its right edge can be held
    // against the viewport's width.
    end.movePosition(QTextCursor::EndOfBlock);
    EXPECT_LE(memo->cursorRect(end).right(), memo->viewport()->width());
}

TEST_F(ProtocolWindowTest, CountsDownTwentySecondsThenCloses) {
    show(LogKind::Success);
    ASSERT_TRUE(frm->timAutoClose->isActive());
    EXPECT_EQ(frm->timAutoClose->interval(), 1000);
    EXPECT_EQ(frm->countdown(), 20);

    tick(1);
    EXPECT_EQ(frm->btnZavrit->text(), QStringLiteral("Zavřít (19 s)"));
    // 20 - 1 - 18 = 1: the window must still be open at one second and close on the twentieth
    // tick, not the nineteenth.
    tick(18);
    EXPECT_EQ(frm->btnZavrit->text(), QStringLiteral("Zavřít (1 s)"));
    EXPECT_TRUE(frm->isVisible());

    tick(1);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->result(), QDialog::Rejected);
    EXPECT_FALSE(frm->timAutoClose->isActive());
}

TEST_F(ProtocolWindowTest, ErrorWindowCountsDownOnlyWithCloseErrorsFlag) {
    show(LogKind::Error, /*closeErrors=*/false);
    EXPECT_FALSE(frm->timAutoClose->isActive());
    // Closed so that the second half is a new showing of the same window, this time with the flag
    // set.
    frm->close();

    show(LogKind::Error, /*closeErrors=*/true);
    EXPECT_TRUE(frm->timAutoClose->isActive());
    tick(20);
    EXPECT_FALSE(frm->isVisible());
}

TEST_F(ProtocolWindowTest, NezaviratStopsTheCountdownForGood) {
    show(LogKind::Information);
    tick(3);
    QTest::mouseClick(frm->btnNezavirat, Qt::LeftButton);
    EXPECT_FALSE(frm->timAutoClose->isActive());
    EXPECT_EQ(frm->btnZavrit->text(), QStringLiteral("Zavřít"));
    EXPECT_FALSE(frm->btnNezavirat->isEnabled());
    // Gives the event loop one turn, so a close that was merely queued would show up in the next
    // check.
    QTest::qWait(0);
    EXPECT_TRUE(frm->isVisible());
    EXPECT_TRUE(dialogs.records.empty());
}

TEST_F(ProtocolWindowTest, UlozitProtokolStopsCountdownExplainsAndOpensTheLog) {
    show(LogKind::Success);
    tick(5);
    QTest::mouseClick(frm->btnUlozit, Qt::LeftButton);
    EXPECT_FALSE(frm->timAutoClose->isActive());
    EXPECT_FALSE(frm->btnNezavirat->isEnabled());
    EXPECT_EQ(frm->btnZavrit->text(), QStringLiteral("Zavřít"));
    EXPECT_TRUE(frm->isVisible());
    // Asserted before the records are indexed. Their order matters too: the explanation comes
    // first and the log opens after it.
    ASSERT_EQ(dialogs.records.size(), 2u);
    EXPECT_EQ(dialogs.records[0].kind, Kind::Message);
    EXPECT_EQ(dialogs.records[0].type, MessageBoxType::Information);
    EXPECT_EQ(dialogs.records[0].text,
              QStringLiteral("Protokol bude zobrazen v programu \"Poznámkový blok\" - chcete-li "
                             "ho uložit, zvolte z nabídky Soubor/Uložit jako..."));
    EXPECT_EQ(dialogs.records[1].kind, Kind::OpenFile);
    // The path handed to setLogFile in SetUp, recorded by the scripted dialogs instead of being
    // opened.
    EXPECT_EQ(dialogs.records[1].text, QStringLiteral("/money/VlrCLog.txt"));
}

TEST_F(ProtocolWindowTest, ZavritClosesWithCancel) {
    show(LogKind::Error);
    QTest::mouseClick(frm->btnZavrit, Qt::LeftButton);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_EQ(frm->result(), QDialog::Rejected);
}

// Stopping the countdown holds for one showing: after closing, the next one starts at 20 again
// with the stop button enabled.
TEST_F(ProtocolWindowTest, EachShowingStartsAFreshCountdown) {
    show(LogKind::Information);
    QTest::mouseClick(frm->btnNezavirat, Qt::LeftButton);
    frm->close();
    show(LogKind::Information);
    EXPECT_TRUE(frm->timAutoClose->isActive());
    EXPECT_TRUE(frm->btnNezavirat->isEnabled());
    EXPECT_EQ(frm->countdown(), 20);
}

TEST(ProtocolWindowEnvironment, AutoCloseSecondsComeFromTheEnvironment) {
    const QByteArray saved = qgetenv("VELORIN_AUTOCLOSE_SECONDS");
    // qgetenv gives an empty array both for an unset variable and for an empty one, so this flag
    // is needed to put the right state back.
    const bool had = qEnvironmentVariableIsSet("VELORIN_AUTOCLOSE_SECONDS");
    struct Case {
        const char* value;  // nullptr: unset
        int seconds;
    };
    // Zero is a valid value and is kept; negative, non-numeric and empty values fall back to 20,
    // the same as an unset variable.
    const Case cases[] = {{nullptr, 20}, {"5", 5}, {"0", 0}, {"-1", 20}, {"abc", 20}, {"", 20}};
    for (const Case& c : cases) {
        if (c.value == nullptr) {
            qunsetenv("VELORIN_AUTOCLOSE_SECONDS");
        } else {
            qputenv("VELORIN_AUTOCLOSE_SECONDS", c.value);
        }
        // EXPECT rather than ASSERT, so a failing row still reaches the code below that restores
        // the variable for the rest of the test program.
        EXPECT_EQ(TfrmParamErrorZprava::countdownStartFromEnvironment(), c.seconds)
            << (c.value != nullptr ? c.value : "(unset)");
    }
    if (had) {
        qputenv("VELORIN_AUTOCLOSE_SECONDS", saved);
    } else {
        qunsetenv("VELORIN_AUTOCLOSE_SECONDS");
    }
}

// A real modal run with a zero countdown returns by itself; an error
// window without the flag would not, so it is closed by hand after one turn.
TEST(ProtocolWindowModal, ZeroCountdownClosesAtTheFirstTurnOfTheEventLoop) {
    TfrmParamErrorZprava frm;
    frm.setCountdownStart(0);
    frm.setProtocol(QStringLiteral("log"), LogKind::Success);
    bool closedByHand = false;
    // A way out after two seconds, so a window that fails to close itself fails the test instead
    // of blocking it in exec().
    QTimer::singleShot(2000, &frm, [&] {
        closedByHand = true;
        frm.reject();
    });
    EXPECT_EQ(frm.exec(), QDialog::Rejected);
    // The decisive check: closing by hand also ends in Rejected, so the result above cannot tell
    // the two apart.
    EXPECT_FALSE(closedByHand);
}

TEST(ProtocolWindowModal, ZeroCountdownLeavesAnErrorWindowOpen) {
    TfrmParamErrorZprava frm;
    frm.setCountdownStart(0);
    frm.setProtocol(QStringLiteral("log"), LogKind::Error);
    bool stillOpen = false;
    // If the window closed by itself, exec() would return before these 50 ms were up and stillOpen
    // would keep its false.
    QTimer::singleShot(50, &frm, [&] {
        stillOpen = frm.isVisible();
        frm.reject();
    });
    frm.exec();
    EXPECT_TRUE(stillOpen);
}

}  // namespace
}  // namespace velorin
