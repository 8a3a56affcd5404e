// Without a display nobody can press a box's button: the real boxes write
// their text to standard error as one line and end as with their default
// answer, and modal windows (the protocol above all) end at once, so an
// unattended run never waits for a person who is not there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "common/forms/Dialogs.h"
#include "common/forms/HeadlessPlatform.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/WidgetUserInterface.h"

namespace velorin {
namespace {

class HeadlessDialogsTest : public ::testing::Test {
  protected:
    void SetUp() override { SetRunsWithoutDisplay(true); }
    void TearDown() override {
        SetRunsWithoutDisplay(false);
        watchdog.stop();
    }

    // Were a box to wait after all, this closes it and the test fails.
    void failIfAModalWindowOpens() {
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modalOpened = true;
                modal->close();
            }
        });
        watchdog.start(50);
    }

    QtDialogs dialogs;
    QTimer watchdog;
    bool modalOpened = false;
};

TEST_F(HeadlessDialogsTest, ABoxGoesToStandardErrorAsOneLine) {
    failIfAModalWindowOpens();
    ::testing::internal::CaptureStderr();
    dialogs.showMessage(nullptr,
                        QStringLiteral("Nelze přepsat logovací soubor /srv/money/VlrPLog.txt"),
                        MessageBoxType::Error);
    const bool yes = dialogs.askYesNo(
        nullptr,
        QStringLiteral("Chybějící parametr: ?MAIN=<Main>?MAIN\n\nChcete zobrazit nápovědu?"),
        MessageBoxType::Error);
    const std::string errors = ::testing::internal::GetCapturedStderr();
    EXPECT_FALSE(yes);
    const std::string program = QCoreApplication::applicationName().toStdString();
    EXPECT_EQ(errors, program + ": Nelze přepsat logovací soubor /srv/money/VlrPLog.txt\n" +
                          program +
                          ": Chybějící parametr: ?MAIN=<Main>?MAIN Chcete zobrazit nápovědu?\n");
    EXPECT_FALSE(modalOpened);
}

TEST_F(HeadlessDialogsTest, ModalWindowsAndFileDialogsEndAtOnce) {
    failIfAModalWindowOpens();
    QDialog dialog;
    EXPECT_EQ(dialogs.runModal(dialog), QDialog::Rejected);
    EXPECT_TRUE(dialogs
                    .getSaveFileName(nullptr, {QStringLiteral("Uložit do souboru"),
                                               QStringLiteral("*.txt"), QStringLiteral("txt")})
                    .isEmpty());
    EXPECT_FALSE(dialogs.openFile(QStringLiteral("/tmp/VlrPLog.txt")));

    // An error protocol that would wait for "Zavřít" (no "/ERRORCLOSE").
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    ui.showProtocol("CHYBA: neplatné heslo.", LogKind::Error, false);
    EXPECT_FALSE(modalOpened);
}

}  // namespace
}  // namespace velorin
