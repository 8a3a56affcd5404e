// The shop card dialog, its pickers and the choice page's card actions,
// offscreen, with every box answered by ScriptedDialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "accounting/TBFTable.h"
#include "central/forms/card/CardPickers.h"
#include "central/forms/card/ShopCardDialogActions.h"
#include "central/forms/card/TfrmKartaProdejny.h"
#include "central/registry/RegistryAgenda.h"
#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmDotazDlg.h"
#include "support/ScriptedDialogs.h"
#include "support/ScriptedUserInterface.h"

namespace velorin::central {
namespace {

using Kind = ScriptedDialogs::Kind;

// Drives the shop card dialog, its pickers and the add, edit and delete actions with no person at
// the screen. A test queues lambdas in dialogs.modalActions; when the code under test opens a
// modal dialog, the next lambda receives it and clicks or types, while the texts of all boxes are
// recorded for the checks. A dialog opened from within another needs its lambda at the front of
// the queue, so nested ones use push_front. The suite shares one agenda, but the constructor
// removes the registry files in it, so each test begins without shop cards.
class CardDialogTest : public ::testing::Test {
  protected:
    CardDialogTest()
        : agenda(*shared),
          reporter("", ui),
          tables(3),
          registry(agenda.context.agendaFolder, reporter),
          environment{agenda.context, tables, reporter, registry, dialogs, {}} {
        // An earlier test may have saved cards into the shared agenda. Removing a file that is not
        // there only returns false, and Load must report Done for an agenda without a registry
        // file.
        std::filesystem::remove(agenda.agendaDir / kRegistryFileName);
        std::filesystem::remove(agenda.agendaDir / kRegistryMarkerFileName);
        EXPECT_EQ(registry.Load(), Outcome::Done);
    }

    static void SetUpTestSuite() {
        shared = new test::RegistryAgenda();
        // A price list among the stores: shown only with "zobrazovat i ceníky".
        auto stores = money::CreateTBFTable();
        // The table name is appended by plain concatenation, so agendaFolder has to end with a
        // separator.
        stores->Open(shared->context.agendaFolder + "SKSEZSKL");
        stores->Append();
        stores->SetFieldValue("Číslo", 8);
        stores->SetFieldValue("Název", "Ceník");
        // This flag is what makes store 8 a price list. The row stays for the whole suite, so
        // unfiltered store counts are one higher than the ordinary stores.
        stores->SetFieldValue("TypSkladu", true);
        stores->Post();
        stores->Close();
    }
    static void TearDownTestSuite() {
        delete shared;
        shared = nullptr;
    }

    // Chooses the grid row whose first column reads `text` and presses OK.
    template <typename Picker>
    static std::function<void(QDialog&)> pickRow(const QString& text, int column = 0) {
        // Text and column are captured by value because the lambda runs later, when the dialog
        // opens and pickRow has long returned.
        return [text, column](QDialog& dialog) {
            // The reference cast throws if a different dialog opened than the test expected, so a
            // wrong dialog cannot be answered by mistake.
            auto& picker = dynamic_cast<Picker&>(dialog);
            QTableWidget* grid = picker.template findChild<QTableWidget*>();
            for (int row = 0; row < grid->rowCount(); ++row) {
                // The first matching row wins. The column matters for the group picker, which is
                // searched by the store name in column 2, so the first group of that store is
                // taken.
                if (grid->item(row, column)->text() == text) {
                    grid->selectRow(row);
                    picker.btnOK->click();
                    return;
                }
            }
            // FAIL returns from this lambda only, without pressing OK; the test body goes on with
            // the failure recorded.
            FAIL() << "no row " << text.toStdString();
        };
    }
    // Works like pickRow for the code lists, matching the first column, but confirms with the
    // Return key instead of a button, which also covers the keyboard path.
    static std::function<void(QDialog&)> pickCode(const QString& code) {
        return [code](QDialog& dialog) {
            auto& picker = dynamic_cast<TfrmSeznam1&>(dialog);
            for (int row = 0; row < picker.grSeznam->rowCount(); ++row) {
                if (picker.grSeznam->item(row, 0)->text() == code) {
                    picker.grSeznam->selectRow(row);
                    QTest::keyClick(&picker, Qt::Key_Return);
                    return;
                }
            }
            FAIL() << "no code " << code.toStdString();
        };
    }
    // Looks at message boxes only, not at questions or modal dialogs. The text stays the same
    // until another message arrives, so a step that should be silent has to be checked by the
    // number of messages instead.
    QString lastMessage() const {
        const auto texts = dialogs.texts(Kind::Message);
        return texts.empty() ? QString() : texts.back();
    }

    // Set by SetUpTestSuite before the first fixture is constructed; the constructor dereferences
    // it to bind agenda.
    static inline test::RegistryAgenda* shared = nullptr;
    test::RegistryAgenda& agenda;
    velorin::test::ScriptedUserInterface ui;
    Reporter reporter;
    MoneyTableSet tables;
    ShopRegistry registry;
    ScriptedDialogs dialogs;
    // Members are initialised in declaration order, so this has to stay below the tables,
    // reporter, registry and dialogs it is built from.
    CardEnvironment environment;
};

// Each press of OK reports one unmet condition. The test cures just that one and presses again, so
// the sequence of messages pins the order of the checks: name, store, series, delivery, group
// filter, centre.
TEST_F(CardDialogTest, OkRefusesInOrderUntilTheCardIsComplete) {
    TfrmKartaProdejny frm(environment, std::nullopt);
    // With an empty registry the new card gets number 1, and that number reappears in the proposed
    // file name PRENOSP1.S3C.
    frm.LoadCard(NewShopCard(registry));
    frm.show();
    EXPECT_EQ(frm.edtIDProdejny->text(), "1");
    EXPECT_EQ(frm.edtNazevSouboru->text(), "PRENOSP1.S3C");
    EXPECT_EQ(frm.edtPoslExport->text(), "<zatím nebyl proveden>");
    EXPECT_TRUE(frm.rbPripojitKEmailu->isChecked());
    // A new card starts with e-mail delivery, so the inputs of the folder and FTP choices are
    // disabled until their radio button is selected.
    EXPECT_FALSE(frm.edtExpSlozka->isEnabled());
    EXPECT_FALSE(frm.btnNastavFTP->isEnabled());
    EXPECT_FALSE(frm.grSkupinyFiltr->isVisible());
    EXPECT_FALSE(frm.btnVyberCenHlad->isEnabled());

    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Zadejte libovolný název prodejny.");
    frm.edtNazev->setText("Prodejna Brno");
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Musíte prodejně přiřadit alespoň jeden sklad.");

    // The action is queued before the click because the picker opens and closes inside it; when
    // click returns, the store is already in the grid.
    dialogs.modalActions.push_back(pickRow<TfrmSklady>("Sklad Brno"));
    frm.btnPridatSklad->click();
    ASSERT_EQ(frm.grSkladyFiltr->rowCount(), 1);
    EXPECT_EQ(frm.grSkladyFiltr->item(0, 1)->text(), "2");
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Musíte zadat číselnou řadu pro prodejky.");

    // The series editor adds the picked code; "FV26" is not a sales series.
    dialogs.modalActions.push_back([this](QDialog& dialog) {
        auto& editor = dynamic_cast<TfrmEditorPol&>(dialog);
        EXPECT_FALSE(editor.btnVyjmout->isEnabled());
        // This lambda is still running when the code list opens, so the answer goes to the front,
        // ahead of anything queued for later dialogs.
        dialogs.modalActions.push_front(pickCode("PB26"));
        editor.btnPridat->click();
        // Picking the same code again must be refused: the message names it, and the result below
        // holds it once, as "PB26;" with its closing semicolon.
        dialogs.modalActions.push_front(pickCode("PB26"));
        editor.btnPridat->click();
        editor.btnOK->click();
    });
    frm.btnPrefixCR->click();
    EXPECT_EQ(lastMessage(), "Zkratka \"PB26\" již v seznamu existuje.");
    EXPECT_EQ(frm.edtPrefixCR->text(), "PB26;");

    frm.btnOK->click();
    EXPECT_EQ(lastMessage(),
              "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadet "
              "platnou e-mailovou adresu.");
    // Choosing the folder removes the need for an e-mail address, so the next refusals concern the
    // file name and the folder.
    frm.rbUlozitDoSlozky->setChecked(true);
    EXPECT_TRUE(frm.edtExpSlozka->isEnabled());
    EXPECT_FALSE(frm.edtEmailAdresa->isEnabled());
    // The folder is wrong on purpose while the file name gets a wrong extension too. The extension
    // is reported first, the folder only once the name is right.
    frm.edtExpSlozka->setText("/nonexistent/vlr");

    dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& box = dynamic_cast<QInputDialog&>(dialog);
        EXPECT_EQ(box.labelText(), "Název souboru");
        box.setTextValue("brno.txt");
        box.accept();
    });
    frm.btnNazevSouboru->click();
    EXPECT_EQ(dialogs.records.back().text, "Editace hodnoty");
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Název souboru musí mít příponu .S3C");
    // The lower-case extension passes, as the next message is about the folder: the comparison
    // with .S3C ignores case.
    frm.edtNazevSouboru->setText("brno.s3c");
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Zadaná složka /nonexistent/vlr neexistuje. Vyberte platnou složku.");
    frm.edtExpSlozka->setText(QString::fromStdString(agenda.root.string()));

    frm.chckJenSkupiny->setChecked(true);
    EXPECT_TRUE(frm.grSkupinyFiltr->isVisible());
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(),
              "Přidejte do filtru alespoň jednu skladovou skupinu nebo zrušte "
              "přepínač \"exportovat jen vybrané skladové skupiny\".");
    // A group of a store the card does not export is refused.
    dialogs.modalActions.push_back(pickRow<TfrmSklSkupiny>("Sklad Ostrava", 2));
    frm.btnPridatSkup->click();
    EXPECT_EQ(lastMessage(),
              "Chcete-li vybrat tuto skupinu, přiřaďte nejprve prodejně sklad "
              "\"Sklad Ostrava\".");
    EXPECT_EQ(frm.grSkupinyFiltr->rowCount(), 0);
    // Store 2, Sklad Brno, is already on the card, so its group is accepted where the one from
    // Sklad Ostrava was not.
    dialogs.modalActions.push_back(pickRow<TfrmSklSkupiny>("Sklad Brno", 2));
    frm.btnPridatSkup->click();
    ASSERT_EQ(frm.grSkupinyFiltr->rowCount(), 1);

    frm.edtStredisko->setText("NIKDE");
    frm.btnOK->click();
    EXPECT_EQ(lastMessage(), "Zadané středisko NIKDE neexistuje.");
    // The centre is optional: an empty field passes, while a typed code has to exist.
    frm.edtStredisko->clear();
    dialogs.modalActions.push_back(pickCode("OBCHOD"));
    frm.btnCinnost->click();
    EXPECT_EQ(frm.edtCinnost->text(), "OBCHOD");

    // The last message would still be the old one after a successful OK, so the count is compared
    // to show that no new box appeared.
    const std::size_t messages = dialogs.texts(Kind::Message).size();
    frm.btnOK->click();
    EXPECT_EQ(dialogs.texts(Kind::Message).size(), messages);
    EXPECT_EQ(frm.result(), QDialog::Accepted);
    const ShopCard card = frm.ReadCard();
    EXPECT_EQ(card.delivery, Delivery::Folder);
    EXPECT_EQ(StoreFilterText(card.stores), "2;");
    EXPECT_EQ(card.groups.size(), 1u);
    EXPECT_EQ(card.groups[0].CSkladu, 2);
}

// The list holds three ordinary stores plus the price list added for the suite, so the grid grows
// from 3 rows to 4 when the box is checked.
TEST_F(CardDialogTest, StorePickerShowsPriceListsOnlyWhenAsked) {
    MemTable list;
    ASSERT_EQ(LoadStoreList({agenda.context, tables, reporter}, list), Outcome::Done);
    TfrmSklady frm(std::move(list));
    EXPECT_EQ(frm.grSklady->rowCount(), 3);
    frm.chckCeniky->setChecked(true);
    EXPECT_EQ(frm.grSklady->rowCount(), 4);
    // Row 3 is the added price list, the last of the four. The result must carry its number 8,
    // which shows that the row still maps to the right record once the filter has changed.
    frm.grSklady->selectRow(3);
    frm.btnOK->click();
    ASSERT_TRUE(frm.result());
    EXPECT_EQ(frm.result()->Cislo, 8);
    EXPECT_EQ(frm.result()->Nazev, "Ceník");

    // With no rows there is nothing to choose, so OK is disabled from the start.
    TfrmSklady empty{MemTable(StoreListLayout())};
    EXPECT_FALSE(empty.btnOK->isEnabled());
}

TEST_F(CardDialogTest, GroupPickerStartsOnTheGivenPair) {
    MemTable list;
    ASSERT_EQ(LoadGroupList({agenda.context, tables, reporter}, list), Outcome::Done);
    // The pair is group 5 of store 3. OK is pressed without touching the grid, so the result can
    // only come from the row the constructor selected.
    TfrmSklSkupiny frm(std::move(list), 5, 3);
    frm.btnOK->click();
    ASSERT_TRUE(frm.result());
    EXPECT_EQ(frm.result()->group.Cislo, 5);
    EXPECT_EQ(frm.result()->group.CSkladu, 3);
    EXPECT_EQ(frm.result()->group.Nazev, "Textil");
    EXPECT_EQ(frm.result()->storeName, "Sklad Ostrava");
}

// Covers three ways out of PickCode: a price level that is refused with a message and gives no
// value, an allowed one that returns its code, and Escape, which gives no value either.
TEST_F(CardDialogTest, PriceLevelInForeignCurrencyIsNotChosen) {
    dialogs.modalActions.push_back(pickCode("EUR"));
    EXPECT_FALSE(PickCode(environment, CodeKind::PriceLevel, nullptr));
    EXPECT_EQ(lastMessage(),
              "Tuto cenovou hladinu nelze kopírovat - buď je vedená v cizí měně "
              "nebo má zaškrtnutý přepínač \"skupina cen\".");
    dialogs.modalActions.push_back(pickCode("MO"));
    EXPECT_EQ(PickCode(environment, CodeKind::PriceLevel, nullptr), "MO");
    dialogs.modalActions.push_back(
        [](QDialog& dialog) { QTest::keyClick(&dialog, Qt::Key_Escape); });
    EXPECT_FALSE(PickCode(environment, CodeKind::Centre, nullptr));
}

TEST_F(CardDialogTest, ItemEditorKeepsTheTextOnBackAndDropsAnUnterminatedItem) {
    dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& editor = dynamic_cast<TfrmEditorPol&>(dialog);
        // "PA26;PB" is split at the semicolons. The piece after the last one has no terminator and
        // is not taken as an item, which leaves one entry.
        EXPECT_EQ(editor.lstPolozky->count(), 1);
        editor.btnVyjmout->click();
        editor.btnZpet->click();
    });
    // Back returns the text passed in, with the unterminated "PB" and the removed item still
    // there. OK, tried next, rebuilds the text from the list and so yields "PA26;".
    EXPECT_EQ(EditItemList(environment, CodeKind::NumberSeries, "PA26;PB", nullptr), "PA26;PB");
    dialogs.modalActions.push_back(
        [](QDialog& dialog) { dynamic_cast<TfrmEditorPol&>(dialog).btnOK->click(); });
    EXPECT_EQ(EditItemList(environment, CodeKind::NumberSeries, "PA26;PB", nullptr), "PA26;");
}

TEST_F(CardDialogTest, ActionsAddEditAndDeleteWithConfirmation) {
    TPristupVar granted;
    // The callback reads granted by reference at each call, so changing it later in the test
    // changes the rights the next action sees.
    ShopCardDialogActions actions(environment, [&granted](TPristupVar& rights) {
        rights = granted;
        return Outcome::Done;
    });
    auto fillNewCard = [this](QDialog& dialog) {
        auto& card = dynamic_cast<TfrmKartaProdejny&>(dialog);
        card.edtNazev->setText("Prodejna Plzeň");
        dialogs.modalActions.push_front(pickRow<TfrmSklady>("Hlavní sklad Praha"));
        card.btnPridatSklad->click();
        card.edtPrefixCR->setText("PC#YY#;");
        card.edtEmailAdresa->setText("plzen@example.cz");
        card.btnOK->click();
    };
    dialogs.modalActions.push_back(fillNewCard);
    ASSERT_TRUE(actions.AddShop(nullptr));
    // A second registry object reads the files again, which proves that AddShop wrote the card to
    // disk and not just into the shared registry.
    ShopRegistry reloaded(agenda.context.agendaFolder, reporter);
    ASSERT_EQ(reloaded.Load(), Outcome::Done);
    ASSERT_TRUE(reloaded.SelectShop(1));
    EXPECT_EQ(reloaded.mtProdejny().current().asString("FiltrSkl"), "1;");
    EXPECT_EQ(reloaded.mtProdejny().current().asString("NazevSoub"), "PRENOSP1.S3C");

    // Editing shows the stored filters and keeps the card's own series.
    dialogs.modalActions.push_back([](QDialog& dialog) {
        auto& card = dynamic_cast<TfrmKartaProdejny&>(dialog);
        // The registry keeps the filter as "1;", so the name shown here had to be looked up from
        // the store number.
        EXPECT_EQ(card.grSkladyFiltr->item(0, 0)->text(), "Hlavní sklad Praha");
        card.edtNazev->setText("Plzeň 2");
        card.btnOK->click();
    });
    ASSERT_TRUE(actions.EditShop(nullptr, 1));
    ASSERT_TRUE(registry.SelectShop(1));
    EXPECT_EQ(registry.mtProdejny().current().asString("Nazev"), "Plzeň 2");

    // Delete: the typed confirmation, then the question.
    auto typeAno = [](QDialog& dialog) {
        auto& confirm = dynamic_cast<TfrmDotazDlg&>(dialog);
        EXPECT_TRUE(confirm.lblMsg->text().startsWith("VAROVÁNÍ: smazání prodejny"));
        confirm.edtPotvrdText->setText("ano");
        confirm.btnOK->click();
    };
    dialogs.modalActions.push_back(typeAno);
    // The typed "ano" alone does not delete: the question follows, and answering no leaves the
    // shop for the second attempt.
    dialogs.yesNoAnswers.push_back(false);
    EXPECT_FALSE(actions.DeleteShop(nullptr, 1));
    EXPECT_EQ(dialogs.texts(Kind::YesNo).back(), "Opravdu chcete smazat prodejnu Plzeň 2?");
    dialogs.modalActions.push_back(typeAno);
    dialogs.yesNoAnswers.push_back(true);
    EXPECT_TRUE(actions.DeleteShop(nullptr, 1));
    // The object still holds the state read before the deletion, so it has to load again to see
    // the file without the card.
    ASSERT_EQ(reloaded.Load(), Outcome::Done);
    EXPECT_EQ(reloaded.mtProdejny().recordCount(), 0u);

    // Without full rights nothing opens.
    granted.importRight = "N";
    const std::size_t modal = dialogs.texts(Kind::Modal).size();
    EXPECT_FALSE(actions.AddShop(nullptr));
    // An unchanged number of modal dialogs shows that the card never opened. The refusal comes
    // through the reporter, hence ui.messages and not lastMessage.
    EXPECT_EQ(dialogs.texts(Kind::Modal).size(), modal);
    ASSERT_FALSE(ui.messages.empty());
    EXPECT_NE(ui.messages.back().text.find("nemáte v Money dostatečná oprávnění"),
              std::string::npos);
}

// A card that cannot be saved is reported, the action fails and the registry
// in memory is the one on disk again: no card that exists only on screen.
TEST_F(CardDialogTest, ACardThatCannotBeSavedIsNotKeptInMemory) {
    ShopCardDialogActions actions(environment, [](TPristupVar& rights) {
        rights = TPristupVar{};
        return Outcome::Done;
    });
    // A folder where the registry file belongs: the save fails, as root too.
    std::filesystem::create_directory(agenda.agendaDir / kRegistryFileName);
    dialogs.modalActions.push_back([this](QDialog& dialog) {
        auto& card = dynamic_cast<TfrmKartaProdejny&>(dialog);
        card.edtNazev->setText("Prodejna Plzeň");
        dialogs.modalActions.push_front(pickRow<TfrmSklady>("Hlavní sklad Praha"));
        card.btnPridatSklad->click();
        card.edtPrefixCR->setText("PC;");
        card.edtEmailAdresa->setText("plzen@example.cz");
        card.btnOK->click();
    });
    EXPECT_FALSE(actions.AddShop(nullptr));
    // Removes the empty folder again so that the registry path is free for later saves.
    std::filesystem::remove(agenda.agendaDir / kRegistryFileName);
    // The dialog itself was accepted, so the card had been complete; the zero shows that it was
    // dropped after the failed save.
    EXPECT_EQ(registry.mtProdejny().recordCount(), 0u);
    ASSERT_FALSE(ui.messages.empty());
    // rfind with position 0 matches only at the very start, which makes this a test of the
    // beginning of the text.
    EXPECT_EQ(ui.messages.front().text.rfind("Nastala chyba při ukládání souboru", 0), 0u);
}

// The same button is pressed twice, first without the help page and then with it, to tell the
// message from the opened file.
TEST_F(CardDialogTest, HelpOpensTheCardsTopicOrSaysWhyNot) {
    TfrmKartaProdejny frm(environment, std::nullopt);
    const std::filesystem::path page =
        std::filesystem::path(agenda.context.helpFile) / "pgKartaProd.htm";
    frm.btnNapoveda->click();
    EXPECT_TRUE(dialogs.texts(Kind::OpenFile).empty());
    ASSERT_EQ(dialogs.texts(Kind::Message).size(), 1u);
    EXPECT_TRUE(dialogs.texts(Kind::Message).back().startsWith("Nápovědu nelze zobrazit"));

    // The pages as the kit installs them.
    std::filesystem::create_directories(page.parent_path());
    std::filesystem::copy(std::filesystem::path(VELORIN_BIN_DIR) / "napoveda" / "vlrcen",
                          page.parent_path(), std::filesystem::copy_options::recursive);
    ASSERT_TRUE(std::filesystem::is_regular_file(page));
    frm.btnNapoveda->click();
    EXPECT_EQ(dialogs.texts(Kind::OpenFile).back(), QString::fromStdString(page.string()));
    // Still the one message from the first press: opening the page added none.
    EXPECT_EQ(dialogs.texts(Kind::Message).size(), 1u);
}

}  // namespace
}  // namespace velorin::central
