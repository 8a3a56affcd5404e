// The export page of the shop wizard ("Možnosti exportu") offscreen: which
// controls each choice enables, shows or paints, the space key in the date
// fields, the name editor, and the checks "Další >" runs before the run page,
// each with its text and box type, in their order.
#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPalette>

#include "ShopWizardHarness.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "shop/forms/pages/ShopExportPage.h"

namespace velorin::shop::test {
namespace {

namespace fs = std::filesystem;
using Page = ShopExportPage;

class ShopExportPageTest : public ShopWizardTest {
  protected:
    // The wizard on its export page; `settings` is the [SETTING] section of
    // "VlrPSet.ini" start-up reads.
    void toExportPage(const std::string& settings = "") {
        // Tests call this once per case, so messages of the case before must not be counted in the
        // next one.
        ui.messages.clear();
        // Replaces the whole file, which also removes settings an earlier case left, such as an
        // FTP server. It has to happen before start(), which reads it.
        ShopFixture::writeFile(fixture.settingsFile(),
                               "[MAIN]\r\nIDProdejny=7\r\n[SETTING]\r\n" + settings);
        start();
        next();
        next();
        // ASSERT_ macros return from the function they stand in, so a failure here ends this
        // helper and not the test that called it.
        ASSERT_EQ(page(), TfrmMain::tsExport) << lastMessage();
    }
    // Looks the page up through the form on each call; take the reference after toExportPage, not
    // before.
    Page& exportPage() { return *form->exportPage; }

    // Painted in the window colour (enabled) or the button face (disabled).
    static bool paintedAsEnabled(const QWidget* field) {
        // Compared with the application's palette and not with fixed colours, so the check holds
        // under other styles. This and paintedAsDisabled are not opposites: a field in some third
        // colour fails both.
        return field->palette().color(QPalette::Base) ==
               QApplication::palette().color(QPalette::Base);
    }
    static bool paintedAsDisabled(const QWidget* field) {
        return field->palette().color(QPalette::Base) ==
               QApplication::palette().color(QPalette::Button);
    }
};

// What to export and how to deliver it are separate groups of choices, so the cases combine them.
// Each case checks every control, which also catches one that stays enabled after its choice is
// dropped.
TEST_F(ShopExportPageTest, EachChoiceEnablesItsOwnControls) {
    struct Case {
        const char* name;
        // Read at start-up, so these cases test the initial state, while `click` tests changes
        // made on the open page.
        std::string settings;              // [SETTING] at start-up
        std::function<void(Page&)> click;  // then these clicks
        bool dates, email, folder, ftpSettings, messageButton, messageShown;
    };
    const auto none = [](Page&) {};
    const Case cases[] = {
        {"e-mail, the default", "", none, false, true, false, false, false, true},
        {"the folder from the settings", "UlozitDoSlozky=1\r\n", none, false, false, true, false,
         false, true},
        {"FTP wins over the folder in the settings", "UlozitDoSlozky=1\r\nNahratNaFTP=1\r\n", none,
         false, false, false, true, false, true},
        {"a date range to a folder", "",
         [](Page& p) {
             // One click in each group: the dates become enabled and, independently, the folder
             // field replaces the e-mail address.
             p.rbExpPouzeDatum->click();
             p.rbUlozitDoSlozky->click();
         },
         true, false, true, false, false, true},
        {"a message for the central", "", [](Page& p) { p.chckZprava->click(); }, false, true,
         false, false, true, true},
        {"the last file again hides the message", "",
         [](Page& p) {
             // The tick is set before the last file is chosen. The message controls are then
             // hidden but the button stays enabled, so hiding does not undo the tick.
             p.chckZprava->click();
             p.rbExpPosledni->click();
             p.rbNahratNaFTP->click();
         },
         false, false, false, true, true, false},
        {"a new export after it shows the message again", "",
         [](Page& p) {
             // Going to the last file and back must restore the message controls. The box was
             // never ticked, so the button is shown but disabled.
             p.rbExpPosledni->click();
             p.rbExpPouzeNeexp->click();
         },
         false, true, false, false, false, true},
    };
    for (const Case& c : cases) {
        // Adds the case name to each failure in this round, as the expectations are shared by all
        // cases.
        SCOPED_TRACE(c.name);
        toExportPage(c.settings);
        Page& p = exportPage();
        // click() emits clicked() as a user's click does; setChecked() would not.
        c.click(p);
        EXPECT_EQ(p.edtDatumVystOd->isEnabled(), c.dates);
        EXPECT_EQ(p.edtDatumVystDo->isEnabled(), c.dates);
        EXPECT_EQ(p.edtEmailAdresa->isEnabled(), c.email);
        EXPECT_TRUE(c.email ? paintedAsEnabled(p.edtEmailAdresa)
                            : paintedAsDisabled(p.edtEmailAdresa));
        EXPECT_EQ(p.edtExpSlozka->isEnabled(), c.folder);
        EXPECT_TRUE(c.folder ? paintedAsEnabled(p.edtExpSlozka)
                             : paintedAsDisabled(p.edtExpSlozka));
        EXPECT_EQ(p.btnNastavFTP->isEnabled(), c.ftpSettings);
        EXPECT_EQ(p.btnZprava->isEnabled(), c.messageButton);
        // isHidden() reports the widget's own hidden state, whether or not its window is on
        // screen, so it suits an offscreen run.
        EXPECT_EQ(p.chckZprava->isHidden(), !c.messageShown);
        EXPECT_EQ(p.btnZprava->isHidden(), !c.messageShown);
    }
}

// The notes under the options stay on the page, and the address field has a
// label of its own that stays when an address is filled in.
TEST_F(ShopExportPageTest, TheOptionsCarryTheirNotesAndTheAddressItsLabel) {
    toExportPage();
    Page& p = exportPage();
    std::vector<std::string> shown;
    // The search goes through all nested children, and isVisibleTo(&p) tells whether a label would
    // show if the page did.
    for (const QLabel* label : p.findChildren<QLabel*>())
        if (label->isVisibleTo(&p))
            shown.push_back(label->text().toStdString());
    // Labels are matched by their complete text, in any order, and further labels on the page do
    // no harm.
    for (const char* text :
         {"standardní export všech nových dokladů",
          "při této volbě program vyexportuje všechny doklady, které vyhovují datumovému filtru "
          "bez ohledu na to, zda byly či nebyly v minulosti již někdy exportovány.",
          "tuto volbu použijte pouze v případě, kdy skladová centrála z nějakého důvodu "
          "neobdržela poslední přenosový soubor (problém s e-mailem, poškozené přenosové médium, "
          "apod.)",
          "E-mailová adresa"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
    // A placeholder would vanish once an address is typed; the checks below make sure the caption
    // is a real label tied to the field.
    p.edtEmailAdresa->setText("centrala@velorin.cz");
    ASSERT_NE(p.lblEmailAdresa, nullptr);
    EXPECT_TRUE(p.lblEmailAdresa->isVisibleTo(&p));
    EXPECT_EQ(p.lblEmailAdresa->text(), "E-mailová adresa");
    EXPECT_EQ(p.lblEmailAdresa->buddy(), p.edtEmailAdresa);
    EXPECT_TRUE(p.edtEmailAdresa->placeholderText().isEmpty());
}

// The dates reach the export as read and as typed (the export method text
// names them as the user wrote them).
TEST_F(ShopExportPageTest, TheDatesGoToTheExportWithTheirTextsAsTyped) {
    toExportPage();
    Page& p = exportPage();
    p.rbExpPouzeDatum->click();
    p.edtDatumVystOd->setText("01.12.2026");
    // The two-digit year is deliberate: the text must come back as "31.12.26" and not be rewritten
    // with the full year.
    p.edtDatumVystDo->setText("31.12.26");
    const ShopExportOptions options = p.options(RegionalFormats::czech());
    EXPECT_TRUE(options.byDate);
    EXPECT_EQ(options.issuedFromText, "01.12.2026");
    EXPECT_EQ(options.issuedToText, "31.12.26");
    // Ends the test when the date was not read, since the next line dereferences it.
    ASSERT_TRUE(options.issuedFrom.has_value());
    EXPECT_EQ(*options.issuedFrom, *DateNumbers::fromDate(2026, 12, 1));
}

TEST_F(ShopExportPageTest, ASpaceInADateFieldIsTodayAndTheNameComesFromItsEditor) {
    toExportPage();
    Page& p = exportPage();
    p.rbExpPouzeDatum->click();
    // The field starts with another date, so the test shows that the space key replaces the text
    // and is not inserted into it.
    p.edtDatumVystDo->setText("1.1.2026");
    QTest::keyClick(p.edtDatumVystDo, Qt::Key_Space);
    EXPECT_EQ(p.edtDatumVystDo->text().toStdString(),
              DateToStr(DateNumbers::today(), RegionalFormats::czech()));

    EXPECT_TRUE(p.edtNazevSouboru->isReadOnly());
    std::string shown;
    // Stands in for the name editor: it gets the current name by reference, may change it, and
    // returns whether the change is accepted.
    form->editFileName = [&shown](std::string& name) {
        shown = name;
        name = "prodej-#cislo#.s3p";
        return true;
    };
    p.btnNazevSouboru->click();
    // The default name contains PROD7, in line with the shop ID 7 that toExportPage writes into
    // the settings.
    EXPECT_EQ(shown, "#DATUM#-PROD7-#CISLO#.S3P");
    EXPECT_EQ(p.edtNazevSouboru->text(), "prodej-#cislo#.s3p");
    // Changes the name but returns false, as a cancelled editor would; the page must keep the name
    // accepted before.
    form->editFileName = [](std::string& name) {
        name = "ignored.S3P";
        return false;
    };
    p.btnNazevSouboru->click();
    EXPECT_EQ(p.edtNazevSouboru->text(), "prodej-#cislo#.s3p");
}

// Every case starts from a valid page and makes its own choices before pressing next. Where two
// things are wrong at once, the expected text shows which check comes first.
TEST_F(ShopExportPageTest, LeavingThePageChecksItsChoicesInOrder) {
    struct Case {
        const char* name;
        std::function<void(ShopExportPageTest&, Page&)> choose;
        std::string message;  // "" when the run page follows
        // Not looked at when `message` is empty; the value in those cases merely fills the field.
        MessageBoxType type;
    };
    using T = ShopExportPageTest;
    const std::string share = (fixture.temp / "Centrala").string();
    // Never created, so that the check for an existing folder fails; `share` is created before
    // each case.
    const std::string missing = (fixture.temp / "Nikde").string();
    const auto W = MessageBoxType::Warning;
    const auto E = MessageBoxType::Error;
    const std::string noFrom = "Datum vystavení OD nebyl zadán nebo má chybný formát.";
    const std::string noTo = "Datum vystavení DO nebyl zadán nebo má chybný formát.";
    const std::string noAddress =
        "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadat platnou e-mailovou "
        "adresu.";
    const std::string noServer =
        "CHYBA: chcete-li se skladovou centrálou komunikovat pomocí internetového FTP serveru, je "
        "nutné nejprve nastavit logovací jméno a heslo - viz [Nastavení FTP].";
    const std::string emptyMessage =
        "Zpráva (vzkaz) pro centrálu je prázdná. Klepněte na malé tlačítko [tři tečky] a napište "
        "zprávu, nebo zrušte zaškrtnutí přepínače \"poslat centrále zprávu (vzkaz)\".";
    // Returns the action for a case. It captures the bare pointers, so pass string literals, which
    // outlive it.
    const auto dates = [](const char* from, const char* to) {
        return [from, to](T&, Page& p) {
            p.rbExpPouzeDatum->click();
            p.edtDatumVystOd->setText(from);
            p.edtDatumVystDo->setText(to);
        };
    };
    // Writes the server after the wizard has started, so the case that uses it passes only if the
    // settings are read again later than start-up.
    const auto withServer = [](T& t) {
        ShopFixture::writeFile(t.fixture.settingsFile(),
                               "[MAIN]\r\nIDProdejny=7\r\n"
                               "[FTPSERVER]\r\nFTPServer=127.0.0.1\r\n");
    };
    const Case cases[] = {
        {"the date option without a from-date", dates("", "31.12.2026"), noFrom, W},
        {"a from-date that is no date", dates("32.13.2026", "31.12.2026"), noFrom, W},
        {"a to-date that is no date", dates("1.1.2026", "x"), noTo, W},
        {"both dates wrong: the from-date first", dates("", ""), noFrom, W},
        {"one day, from A to A", dates("14.12.2026", "14.12.2026"), "", W},
        {"dates are not read without their option",
         [](T&, Page& p) { p.edtDatumVystOd->setText("nic"); }, "", W},
        {"a wrong date before a wrong address",
         [dates](T& t, Page& p) {
             // Both the dates and the address are wrong here; the single message expected is the
             // one about the from-date.
             dates("", "")(t, p);
             p.edtEmailAdresa->setText("centrala");
         },
         noFrom, W},
        {"an address without @", [](T&, Page& p) { p.edtEmailAdresa->setText("centrala"); },
         noAddress, W},
        {"an empty address", [](T&, Page& p) { p.edtEmailAdresa->clear(); }, noAddress, W},
        {"no address needed for a folder",
         [share](T&, Page& p) {
             // The address is emptied on purpose: it is checked only when the file goes by e-mail.
             p.edtEmailAdresa->clear();
             p.rbUlozitDoSlozky->click();
             p.edtExpSlozka->setText(QString::fromStdString(share));
         },
         "", W},
        {"a blank file name", [](T&, Page& p) { p.edtNazevSouboru->setText("   "); },
         "Zadejte název souboru.", W},
        {"another extension", [](T&, Page& p) { p.edtNazevSouboru->setText("PRODEJ.S3C"); },
         "Název souboru musí mít příponu .S3P", W},
        {"no extension", [](T&, Page& p) { p.edtNazevSouboru->setText("PRODEJ"); },
         "Název souboru musí mít příponu .S3P", W},
        {"the extension in lower case", [](T&, Page& p) { p.edtNazevSouboru->setText("a.s3p"); },
         "", W},
        {"a folder that is not there",
         [missing](T&, Page& p) {
             p.rbUlozitDoSlozky->click();
             p.edtExpSlozka->setText(QString::fromStdString(missing));
         },
         "CHYBA: zadaná složka " + missing +
             " neexistuje nebo není přístupná. Pokud jde o síťovou složku, zkontrolujte její "
             "dostupnost.",
         E},
        {"no folder at all",
         [](T&, Page& p) {
             // An empty folder field has a message of its own, different from the one for a folder
             // that does not exist.
             p.rbUlozitDoSlozky->click();
             p.edtExpSlozka->clear();
         },
         "CHYBA: není zadána složka pro uložení přenosového souboru. Zadejte ji do pole u volby "
         "\"uložit do složky\".",
         E},
        {"FTP with the last file, before the missing server",
         [](T&, Page& p) {
             // No server is set up either, so this case also fixes the order: the clash with the
             // last file is reported before the missing server.
             p.rbExpPosledni->click();
             p.rbNahratNaFTP->click();
         },
         "CHYBA: chcete-li pouze zaslat poslední přenosový soubor, nelze použít volbu \"nahrát "
         "na FTP server\"",
         E},
        {"FTP without a server", [](T&, Page& p) { p.rbNahratNaFTP->click(); }, noServer, E},
        {"FTP with a server",
         [withServer](T& t, Page& p) {
             withServer(t);
             p.rbNahratNaFTP->click();
         },
         "", W},
        {"a message left empty", [](T&, Page& p) { p.chckZprava->click(); }, emptyMessage, W},
        {"an empty message does not count with the last file",
         [](T&, Page& p) {
             // The ticked message is empty, yet the page is left without a warning, because
             // choosing the last file takes the message out of use.
             p.chckZprava->click();
             p.rbExpPosledni->click();
         },
         "", W},
        {"a message written with its button",
         [](T& t, Page& p) {
             // The editor must be in place before the button is clicked, and the box ticked first:
             // click() does nothing on a disabled button.
             t.form->editMessageText = [](std::string& text) { text = "Posíláme tržby."; };
             p.chckZprava->click();
             p.btnZprava->click();
         },
         "", W},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An existing folder is no error for create_directories, so this can run before every
        // case.
        fs::create_directories(share);
        toExportPage();
        // A valid address, so that only the choice made by the case can stop the page from being
        // left.
        exportPage().edtEmailAdresa->setText("centrala@velorin.cz");
        c.choose(*this, exportPage());
        next();
        if (c.message.empty()) {
            EXPECT_EQ(page(), TfrmMain::tsFinal) << lastMessage();
            EXPECT_TRUE(ui.messages.empty());
            continue;
        }
        EXPECT_EQ(page(), TfrmMain::tsExport);
        // Exactly one box: the checks stop at the first problem. It is an ASSERT because the next
        // lines read messages[0].
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, c.message);
        EXPECT_EQ(ui.messages[0].type, c.type);
        // After a refusal both buttons must work again, so the user can correct the choice and go
        // on or go back.
        EXPECT_TRUE(form->btnDalsi->isEnabled());
        EXPECT_TRUE(form->btnZpet->isEnabled());
    }
    // Checked once after the loop, so it covers the cases that reached the run page as well as
    // those that were refused.
    EXPECT_TRUE(operations.calls.empty()) << "leaving the page never runs the export";
}

}  // namespace
}  // namespace velorin::shop::test
