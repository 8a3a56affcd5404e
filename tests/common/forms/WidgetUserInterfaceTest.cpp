// The windowed UserInterface: headless code's boxes, protocol, working window
// and progress reach the right windows; the Reporter drives it as in a run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/ScriptedDialogs.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/TfrmWorking.h"
#include "common/forms/WidgetUserInterface.h"
#include "common/ui/Reporter.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;

TEST(WidgetUserInterface, BoxesGoThroughDialogsWithLineBreaks) {
    ScriptedDialogs dialogs;
    dialogs.yesNoAnswers = {true, false};
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);

    ui.showMessage("Soubor x neexistuje.\rZkontrolujte cestu.", MessageBoxType::Warning);
    EXPECT_TRUE(ui.askYesNo("Chcete zobrazit nápovědu?", MessageBoxType::Question));
    EXPECT_FALSE(ui.askYesNo("Znovu?", MessageBoxType::Question));

    ASSERT_EQ(dialogs.records.size(), 3u);
    EXPECT_EQ(dialogs.records[0].kind, Kind::Message);
    EXPECT_EQ(dialogs.records[0].text, QStringLiteral("Soubor x neexistuje.\nZkontrolujte cestu."));
    EXPECT_EQ(dialogs.records[0].type, MessageBoxType::Warning);
    EXPECT_EQ(dialogs.records[1].kind, Kind::YesNo);
}

TEST(WidgetUserInterface, ProtocolWindowShowsTheLogWithItsStatus) {
    QTemporaryDir dir;
    const QString logFile = dir.filePath(QStringLiteral("VlrCLog.txt"));
    ScriptedDialogs dialogs;
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    ui.setLogFile(logFile);

    QString status;
    QString log;
    bool countingDown = true;
    dialogs.modalActions.push_back([&](QDialog& d) {
        auto& frm = dynamic_cast<TfrmParamErrorZprava&>(d);
        status = frm.lblStatus->text();
        log = frm.memProtokol->toPlainText();
        countingDown = frm.timAutoClose->isActive();
        QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);
        QTest::mouseClick(frm.btnZavrit, Qt::LeftButton);
    });

    Reporter reporter(logFile.toStdString(), ui);
    reporter.setAutomaticMode(true);
    reporter.WriteLog("Agenda: Firma (01) Rok: 2024 (01)");
    reporter.ReportError("Nastala chyba při otevírání databáze X.DAT");

    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_EQ(status, QStringLiteral("Chyba: požadovaná operace nemohla být dokončena!"));
    EXPECT_EQ(log, QStringLiteral("Agenda: Firma (01) Rok: 2024 (01)\n"
                                  "Nastala chyba při otevírání databáze X.DAT\n"));
    EXPECT_FALSE(countingDown);  // an error without "/ERRORCLOSE" waits for the user
    EXPECT_EQ(dialogs.texts(Kind::OpenFile), std::vector<QString>{logFile});
    // Automatic mode: the protocol window, no box of its own.
    EXPECT_EQ(dialogs.texts(Kind::Message).size(), 1u);  // only the "Uložit protokol" note
}

TEST(WidgetUserInterface, ErrorCloseFlagReachesTheProtocolWindow) {
    ScriptedDialogs dialogs;
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    bool countingDown = false;
    dialogs.modalActions.push_back([&](QDialog& d) {
        countingDown = dynamic_cast<TfrmParamErrorZprava&>(d).timAutoClose->isActive();
    });
    ui.showProtocol("log", LogKind::Error, /*closeErrorsItself=*/true);
    EXPECT_TRUE(countingDown);
}

TEST(WidgetUserInterface, WorkingWindowAndProgress) {
    TfrmWorking working;
    WidgetUserInterface ui(nullptr, &working, nullptr);
    std::vector<std::tuple<std::string, int, int>> progress;
    ui.setProgress("ignored without a handler", 1, 2);
    ui.setProgress("", 0, 0);
    ui.setProgressHandler(
        [&](const std::string& s, int p, int m) { progress.emplace_back(s, p, m); });

    ui.showWorking(true, "Ověření přístupových práv\rčekejte prosím...", true);
    EXPECT_TRUE(working.isVisible());
    EXPECT_EQ(working.lblInfo->text(),
              QStringLiteral("Ověření přístupových práv\nčekejte prosím..."));
    EXPECT_TRUE(working.lblPrerusit->isVisible());
    ui.setProgress("Export zásob", 30, 100);
    ui.showWorking(false, "", false);
    EXPECT_FALSE(working.isVisible());

    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], std::make_tuple(std::string("Export zásob"), 30, 100));
}

}  // namespace
}  // namespace velorin
