// The windowed UserInterface: headless code's boxes, protocol, working window
// and progress reach the right windows; the Reporter drives it as in a run.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/TfrmWorking.h"
#include "common/forms/WidgetUserInterface.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

using Kind = ScriptedDialogs::Kind;

TEST(WidgetUserInterface, BoxesGoThroughDialogsWithLineBreaks) {
    ScriptedDialogs dialogs;
    // Answers are used up in order: the first question gets yes, the second no.
    dialogs.yesNoAnswers = {true, false};
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);

    ui.showMessage("Soubor x neexistuje.\rZkontrolujte cestu.", MessageBoxType::Warning);
    EXPECT_TRUE(ui.askYesNo("Chcete zobrazit nápovědu?", MessageBoxType::Question));
    EXPECT_FALSE(ui.askYesNo("Znovu?", MessageBoxType::Question));

    ASSERT_EQ(dialogs.records.size(), 3u);
    EXPECT_EQ(dialogs.records[0].kind, Kind::Message);
    // The carriage return in the headless text becomes a line feed, which Qt shows as a line
    // break.
    EXPECT_EQ(dialogs.records[0].text, QStringLiteral("Soubor x neexistuje.\nZkontrolujte cestu."));
    EXPECT_EQ(dialogs.records[0].type, MessageBoxType::Warning);
    EXPECT_EQ(dialogs.records[1].kind, Kind::YesNo);
}

TEST(WidgetUserInterface, ProtocolWindowShowsTheLogWithItsStatus) {
    testing::TempFolder dir;
    const QString logFile = QString::fromStdString(dir.file("VlrCLog.txt"));
    ScriptedDialogs dialogs;
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    ui.setLogFile(logFile);

    QString status;
    QString log;
    // Starts as true, so the false expected below also proves that the window was opened and
    // looked at.
    bool countingDown = true;
    // The state is copied before the clicks, because saving the protocol stops the countdown and
    // would hide whether it had been running.
    dialogs.modalActions.push_back([&](QDialog& d) {
        auto& frm = dynamic_cast<TfrmParamErrorZprava&>(d);
        status = frm.lblStatus->text();
        log = frm.memProtokol->toPlainText();
        countingDown = frm.timAutoClose->isActive();
        QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);
        // Ends the modal run; saving alone leaves the window open.
        QTest::mouseClick(frm.btnZavrit, Qt::LeftButton);
    });

    // The reporter writes to the same file whose name the interface was given, and ReportError in
    // automatic mode opens the protocol window, which runs the action above.
    Reporter reporter(logFile.toStdString(), ui);
    reporter.setAutomaticMode(true);
    reporter.WriteLog("Agenda: Firma (01) Rok: 2024 (01)");
    reporter.ReportError("Nastala chyba při otevírání databáze X.DAT");

    EXPECT_TRUE(reporter.errorFlag());
    EXPECT_EQ(status, QStringLiteral("Chyba: požadovaná operace nemohla být dokončena!"));
    // The reported error is added to the log before the window opens, so the user sees it after
    // the earlier line.
    EXPECT_EQ(log, QStringLiteral("Agenda: Firma (01) Rok: 2024 (01)\n"
                                  "Nastala chyba při otevírání databáze X.DAT\n"));
    EXPECT_FALSE(countingDown);  // an error without "/ERRORCLOSE" waits for the user
    EXPECT_EQ(dialogs.texts(Kind::OpenFile), std::vector<QString>{logFile});
    // Automatic mode: the protocol window, no box of its own.
    EXPECT_EQ(dialogs.texts(Kind::Message).size(), 1u);  // only the "Uložit protokol" note
}

// Records the owner each box was given.
class OwnerRecordingDialogs : public ScriptedDialogs {
  public:
    std::vector<QWidget*> owners;
    void showMessage(QWidget* parent, const QString& text, MessageBoxType type) override {
        owners.push_back(parent);
        // Passes the call on, so the boxes are still recorded and the scripted answers still used.
        ScriptedDialogs::showMessage(parent, text, type);
    }
    bool askYesNo(QWidget* parent, const QString& text, MessageBoxType type) override {
        owners.push_back(parent);
        return ScriptedDialogs::askYesNo(parent, text, type);
    }
};

TEST(WidgetUserInterface, BoxesOfAHiddenMainFormHaveNoOwnerSoTheyOpenCentred) {
    OwnerRecordingDialogs dialogs;
    QWidget mainForm;
    WidgetUserInterface ui(&mainForm, nullptr, &dialogs);
    // Starts as the main form, so the null expected at the end shows that the action ran and found
    // no parent.
    QWidget* protocolOwner = &mainForm;
    dialogs.modalActions.push_back([&](QDialog& d) { protocolOwner = d.parentWidget(); });

    // Start-up: the main form exists but is not shown yet.
    ui.showMessage("Nelze vytvořit adresář /x", MessageBoxType::Error);
    // No answer was queued, and the scripted dialogs then say no.
    EXPECT_FALSE(ui.askYesNo("Chcete zobrazit nápovědu?", MessageBoxType::Error));
    ui.showProtocol("log", LogKind::Error, false);
    // The owner is chosen at each call, not once in the constructor: the same interface now uses
    // the form as owner.
    mainForm.show();
    ui.showMessage("Soubor x neexistuje.", MessageBoxType::Warning);

    // Two boxes before the form was shown and one after; the protocol window is not in this list,
    // as it is checked by its parent.
    EXPECT_EQ(dialogs.owners, (std::vector<QWidget*>{nullptr, nullptr, &mainForm}));
    EXPECT_EQ(protocolOwner, nullptr);
}

TEST(WidgetUserInterface, SaveProtocolOpensTheLogNamedAfterTheWindowWasMade) {
    testing::TempFolder dir;
    const QString logFile = QString::fromStdString(dir.file("VlrPLog.txt"));
    ScriptedDialogs dialogs;
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    Reporter reporter("", ui);
    // A function instead of a fixed name: the reporter has no log file yet, so the name must be
    // asked for when the window needs it. It refers to the reporter, which has to live as long as
    // the function may be called.
    ui.setLogFileSource(
        [&reporter] { return QString::fromStdString(reporter.logFile().string()); });
    dialogs.modalActions.push_back([](QDialog& d) {
        auto& frm = dynamic_cast<TfrmParamErrorZprava&>(d);
        QTest::mouseClick(frm.btnUlozit, Qt::LeftButton);
        QTest::mouseClick(frm.btnZavrit, Qt::LeftButton);
    });

    // Start-up names the log part-way, then reports a failure in automatic mode.
    reporter.setLogFile(logFile.toStdString());
    reporter.setAutomaticMode(true);
    reporter.ReportError("Nelze vytvořit adresář /x");

    // A name copied when the source was set would be empty here.
    EXPECT_EQ(dialogs.texts(Kind::OpenFile), std::vector<QString>{logFile});
}

TEST(WidgetUserInterface, ErrorCloseFlagReachesTheProtocolWindow) {
    ScriptedDialogs dialogs;
    WidgetUserInterface ui(nullptr, nullptr, &dialogs);
    bool countingDown = false;
    dialogs.modalActions.push_back([&](QDialog& d) {
        countingDown = dynamic_cast<TfrmParamErrorZprava&>(d).timAutoClose->isActive();
    });
    // The log kind is an error, so only the last argument can make the countdown run.
    ui.showProtocol("log", LogKind::Error, /*closeErrorsItself=*/true);
    EXPECT_TRUE(countingDown);
}

TEST(WidgetUserInterface, WorkingWindowAndProgress) {
    TfrmWorking working;
    WidgetUserInterface ui(nullptr, &working, nullptr);
    std::vector<std::tuple<std::string, int, int>> progress;
    // Without a handler, progress is dropped: these two calls must neither fail nor be delivered
    // later, which the count of one below confirms.
    ui.setProgress("ignored without a handler", 1, 2);
    ui.setProgress("", 0, 0);
    ui.setProgressHandler(
        [&](const std::string& s, int p, int m) { progress.emplace_back(s, p, m); });

    ui.showWorking(true, "Ověření přístupových práv\rčekejte prosím...", true);
    EXPECT_TRUE(working.isVisible());
    EXPECT_EQ(working.lblInfo->text(),
              QStringLiteral("Ověření přístupových práv\nčekejte prosím..."));
    // The last argument of showWorking decides whether this label is shown; it can only be checked
    // while the window itself is visible.
    EXPECT_TRUE(working.lblPrerusit->isVisible());
    ui.setProgress("Export zásob", 30, 100);
    ui.showWorking(false, "", false);
    EXPECT_FALSE(working.isVisible());

    // Showing and hiding the working window reports no progress of its own, so the single entry
    // comes from the call between them.
    ASSERT_EQ(progress.size(), 1u);
    EXPECT_EQ(progress[0], std::make_tuple(std::string("Export zásob"), 30, 100));
}

}  // namespace
}  // namespace velorin
