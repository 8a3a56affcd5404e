// The shop launcher's windows offscreen: the menu, the password dialog and
// the agenda dialog with "klepněte zde", clicked as a user would.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "LauncherFixture.h"
#include "common/forms/LinkLabel.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TabOrder.h"
#include "common/ini/IniFile.h"
#include "launcher/ShopMarking.h"
#include "launcher/forms/LauncherProgram.h"
#include "launcher/forms/TfrmGetAgenda.h"
#include "launcher/forms/TfrmHeslo.h"
#include "launcher/forms/TfrmMain.h"
#include "support/ScriptedDialogs.h"

namespace velorin::launcher::test {
namespace {

using Kind = ScriptedDialogs::Kind;

// Drives the launcher's real Qt windows with simulated clicks and keys and compares the visible
// state, the chosen folders and the callbacks that ran. The tests of single windows build a form,
// set its callbacks, fill it and show it before acting, since visibility and item positions depend
// on that. The tests of the whole program call RunLauncherProgram, which blocks until the launcher
// ends, so the user's actions are prepared beforehand: modal dialogs are handled by queued actions
// in ScriptedDialogs, and the menu by a polling timer that fires while the program runs.
QStringList rows(const QListWidget* list) {
    QStringList texts;
    for (int i = 0; i < list->count(); ++i) {
        texts << list->item(i)->text();
    }
    return texts;
}

void clickRow(QListWidget* list, int row) {
    QListWidgetItem* item = list->item(row);
    list->setCurrentItem(item);
    // Setting the current item does not emit itemClicked, so the signal is sent by hand; this way
    // the helper needs no mouse position.
    emit list->itemClicked(item);
}

class LauncherWindowsTest : public LauncherFixture {};

TEST_F(LauncherWindowsTest, TheShopMenuOffersItsFourActions) {
    TfrmMain frm(LauncherKind::Shop);
    int starts = 0;
    int changes = 0;
    int helps = 0;
    // The callbacks only count, so the window's wiring is tested without starting a bridge or
    // opening another dialog.
    frm.startBridge = [&] { ++starts; };
    frm.changeAgenda = [&] { ++changes; };
    frm.openHelp = [&] { ++helps; };
    frm.ShowNames("Prodejna Brno", "2026");
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Prodejna"));
    EXPECT_TRUE(frm.lblNadpis->isVisible());
    EXPECT_EQ(frm.lblNadpis->text(), QStringLiteral("Jakou akci chcete provést ?"));
    EXPECT_TRUE(frm.lblSpustit->font().bold());
    EXPECT_TRUE(frm.lblSpustit->font().underline());
    EXPECT_FALSE(frm.lblZmenitAgendu->font().underline());
    EXPECT_FALSE(frm.panCekejte->isVisible());
    EXPECT_EQ(frm.lblAgendaName->toolTip(), QStringLiteral("Aktuálně nastavená agenda"));
    EXPECT_EQ(frm.lblYearName->text(), QStringLiteral("2026"));

    QTest::mouseClick(frm.lblSpustit, Qt::LeftButton);
    QTest::mouseClick(frm.lblZmenitAgendu, Qt::LeftButton);
    QTest::mouseDClick(frm.lblAgendaName, Qt::LeftButton);
    QTest::mouseClick(frm.lblYearName, Qt::LeftButton);
    QTest::mouseClick(frm.lblNapoveda, Qt::LeftButton);
    EXPECT_EQ(starts, 1);
    // Three routes lead to the agenda change: the menu item, a double click on the agenda name and
    // a click on the year. The double click must count once, or the total would be higher.
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(helps, 1);
    QTest::mouseClick(frm.lblUkoncit, Qt::LeftButton);
    // The exit item has no callback here; the window closes by itself.
    EXPECT_FALSE(frm.isVisible());
}

TEST_F(LauncherWindowsTest, ParametricAndCentralWindowsShowOnlyTheWaitTextAndTheAgenda) {
    for (const LauncherKind kind : {LauncherKind::Shop, LauncherKind::Central}) {
        TfrmMain frm(kind);
        // Declared inside the loop, so each window has to start the bridge exactly once on its
        // own.
        int starts = 0;
        frm.startBridge = [&] { ++starts; };
        frm.setParametric(true);
        frm.show();
        EXPECT_FALSE(frm.lblSpustit->isVisible());
        frm.StartTimer();
        EXPECT_TRUE(frm.lblCekejte->isVisible());
        EXPECT_EQ(frm.lblCekejte->text(), QStringLiteral("prosím čekejte..."));
        // The start comes from a timer, so the event loop has to run. This macro processes events
        // while it waits and goes on as soon as the count is 1, with five seconds as the limit.
        QTRY_COMPARE_WITH_TIMEOUT(starts, 1, 5000);
        // The wait text is tied to the waiting period: shown by StartTimer, hidden again once the
        // start has run.
        EXPECT_FALSE(frm.lblCekejte->isVisible());
    }
    EXPECT_EQ(TfrmMain(LauncherKind::Central).windowTitle(), QStringLiteral("Skladová centrála"));
}

TEST_F(LauncherWindowsTest, TheAgendaDialogListsAgendasAndYearsByTheirNames) {
    const fs::path shop = addAgenda("PRO", "Prodejna Brno", {"2025", "2026"}, true);
    addAgenda("CEN", "Centrála Praha", {"2026"});
    TfrmGetAgenda frm;
    frm.Load(folder(dataRoot), folder(shop), folder(shop / "ROK.2025"));
    frm.show();
    EXPECT_EQ(frm.windowTitle(), QStringLiteral("Změna agendy a účetního roku"));
    // The shop was added first yet stands second, so the rows do not follow the order in which the
    // agendas were created. Its row 1 is the current one below.
    EXPECT_EQ(rows(frm.ListBox1), (QStringList{"Centrála Praha", "Prodejna Brno"}));
    EXPECT_EQ(frm.ListBox1->currentRow(), 1);
    EXPECT_EQ(rows(frm.ListBox2), (QStringList{"2025", "2026"}));
    EXPECT_EQ(frm.ListBox2->currentRow(), 0);
    EXPECT_EQ(frm.Label1->text().toStdString(), folder(shop / "ROK.2025"));
    EXPECT_TRUE(frm.btnOK->isEnabled());

    clickRow(frm.ListBox2, 1);
    EXPECT_EQ(frm.Label1->text().toStdString(), folder(shop / "ROK.2026"));
    // Changing the agenda refills the year list with that agenda's own years. No year is clicked
    // afterwards, yet OK returns ROK.2026 of AGENDA.CEN, so the dialog has to select a year itself
    // and must not keep the shop's folder.
    clickRow(frm.ListBox1, 0);
    EXPECT_EQ(rows(frm.ListBox2), (QStringList{"2026"}));
    QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    EXPECT_EQ(frm.choice().selectedAgenda(), folder(dataRoot / "AGENDA.CEN"));
    EXPECT_EQ(frm.choice().selectedYear(), folder(dataRoot / "AGENDA.CEN" / "ROK.2026"));
}

TEST_F(LauncherWindowsTest, WithoutACurrentAgendaOkWaitsForAClick) {
    addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
    TfrmGetAgenda frm;
    frm.Load(folder(dataRoot), "", "");
    frm.show();
    // With empty folders passed to Load nothing is preselected, so the year list is empty and
    // there is nothing OK could return.
    EXPECT_FALSE(frm.btnOK->isEnabled());
    EXPECT_EQ(frm.ListBox2->count(), 0);
    // Double-clicking a list acts as OK, which is not yet enabled.
    emit frm.ListBox1->itemDoubleClicked(frm.ListBox1->item(0));
    EXPECT_TRUE(frm.isVisible());
    clickRow(frm.ListBox1, 0);
    // One click on the agenda is enough, because its single year is taken along with it.
    EXPECT_TRUE(frm.btnOK->isEnabled());
}

TEST_F(LauncherWindowsTest, ADoubleClickInEitherListConfirmsAsOk) {
    const fs::path shop = addAgenda("PRO", "Prodejna Brno", {"2025", "2026"}, true);
    addAgenda("CEN", "Centrála Praha", {"2026"});
    struct Case {
        const char* list;
        int row;
        fs::path agenda;
        fs::path year;
    };
    const Case cases[] = {
        {"Agenda:", 0, dataRoot / "AGENDA.CEN", dataRoot / "AGENDA.CEN" / "ROK.2026"},
        {"Rok:", 1, shop, shop / "ROK.2026"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TfrmGetAgenda frm;
        frm.Load(folder(dataRoot), folder(shop), folder(shop / "ROK.2025"));
        frm.show();
        // Compared as std::string, since == on two char pointers would compare addresses and not
        // the text.
        QListWidget* list = c.list == std::string("Agenda:") ? frm.ListBox1 : frm.ListBox2;
        // A person's double click: press, release, press, double click, release.
        const QPoint at = list->visualItemRect(list->item(c.row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(frm.result(), QDialog::Accepted);
        EXPECT_FALSE(frm.isVisible());
        EXPECT_EQ(frm.choice().selectedAgenda(), folder(c.agenda));
        EXPECT_EQ(frm.choice().selectedYear(), folder(c.year));
    }
}

TEST_F(LauncherWindowsTest, KlepneteZdeOnAnAgendaWithoutAYearSaysSo) {
    const fs::path agenda = addAgenda("NOV", "Nová", {"2026"});
    // The agenda is created with a year and then loses the folder, which leaves a valid Agenda.ini
    // but nothing to select in the year list.
    fs::remove_all(agenda / "ROK.2026");
    TfrmGetAgenda frm;
    frm.markAsShop = [&](const std::string& folderPath) {
        // The callback returns nothing, so the Outcome is dropped; the user learns the result from
        // the message.
        static_cast<void>(MarkAsShop(folderPath, folder(dataRoot), log));
    };
    frm.Load(folder(dataRoot), folder(agenda), "");
    frm.show();
    // A current agenda alone does not enable OK; a year is needed as well.
    EXPECT_FALSE(frm.btnOK->isEnabled());
    ui.queueAnswer(true);
    QTest::mouseClick(frm.lblNastavProd, Qt::LeftButton);
    EXPECT_EQ(ui.messageTexts(),
              std::vector<std::string>{"Chyba: vybraná agenda neobsahuje žádný účetní rok."});
    // The default is false, so a missing key also counts as not marked.
    EXPECT_FALSE(IniFile(agenda / "Agenda.ini").ReadBool("VLN_PROD", "Prodejna", false));
}

TEST_F(LauncherWindowsTest, TheMenuIsDrivenByTheKeyboard) {
    TfrmMain frm(LauncherKind::Shop);
    std::vector<std::string> done;
    frm.startBridge = [&] { done.push_back("start"); };
    frm.changeAgenda = [&] { done.push_back("agenda"); };
    frm.openHelp = [&] { done.push_back("help"); };
    frm.show();
    frm.activateWindow();
    // A widget reports hasFocus only in the active window, so the focus checks below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&frm));
    frm.lblSpustit->setFocus();
    // Tab walks the four items top to bottom; Enter or Space starts the one in focus.
    QTest::keyClick(frm.lblSpustit, Qt::Key_Return);
    QTest::keyClick(frm.lblSpustit, Qt::Key_Tab);
    ASSERT_TRUE(frm.lblZmenitAgendu->hasFocus());
    QTest::keyClick(frm.lblZmenitAgendu, Qt::Key_Space);
    QTest::keyClick(frm.lblZmenitAgendu, Qt::Key_Tab);
    ASSERT_TRUE(frm.lblNapoveda->hasFocus());
    // Key_Enter with the keypad modifier is the Enter key of the numeric block, a different key
    // code from Key_Return used above.
    QTest::keyClick(frm.lblNapoveda, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(frm.lblNapoveda, Qt::Key_Tab);
    EXPECT_TRUE(frm.lblUkoncit->hasFocus());
    // The order shows that each key started the item in focus and no other. The exit item received
    // focus but no key, so it adds nothing.
    EXPECT_EQ(done, (std::vector<std::string>{"start", "agenda", "help"}));
}

TEST_F(LauncherWindowsTest, TabFollowsTheLayoutInTheLaunchersWindows) {
    const fs::path shop = addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
    TfrmMain menu(LauncherKind::Shop);
    TfrmGetAgenda agendas;
    // An existing agenda is loaded so that the dialog is checked with filled lists.
    agendas.Load(folder(dataRoot), folder(shop), "");
    TfrmHeslo password;
    for (QWidget* window : std::initializer_list<QWidget*>{&menu, &agendas, &password}) {
        window->show();
        SCOPED_TRACE(window->objectName().toStdString());
        EXPECT_EQ(velorin::test::readingOrderBreak(window), "");
        // An empty chain has no order to break, so this keeps the check above from passing on a
        // window that Tab cannot enter at all.
        EXPECT_FALSE(velorin::test::tabChain(window).empty());
    }
    // Escape is "Zpět" in both dialogs.
    for (QDialog* dialog : std::initializer_list<QDialog*>{&agendas, &password}) {
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_FALSE(dialog->isVisible());
    }
}

struct MarkCase {
    const char* what;
    const char* record;  // table that holds a record ("" none)
    const char* state;
    // Expected value of the shop flag in Agenda.ini after the click.
    bool marked;
    const char* message;
};

TEST_F(LauncherWindowsTest, KlepneteZdeMarksOnlyAnEmptyAgenda) {
    const MarkCase cases[] = {
        {"an empty agenda", "", "NORMAL", true, "Vybraná agenda byla nastavena jako prodejna."},
        {"a received invoice in the second year", "ROK.2026/PFAKTURY", "NORMAL", false,
         "Tato agenda již obsahuje data, nelze ji tedy nastavit jako prodejnu (nalezen záznam v "
         "seznamu přijatých faktur roku 2026)."},
        {"a slave agenda", "", "slave", false,
         "Tato agenda již obsahuje data, nelze ji tedy nastavit jako prodejnu (nalezen příznak "
         "pobočkového zpracování dat - agenda je centrála nebo pobočka)."},
    };
    int number = 0;
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.what);
        ui.clearRecords();
        // The agendas N1, N2 and N3 share one data root, so each case needs its own code to start
        // from an unused folder.
        const fs::path agenda = addAgenda("N" + std::to_string(++number), "Nová", {"2025", "2026"});
        if (*c.record) {
            addRecord(agenda / c.record);
        }
        IniFile(agenda / "Agenda.ini").WriteString("Export/Import", "Stav", c.state);
        TfrmGetAgenda frm;
        // Connects the dialog to the real MarkAsShop, so a click on the label runs the whole path
        // from the window to the stored flag.
        frm.markAsShop = [&](const std::string& folderPath) {
            static_cast<void>(MarkAsShop(folderPath, folder(dataRoot), log));
        };
        frm.Load(folder(dataRoot), folder(agenda), "");
        frm.show();
        EXPECT_EQ(frm.lblNastavProd->text(), QStringLiteral("klepněte zde"));
        EXPECT_EQ(frm.lblNastavProd->cursor().shape(), Qt::PointingHandCursor);
        ui.queueAnswer(true);
        // The queued yes answers the confirmation that this click brings up; it has to be there
        // before the click, because the handler runs to its end inside it.
        QTest::mouseClick(frm.lblNastavProd, Qt::LeftButton);
        EXPECT_EQ(ui.messageTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(IniFile(agenda / "Agenda.ini").ReadBool("VLN_PROD", "Prodejna", false), c.marked);
        // Marking is a side action of the dialog: neither success nor refusal may close it, so the
        // user can still pick an agenda and year.
        EXPECT_TRUE(frm.isVisible()) << "the dialog stays open";
    }
}

// The interactive shop launcher as a whole: the password dialog, the menu and
// "Spustit Velorin", which starts the bridge and ends the launcher.
TEST_F(LauncherWindowsTest, ZobrazitNapoveduOpensTheMenusPageBesideTheLauncher) {
    // No user is added, so the sign-in asks for no password and no dialog action has to be queued
    // before the menu appears.
    addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
    const fs::path help = money / "napoveda" / "vlrprun";
    // The order matters: both passes use the same program folder, so the help copied in the second
    // would spoil the first.
    for (const bool installed : {false, true}) {
        SCOPED_TRACE(installed ? "help installed" : "no help");
        if (installed) {
            fs::create_directories(help);
            // The target folder already exists at this point, so the copy puts the contents of the
            // source folder directly into it.
            fs::copy(fs::path(VELORIN_BIN_DIR) / "napoveda" / "vlrprun", help,
                     fs::copy_options::recursive);
        }
        ScriptedDialogs dialogs;
        LauncherServices services;
        services.dialogs = &dialogs;
        // Once the menu shows, the user tabs to "Zobrazit nápovědu", presses
        // Enter, then ends the program.
        QTimer user;
        // The program runs its own event loop inside the call below, so a repeating timer looks
        // for the menu every 10 ms until it is visible.
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&user] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                if (auto* frm = dynamic_cast<TfrmMain*>(window); frm && frm->isVisible()) {
                    // Stopped before any key or click, so that events processed during them cannot
                    // start the same steps again.
                    user.stop();
                    // The window's own focus: the application's is empty while
                    // a busy machine has not activated the window yet.
                    frm->activateWindow();
                    frm->lblZmenitAgendu->setFocus();
                    // The item after lblZmenitAgendu in the tab order is the help, so the test
                    // reaches it as a keyboard user would and then presses whatever has the focus.
                    QTest::keyClick(frm->lblZmenitAgendu, Qt::Key_Tab);
                    QWidget* focused = frm->focusWidget();
                    ASSERT_NE(focused, nullptr);
                    QTest::keyClick(focused, Qt::Key_Return);
                    // Ends the event loop; without it the blocked call below would not return.
                    QTest::mouseClick(frm->lblUkoncit, Qt::LeftButton);
                }
            }
        });
        user.start();
        EXPECT_EQ(RunLauncherProgram(LauncherKind::Shop, money.string(), {}, services), 0);
        const auto opened = dialogs.texts(ScriptedDialogs::Kind::OpenFile);
        const auto boxes = dialogs.texts(ScriptedDialogs::Kind::Message);
        if (!installed) {
            EXPECT_TRUE(opened.empty());
            ASSERT_EQ(boxes.size(), 1u);
            // Missing help is not a failure of the program: one message names the help folder,
            // nothing is opened and the exit code is still 0.
            EXPECT_TRUE(boxes[0].contains(QStringLiteral("složka s nápovědou")));
            continue;
        }
        EXPECT_TRUE(boxes.empty());
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(fs::path(opened[0].toStdString()), help / "pgMain.htm");
        EXPECT_TRUE(fs::is_regular_file(opened[0].toStdString()));
    }
}

TEST_F(LauncherWindowsTest, TheInteractiveShopLauncherSignsInAndStartsTheBridge) {
    addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
    addUser("Novák", "heslo");
    // An empty file stands in the place of the bridge program. It is not executed, because
    // startDetached is replaced below.
    testing::writeBytes(money / "vlrprod", "");
    ScriptedDialogs dialogs;
    bool masked = false;
    dialogs.modalActions.push_back([&](QDialog& dialog) {
        // The cast is to a reference, so a dialog of another type throws std::bad_cast instead of
        // being filled in by mistake.
        auto& frm = dynamic_cast<TfrmHeslo&>(dialog);
        EXPECT_EQ(frm.windowTitle(), QStringLiteral("Ověření přístupových práv"));
        EXPECT_TRUE(frm.edtHeslo->text().isEmpty());
        // Kept outside the action and checked after the run, which also proves that the password
        // dialog appeared.
        masked = frm.edtHeslo->echoMode() == QLineEdit::Password;
        velorin::test::typeText(frm.edtHeslo, QStringLiteral("heslo"));
        QTest::mouseClick(frm.btnOK, Qt::LeftButton);
    });
    LauncherServices services;
    services.dialogs = &dialogs;
    std::vector<std::string> started;
    services.runner.startDetached = [&](const std::string& program,
                                        const std::vector<std::string>& arguments,
                                        const std::string&) {
        started = arguments;
        // The program goes in front of its arguments, which shifts them by one: started[2] is the
        // second argument, started[6] the sixth, and the expected size of 8 means seven arguments.
        started.insert(started.begin(), program);
        return true;
    };
    // Once the menu shows (after the sign-in), the user clicks "Spustit Velorin".
    QTimer user;
    user.setInterval(10);
    QObject::connect(&user, &QTimer::timeout, [&user] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* frm = dynamic_cast<TfrmMain*>(window); frm && frm->isVisible()) {
                user.stop();
                // Nobody chose an agenda in this run, so the launcher has to show the only one
                // present by itself.
                EXPECT_EQ(frm->lblAgendaName->text(), QStringLiteral("Prodejna Brno"));
                QTest::mouseClick(frm->lblSpustit, Qt::LeftButton);
            }
        }
    });
    user.start();
    EXPECT_EQ(RunLauncherProgram(LauncherKind::Shop, money.string(), {}, services), 0);
    EXPECT_TRUE(masked);
    ASSERT_EQ(started.size(), 8u);
    EXPECT_EQ(started[0], (money / "vlrprod").string());
    EXPECT_EQ(started[2], "?AKTHESLO=heslo?AKTHESLO");
    // The bridge receives the name of the user whose password matched; the dialog itself asked for
    // the password alone.
    EXPECT_EQ(started[6], "?AKTJMENO=Novák?AKTJMENO");
}

TEST_F(LauncherWindowsTest, ZpetInThePasswordDialogEndsTheLauncherQuietly) {
    addAgenda("PRO", "Prodejna Brno", {"2026"}, true);
    addUser("Novák", "heslo");
    ScriptedDialogs dialogs;
    dialogs.modalActions.push_back([](QDialog& dialog) {
        QTest::mouseClick(dynamic_cast<TfrmHeslo&>(dialog).btnZpet, Qt::LeftButton);
    });
    LauncherServices services;
    services.dialogs = &dialogs;
    // No timer drives the menu here, so the run has to end from the password dialog alone. The
    // exit code reports the failure, while the user, who chose to leave, sees no message.
    EXPECT_EQ(RunLauncherProgram(LauncherKind::Shop, money.string(), {}, services),
              kLauncherFailed);
    EXPECT_TRUE(dialogs.texts(Kind::Message).empty());
}

}  // namespace
}  // namespace velorin::launcher::test
