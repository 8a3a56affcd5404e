// The working window: text with line breaks, the "[Přerušit]" link and the
// installer style.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmWorking.h"
#include "common/ui/Reporter.h"

namespace velorin {
namespace {

TEST(WorkingWindow, ShowsTextWithLineBreaksModelessAndHides) {
    TfrmWorking frm;
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Pracuji..."));
    EXPECT_EQ(frm.size(), QSize(346, 46));
    EXPECT_TRUE(frm.windowFlags() & Qt::FramelessWindowHint);

    // The text arrives with a carriage return and the label must hold a line feed instead. The
    // last argument switches the interrupt link, here off.
    frm.ShowWorking(true, "Načtení konfigurace\rčekejte prosím...", false);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_FALSE(frm.isModal());
    EXPECT_EQ(frm.lblInfo->text(), QStringLiteral("Načtení konfigurace\nčekejte prosím..."));
    EXPECT_TRUE(frm.lblInfo->wordWrap());
    EXPECT_FALSE(frm.lblPrerusit->isVisible());

    frm.ShowWorking(false, "", false);
    EXPECT_FALSE(frm.isVisible());
}

TEST(WorkingWindow, InterruptLinkFollowsTheSwitchAndSetsTheAbortFlag) {
    // Reporter needs a UserInterface. This one swallows every call and answers no, so the abort
    // flag can be tested without other windows.
    struct SilentUi : UserInterface {
        void showMessage(const std::string&, MessageBoxType) override {}
        bool askYesNo(const std::string&, MessageBoxType) override { return false; }
        void showProtocol(const std::string&, LogKind, bool) override {}
        void showWorking(bool, const std::string&, bool) override {}
        void setProgress(const std::string&, int, int) override {}
        void processEvents() override {}
    } ui;
    Reporter reporter("unused.log", ui);

    TfrmWorking frm;
    // The form only emits the signal; this connection is what turns it into the flag. The reporter
    // is declared before the form, so it is destroyed after it and the captured reference stays
    // valid while the form lives.
    QObject::connect(&frm, &TfrmWorking::interruptRequested,
                     [&reporter] { reporter.setAbortFlag(true); });

    frm.ShowWorking(true, "Export zásob", true);
    ASSERT_TRUE(frm.lblPrerusit->isVisible());
    EXPECT_EQ(frm.lblPrerusit->text(), QStringLiteral("[Přerušit]"));
    EXPECT_EQ(frm.lblPrerusit->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(frm.lblPrerusit, Qt::LeftButton);
    EXPECT_TRUE(reporter.abortFlag());

    // The same form is shown again without hiding it first, so the link must be switched off on
    // each call and not left over from the previous step.
    frm.ShowWorking(true, "Další krok", false);
    EXPECT_FALSE(frm.lblPrerusit->isVisible());
}

TEST(LinkLabel, UnderlinedOnlyWhileTheMouseIsOver) {
    LinkLabel label(QStringLiteral("[Přerušit]"));
    label.show();
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    // sendEvent delivers synchronously, so the font can be checked at once without running the
    // event loop.
    QApplication::sendEvent(&label, &enter);
    EXPECT_TRUE(label.font().underline());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&label, &leave);
    EXPECT_FALSE(label.font().underline());
}

TEST(WorkingWindow, InstallerStyleHasABorderAndNoInterruptLink) {
    TfrmWorking frm(TfrmWorking::Style::Installer);
    EXPECT_EQ(frm.lblPrerusit, nullptr);
    EXPECT_FALSE(frm.windowFlags() & Qt::FramelessWindowHint);
    // Interruption is asked for although this style has no link label, so ShowWorking has to cope
    // with the null lblPrerusit.
    frm.ShowWorking(true, "Hledám instalaci Money\rčekejte prosím...", true);
    EXPECT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.bevel->geometry(), frm.rect());
}

}  // namespace
}  // namespace velorin
