/*
 * Edits one shop card: LoadCard spreads a ShopCard over the widgets and two private lists, and
 * ReadCard puts one together again. The store and group handlers change only those lists and then
 * have FillFilters redraw both grids, while the other pick buttons write straight into their text
 * field. CardControls derives the enabled, coloured and visible state from the radio buttons and
 * check boxes, so it has to run after any of them changes. OK validates what ReadCard returns and
 * closes the dialog only when no problem is found; saving the card is left to the caller.
 */
#include "central/forms/card/TfrmKartaProdejny.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "central/forms/card/CardPickers.h"
#include "common/forms/HelpPages.h"
#include "common/forms/ReadOnlyGrid.h"
#include "common/forms/WindowBehaviour.h"
#include "common/forms/ftp/TfrmFtpModul.h"
#include "common/forms/ftp/TfrmSmtp.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

// q and s convert between the card's std::string values and Qt's QString, both as UTF-8, so Czech
// letters survive the way in and back.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}
std::string s(const QString& text) {
    return text.toStdString();
}

QPushButton* ellipsis() {
    auto* button = new QPushButton("...");
    button->setFixedWidth(28);
    return button;
}

// The layout returned has no parent yet. The caller must pass it to addLayout or addRow, which
// takes it over and also gives the widgets their parent.
QHBoxLayout* row(std::initializer_list<QWidget*> widgets) {
    auto* layout = new QHBoxLayout;
    for (QWidget* widget : widgets) {
        layout->addWidget(widget);
    }
    return layout;
}

// Window colour when enabled, button-face colour when not.
void paintEnabled(QLineEdit* field, bool enabled) {
    field->setEnabled(enabled);
    QPalette palette = field->palette();
    // The colour comes from the style's standard palette, because the field's own palette may
    // still carry the colour of the previous call and could not give back the enabled one.
    palette.setColor(QPalette::Base, field->style()->standardPalette().color(
                                         enabled ? QPalette::Base : QPalette::Button));
    field->setPalette(palette);
}

// Codes are typed in upper case.
void upperCaseInput(QLineEdit* field) {
    // textEdited fires for typing and pasting but not for setText, so the setText below does not
    // call this handler again. For the same reason, text set by the program is not converted here,
    // and PickAnalyticCode and ReadCard convert for themselves.
    QObject::connect(field, &QLineEdit::textEdited, field, [field](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end. Without restoring it, typing "x" into the
            // middle of "AB" would send the next letter behind the "B".
            const int cursor = field->cursorPosition();
            field->setText(upper);
            field->setCursorPosition(cursor);
        }
    });
}

}  // namespace

// The dialog starts with a default card even when `editedId` is given: the ID serves only the
// validation, and the caller has to pass the card's values to LoadCard. Widgets are created
// without a parent and get one when their layout is put in place.
TfrmKartaProdejny::TfrmKartaProdejny(CardEnvironment& environment, std::optional<int> editedId,
                                     QWidget* parent)
    : QDialog(parent), environment_(environment), editedId_(editedId) {
    setWindowTitle("Karta prodejny");

    edtIDProdejny = new QLineEdit;
    edtIDProdejny->setReadOnly(true);
    edtNazev = new QLineEdit;
    edtNazev->setMaxLength(100);
    auto* identity = new QFormLayout;
    identity->addRow("ID prodejny:", edtIDProdejny);
    identity->addRow("Název prodejny:", edtNazev);

    chckExpPoslNC = new QCheckBox("exportovat poslední nákupní cenu");
    chckExpAdrFirem = new QCheckBox("exportovat adresář firem");
    chckAktualAdres = new QCheckBox("při importu aktualizovat adresy v adresáři Money");
    chckZakEditAdr = new QCheckBox("zakázat prodejně opravovat a přidávat adresy");
    chckSkladDoMinusu = new QCheckBox("prodejna smí vždy prodávat do minusu");

    edtPrefixCR = new QLineEdit;
    btnPrefixCR = ellipsis();

    rbUlozitDoSlozky = new QRadioButton("uložit do složky");
    rbPripojitKEmailu = new QRadioButton("automaticky připojit k e-mailu");
    rbNahratNaFTP = new QRadioButton("nahrát na FTP server");
    // One choice is checked from the start, and auto-exclusive buttons then keep exactly one
    // checked. CardControls is not connected yet, so it cannot run here before the widgets it
    // touches exist.
    rbPripojitKEmailu->setChecked(true);
    edtExpSlozka = new QLineEdit;
    btnExpSlozka = ellipsis();
    edtEmailAdresa = new QLineEdit;
    btnNastavSMTP = new QPushButton("Nastavení SMTP");
    btnNastavFTP = new QPushButton("Nastavení FTP");
    edtNazevSouboru = new QLineEdit;
    edtNazevSouboru->setReadOnly(true);
    btnNazevSouboru = ellipsis();
    auto* delivery = new QGroupBox("Přenosový soubor pro prodejnu");
    auto* deliveryLayout = new QGridLayout(delivery);
    deliveryLayout->addWidget(rbUlozitDoSlozky, 0, 0);
    deliveryLayout->addLayout(row({edtExpSlozka, btnExpSlozka}), 0, 1);
    deliveryLayout->addWidget(rbPripojitKEmailu, 1, 0);
    deliveryLayout->addLayout(row({edtEmailAdresa, btnNastavSMTP}), 1, 1);
    deliveryLayout->addWidget(rbNahratNaFTP, 2, 0);
    deliveryLayout->addWidget(btnNastavFTP, 2, 1, Qt::AlignLeft);
    deliveryLayout->addWidget(new QLabel("Název souboru:"), 3, 0);
    deliveryLayout->addLayout(row({edtNazevSouboru, btnNazevSouboru}), 3, 1);
    // Room for a whole folder, address or file name beside the choices.
    deliveryLayout->setColumnStretch(1, 1);
    for (QLineEdit* field : {edtExpSlozka, edtEmailAdresa, edtNazevSouboru}) {
        field->setMinimumWidth(240);
    }

    edtPoslExport = new QLineEdit;
    edtPoslExport->setReadOnly(true);
    edtPoslImport = new QLineEdit;
    edtPoslImport->setReadOnly(true);

    grSkladyFiltr = makeReadOnlyGrid({"Název skladu", "Číslo"});
    btnPridatSklad = new QPushButton("Přidat");
    btnZrusitSklad = new QPushButton("Zrušit");
    chckJenSkupiny = new QCheckBox("exportovat jen vybrané skladové skupiny");
    lblSipkaSkupin = new QLabel("→");
    grSkupinyFiltr = makeReadOnlyGrid({"Název skupiny", "Sklad"});
    btnPridatSkup = new QPushButton("Přidat");
    btnZrusitSkup = new QPushButton("Zrušit");
    auto* stores = new QGroupBox("Sklady exportované do prodejny");
    auto* storesLayout = new QGridLayout(stores);
    storesLayout->addWidget(grSkladyFiltr, 0, 0, 3, 1);
    storesLayout->addWidget(btnPridatSklad, 0, 1);
    storesLayout->addWidget(btnZrusitSklad, 1, 1);
    storesLayout->addWidget(chckJenSkupiny, 3, 0, 1, 2);
    storesLayout->addWidget(lblSipkaSkupin, 4, 1, Qt::AlignTop);
    storesLayout->addWidget(grSkupinyFiltr, 4, 0, 3, 1);
    storesLayout->addWidget(btnPridatSkup, 5, 1);
    storesLayout->addWidget(btnZrusitSkup, 6, 1);

    edtStredisko = new QLineEdit;
    btnStredisko = ellipsis();
    edtZakazka = new QLineEdit;
    btnZakazka = ellipsis();
    edtCinnost = new QLineEdit;
    btnCinnost = ellipsis();
    for (QLineEdit* code : {edtStredisko, edtZakazka, edtCinnost}) {
        // The limit also cuts text set by the program: a loaded code of 12 characters would show,
        // and come back from ReadCard, as its first 10. The limit of 100 on the shop name works
        // the same way.
        code->setMaxLength(10);
        upperCaseInput(code);
    }
    chckKopieCH = new QCheckBox("kopírovat cenovou hladinu do základní prodejní ceny");
    edtCenHlad = new QLineEdit;
    edtCenHlad->setReadOnly(true);
    btnVyberCenHlad = ellipsis();

    auto* other = new QFormLayout;
    other->addRow("Číselné řady prodejek:", row({edtPrefixCR, btnPrefixCR}));
    other->addRow("Středisko:", row({edtStredisko, btnStredisko}));
    other->addRow("Zakázka:", row({edtZakazka, btnZakazka}));
    other->addRow("Činnost:", row({edtCinnost, btnCinnost}));
    other->addRow(chckKopieCH);
    other->addRow("Cenová hladina:", row({edtCenHlad, btnVyberCenHlad}));
    other->addRow("Poslední export:", edtPoslExport);
    other->addRow("Poslední import:", edtPoslImport);

    btnOK = new QPushButton("OK");
    btnOK->setDefault(true);
    btnStorno = new QPushButton("Storno");
    btnNapoveda = new QPushButton("Nápověda");
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnNapoveda);
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnStorno);

    auto* left = new QVBoxLayout;
    left->addLayout(identity);
    for (QCheckBox* box :
         {chckExpPoslNC, chckExpAdrFirem, chckAktualAdres, chckZakEditAdr, chckSkladDoMinusu}) {
        left->addWidget(box);
    }
    left->addWidget(delivery);
    left->addLayout(other);
    left->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 3);
    columns->addWidget(stores, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns, 1);
    layout->addLayout(buttons);

    // Connected only now that every widget exists. Switching the choice emits toggled twice, once
    // for the button going off and once for the one going on; CardControls only recomputes state,
    // so running twice does no harm.
    for (QRadioButton* radio : {rbUlozitDoSlozky, rbPripojitKEmailu, rbNahratNaFTP}) {
        connect(radio, &QRadioButton::toggled, this, &TfrmKartaProdejny::CardControls);
    }
    connect(chckJenSkupiny, &QCheckBox::toggled, this, &TfrmKartaProdejny::CardControls);
    connect(chckKopieCH, &QCheckBox::toggled, this, &TfrmKartaProdejny::CardControls);
    connect(btnOK, &QPushButton::clicked, this, &TfrmKartaProdejny::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnNapoveda, &QPushButton::clicked, this, &TfrmKartaProdejny::btnNapovedaClick);
    connect(btnPridatSklad, &QPushButton::clicked, this, &TfrmKartaProdejny::btnPridatSkladClick);
    connect(btnZrusitSklad, &QPushButton::clicked, this, &TfrmKartaProdejny::btnZrusitSkladClick);
    connect(btnPridatSkup, &QPushButton::clicked, this, &TfrmKartaProdejny::btnPridatSkupClick);
    connect(btnZrusitSkup, &QPushButton::clicked, this, &TfrmKartaProdejny::btnZrusitSkupClick);
    connect(btnPrefixCR, &QPushButton::clicked, this, &TfrmKartaProdejny::btnPrefixCRClick);
    connect(btnNazevSouboru, &QPushButton::clicked, this, &TfrmKartaProdejny::btnNazevSouboruClick);
    connect(btnExpSlozka, &QPushButton::clicked, this, &TfrmKartaProdejny::btnExpSlozkaClick);
    connect(btnNastavFTP, &QPushButton::clicked, this, &TfrmKartaProdejny::btnNastavFTPClick);
    connect(btnNastavSMTP, &QPushButton::clicked, this, &TfrmKartaProdejny::btnNastavSMTPClick);
    connect(btnVyberCenHlad, &QPushButton::clicked, this, &TfrmKartaProdejny::btnVyberCenHladClick);
    connect(btnStredisko, &QPushButton::clicked, this,
            [this] { PickAnalyticCode(CodeKind::Centre, edtStredisko); });
    connect(btnZakazka, &QPushButton::clicked, this,
            [this] { PickAnalyticCode(CodeKind::Order, edtZakazka); });
    connect(btnCinnost, &QPushButton::clicked, this,
            [this] { PickAnalyticCode(CodeKind::Activity, edtCinnost); });

    installWindowBehaviour(this);
    // Filling in a default card also runs FillFilters and CardControls, so the controls match the
    // choices before the dialog is first shown.
    LoadCard(ShopCard{});
}

// Replaces everything the dialog holds, so it can be called again with another card. A member
// added to ShopCard needs a line here and one in ReadCard; otherwise ReadCard returns its default
// value and the loaded one is lost.
void TfrmKartaProdejny::LoadCard(const ShopCard& card) {
    edtIDProdejny->setText(QString::number(card.ID));
    edtNazev->setText(q(card.Nazev));
    chckExpPoslNC->setChecked(card.ExpPoslNC);
    chckExpAdrFirem->setChecked(card.ExpAdrFirem);
    chckAktualAdres->setChecked(card.AktualAdres);
    chckZakEditAdr->setChecked(card.ZakEditAdr);
    chckSkladDoMinusu->setChecked(card.SkladDoMinusu);
    edtPrefixCR->setText(q(card.CisRady));
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so it is the one
    // call with true that moves the choice. Going from e-mail to FTP, the first two calls change
    // nothing and the third checks FTP and clears e-mail.
    rbUlozitDoSlozky->setChecked(card.delivery == Delivery::Folder);
    rbPripojitKEmailu->setChecked(card.delivery == Delivery::Email);
    rbNahratNaFTP->setChecked(card.delivery == Delivery::Ftp);
    edtExpSlozka->setText(q(card.ExpSlozka));
    edtEmailAdresa->setText(q(card.EmailAdr));
    edtNazevSouboru->setText(q(card.NazevSoub));
    edtPoslExport->setText(q(card.PoslExport));
    edtPoslImport->setText(q(card.PoslImport));
    chckJenSkupiny->setChecked(card.CheckSkup);
    stores_ = card.stores;
    groups_ = card.groups;
    edtStredisko->setText(q(card.Stredisko));
    edtZakazka->setText(q(card.Zakazka));
    edtCinnost->setText(q(card.Cinnost));
    chckKopieCH->setChecked(card.KopieCH);
    edtCenHlad->setText(q(card.CenHlad));
    FillFilters();
    // Called explicitly because toggled is emitted only on a change: a card whose choices equal
    // those already shown would otherwise not refresh the controls.
    CardControls();
}

// Starts from a default ShopCard and overwrites it from the widgets and lists. Values behind
// disabled or hidden controls are returned too: a card sent by FTP keeps its folder and e-mail
// address, and the groups stay even when chckJenSkupiny is off.
ShopCard TfrmKartaProdejny::ReadCard() const {
    ShopCard card;
    card.ID = edtIDProdejny->text().toInt();
    card.Nazev = s(edtNazev->text());
    card.ExpPoslNC = chckExpPoslNC->isChecked();
    card.ExpAdrFirem = chckExpAdrFirem->isChecked();
    card.AktualAdres = chckAktualAdres->isChecked();
    card.ZakEditAdr = chckZakEditAdr->isChecked();
    card.SkladDoMinusu = chckSkladDoMinusu->isChecked();
    card.CisRady = s(edtPrefixCR->text());
    // E-mail is the fallback, so a card always gets a delivery even if no button were checked.
    card.delivery = rbNahratNaFTP->isChecked()      ? Delivery::Ftp
                    : rbUlozitDoSlozky->isChecked() ? Delivery::Folder
                                                    : Delivery::Email;
    card.ExpSlozka = s(edtExpSlozka->text());
    // Done on the returned value only, so the field may still show the separators the user typed.
    card.ExpSlozka = FileNames::withoutTrailingSeparators(std::move(card.ExpSlozka));
    card.EmailAdr = s(edtEmailAdresa->text());
    card.NazevSoub = s(edtNazevSouboru->text());
    card.PoslExport = s(edtPoslExport->text());
    card.PoslImport = s(edtPoslImport->text());
    card.CheckSkup = chckJenSkupiny->isChecked();
    card.stores = stores_;
    card.groups = groups_;
    card.Stredisko = upperCase(s(edtStredisko->text()));
    card.Zakazka = upperCase(s(edtZakazka->text()));
    card.Cinnost = upperCase(s(edtCinnost->text()));
    card.KopieCH = chckKopieCH->isChecked();
    card.CenHlad = s(edtCenHlad->text());
    return card;
}

// Redraws both grids from stores_ and groups_ in list order. Grid row i must stay entry i of its
// list, because the handlers use the current row as an index; sorting a grid would make them act
// on the wrong entry.
void TfrmKartaProdejny::FillFilters() {
    // Read before setRowCount, which can move the current row when the grid shrinks. With no
    // current row (-1) the first row is taken.
    const int storeRow = std::max(0, grSkladyFiltr->currentRow());
    grSkladyFiltr->setRowCount(static_cast<int>(stores_.size()));
    for (std::size_t i = 0; i < stores_.size(); ++i) {
        grSkladyFiltr->setItem(static_cast<int>(i), 0, new QTableWidgetItem(q(stores_[i].Nazev)));
        grSkladyFiltr->setItem(static_cast<int>(i), 1,
                               new QTableWidgetItem(QString::number(stores_[i].Cislo)));
    }
    if (!stores_.empty()) {
        // Keeps the position, not the entry: after the last of three stores (row 2) is removed,
        // min(2, 1) selects row 1. An empty list is skipped, as it has no row to select.
        grSkladyFiltr->selectRow(std::min(storeRow, static_cast<int>(stores_.size()) - 1));
    }
    const int groupRow = std::max(0, grSkupinyFiltr->currentRow());
    grSkupinyFiltr->setRowCount(static_cast<int>(groups_.size()));
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        grSkupinyFiltr->setItem(static_cast<int>(i), 0, new QTableWidgetItem(q(groups_[i].Nazev)));
        grSkupinyFiltr->setItem(static_cast<int>(i), 1,
                                new QTableWidgetItem(QString::number(groups_[i].CSkladu)));
    }
    if (!groups_.empty()) {
        grSkupinyFiltr->selectRow(std::min(groupRow, static_cast<int>(groups_.size()) - 1));
    }
}

// Depends only on the check states and changes no value, so it may run at any time and as often as
// needed. Text in a disabled field stays and returns with the choice.
void TfrmKartaProdejny::CardControls() {
    paintEnabled(edtEmailAdresa, rbPripojitKEmailu->isChecked());
    paintEnabled(edtExpSlozka, rbUlozitDoSlozky->isChecked());
    btnExpSlozka->setEnabled(rbUlozitDoSlozky->isChecked());
    btnNastavFTP->setEnabled(rbNahratNaFTP->isChecked());
    btnNastavSMTP->setEnabled(rbPripojitKEmailu->isChecked());
    const bool groups = chckJenSkupiny->isChecked();
    // The list type is spelled out because the widgets are of different classes and no common type
    // could be deduced.
    for (QWidget* widget : std::initializer_list<QWidget*>{grSkupinyFiltr, btnPridatSkup,
                                                           btnZrusitSkup, lblSipkaSkupin}) {
        widget->setVisible(groups);
    }
    btnVyberCenHlad->setEnabled(chckKopieCH->isChecked());
    // Only the colour changes here, as paintEnabled would also disable the field. It is read-only
    // anyway, and staying enabled lets the user still select and copy its text.
    QPalette palette = edtCenHlad->palette();
    palette.setColor(QPalette::Base,
                     edtCenHlad->style()->standardPalette().color(
                         chckKopieCH->isChecked() ? QPalette::Base : QPalette::Button));
    edtCenHlad->setPalette(palette);
}

// Validates the same card a caller gets from ReadCard, with codes in upper case and the folder
// trimmed. On a problem the dialog stays open with everything typed still in place. After accept()
// the widgets and lists keep their values, so the caller can read the card then.
void TfrmKartaProdejny::btnOKClick() {
    const ShopCard card = ReadCard();
    CardEnvironment& env = environment_;
    const auto problem =
        ValidateShopCard(card, env.registry.mtProdejny(), env.context.yearName, editedId_,
                         [&env](CodeKind kind, const std::string& code) {
                             // Money is reached only when the validation asks about a code, not on
                             // every OK.
                             return CodeExists(env.money(), kind, code);
                         });
    if (problem) {
        env.dialogs.showMessage(this, displayText(problem->message), problem->type);
        return;
    }
    accept();
}

void TfrmKartaProdejny::btnPridatSkladClick() {
    const auto store = PickStore(environment_, this);
    if (!store) {
        return;
    }
    // A store is identified by its number alone; picking one already listed changes nothing and
    // shows no message.
    const bool listed = std::any_of(stores_.begin(), stores_.end(),
                                    [&](const CardStore& s) { return s.Cislo == store->Cislo; });
    if (!listed) {
        stores_.push_back(*store);
        FillFilters();
        grSkladyFiltr->selectRow(static_cast<int>(stores_.size()) - 1);
    }
}

void TfrmKartaProdejny::btnZrusitSkladClick() {
    // currentRow is -1 when nothing is selected, and the check against the list size keeps erase
    // within its bounds.
    const int row = grSkladyFiltr->currentRow();
    if (row < 0 || row >= static_cast<int>(stores_.size())) {
        return;
    }
    if (!environment_.dialogs.askYesNo(this,
                                       "Opravdu chcete zrušit přiřazení tohoto skladu k prodejně?",
                                       MessageBoxType::Question)) {
        return;
    }
    // The store's groups stay in the group filter.
    stores_.erase(stores_.begin() + row);
    FillFilters();
}

// Adds a group only if it is not listed yet and its store is on the card. The current row is
// passed to PickGroup as the starting choice, or 0 and 0 when there is none.
void TfrmKartaProdejny::btnPridatSkupClick() {
    int group = 0;
    int store = 0;
    const int current = grSkupinyFiltr->currentRow();
    if (current >= 0 && current < static_cast<int>(groups_.size())) {
        group = groups_[static_cast<std::size_t>(current)].Cislo;
        store = groups_[static_cast<std::size_t>(current)].CSkladu;
    }
    const auto choice = PickGroup(environment_, group, store, this);
    if (!choice) {
        return;
    }
    const CardGroup& chosen = choice->group;
    // A group is identified by its number together with its store: group 5 of store 1 and group 5
    // of store 2 can both be listed, but neither of them twice.
    const bool listed = std::any_of(groups_.begin(), groups_.end(), [&](const CardGroup& g) {
        return g.Cislo == chosen.Cislo && g.CSkladu == chosen.CSkladu;
    });
    if (listed) {
        return;
    }
    // Checked only when a group is added. As removing a store leaves its groups, the list can
    // still hold groups whose store is no longer on the card.
    const bool storeOnCard = std::any_of(stores_.begin(), stores_.end(), [&](const CardStore& s) {
        return s.Cislo == chosen.CSkladu;
    });
    if (!storeOnCard) {
        environment_.dialogs.showMessage(
            this,
            q("Chcete-li vybrat tuto skupinu, přiřaďte nejprve prodejně sklad \"" +
              choice->storeName + "\"."),
            MessageBoxType::Information);
        return;
    }
    groups_.push_back(chosen);
    FillFilters();
    grSkupinyFiltr->selectRow(static_cast<int>(groups_.size()) - 1);
}

// Unlike removing a store, this asks for no confirmation.
void TfrmKartaProdejny::btnZrusitSkupClick() {
    const int row = grSkupinyFiltr->currentRow();
    if (row < 0 || row >= static_cast<int>(groups_.size())) {
        return;
    }
    groups_.erase(groups_.begin() + row);
    FillFilters();
}

// The returned text replaces the whole field, whatever it is, so EditItemList has to return the
// complete list and not just the items added.
void TfrmKartaProdejny::btnPrefixCRClick() {
    edtPrefixCR->setText(
        q(EditItemList(environment_, CodeKind::NumberSeries, s(edtPrefixCR->text()), this)));
}

// The field is read-only, so this box is the user's only way to change the name. An empty text is
// accepted here as well.
void TfrmKartaProdejny::btnNazevSouboruClick() {
    QInputDialog box(this);
    box.setWindowTitle("Editace hodnoty");
    box.setLabelText("Název souboru");
    box.setTextValue(edtNazevSouboru->text());
    if (environment_.dialogs.runModal(box) == QDialog::Accepted) {
        edtNazevSouboru->setText(box.textValue());
    }
}

void TfrmKartaProdejny::btnExpSlozkaClick() {
    const std::string start = s(edtExpSlozka->text());
    // An environment can supply its own folder chooser; otherwise Qt's dialog is used. An empty
    // result counts as cancelled in both cases and leaves the field as it was.
    const std::string folder =
        environment_.chooseFolder
            ? environment_.chooseFolder(this, start)
            : s(QFileDialog::getExistingDirectory(this, "Složka pro přenosové soubory", q(start)));
    if (!folder.empty()) {
        edtExpSlozka->setText(q(folder));
    }
}

void TfrmKartaProdejny::btnNastavFTPClick() {
    // A local copy: if the FTP window changes the name, the card's field does not follow.
    std::string remoteName = s(edtNazevSouboru->text());
    // Settings only: the window's own boxes say what failed.
    static_cast<void>(RunFtpModule(1, {}, false, remoteName, environment_.context.settingsFile(),
                                   environment_.reporter, environment_.credentialStore, this));
}

// One SMTP server for the agenda, like the FTP settings.
void TfrmKartaProdejny::btnNastavSMTPClick() {
    // Settings only: the window's own boxes say what failed.
    static_cast<void>(RunSmtpSettings(environment_.context.settingsFile(), environment_.reporter,
                                      environment_.credentialStore, this));
}

// The code goes in as picked, without the upper-casing of the analytic codes. Unticking
// chckKopieCH later disables the button but keeps the code.
void TfrmKartaProdejny::btnVyberCenHladClick() {
    if (const auto code = PickCode(environment_, CodeKind::PriceLevel, this)) {
        edtCenHlad->setText(q(*code));
    }
}

// Shared by the three analytic code buttons. Upper case is applied here because setText does not
// trigger upperCaseInput.
void TfrmKartaProdejny::PickAnalyticCode(CodeKind kind, QLineEdit* field) {
    if (const auto code = PickCode(environment_, kind, this)) {
        field->setText(q(upperCase(*code)));
    }
}

void TfrmKartaProdejny::btnNapovedaClick() {
    static_cast<void>(OpenHelpTopic(environment_.dialogs, this, environment_.context.helpFile,
                                    "pgKartaProd.htm"));
}

}  // namespace velorin::central
