/*
 * Runs the modal lists from which the shop card takes a store, a stock group or a code, and the
 * editor for a ";"-terminated list of codes. The free functions at the end load the table first,
 * then run the dialog through the environment's Dialogs and read its result only after acceptance.
 * In the three pickers a grid row number is also the index into the data that filled the grid, so
 * both must keep the same order. The editor keeps its state in its list widget alone and calls
 * PickCode for each item added.
 */
#include "central/forms/card/CardPickers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "common/forms/ReadOnlyGrid.h"
#include "common/forms/WindowBehaviour.h"

namespace velorin::central {

namespace {

// fromStdString reads the bytes as UTF-8 and toStdString in TfrmEditorPol::text() writes UTF-8
// again, so accented codes survive the round trip.
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// The row must already exist, because an item set outside the grid's row count is not shown;
// callers raise the count first. The grid owns the items and deletes those it replaces.
void setRow(QTableWidget* grid, int row, const QStringList& cells) {
    for (int column = 0; column < cells.size(); ++column) {
        grid->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
}

// The layout and both buttons have no parent yet; adding the row to the dialog's layout gives them
// one.
QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

}  // namespace

TfrmSklady::TfrmSklady(MemTable list, QWidget* parent) : QDialog(parent), list_(std::move(list)) {
    setWindowTitle("Seznam skladů");
    grSklady = makeReadOnlyGrid({"Název skladu", "Číslo"});
    chckCeniky = new QCheckBox("zobrazovat i ceníky");
    btnOK = new QPushButton("OK");
    btnOK->setDefault(true);
    btnStorno = new QPushButton("Storno");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grSklady, 1);
    layout->addWidget(chckCeniky);
    layout->addLayout(buttonRow(btnOK, btnStorno));
    // The signal's bool is dropped, since FillGrid asks the check box itself and can therefore
    // also be called directly.
    connect(chckCeniky, &QCheckBox::toggled, this, &TfrmSklady::FillGrid);
    connect(btnOK, &QPushButton::clicked, this, &TfrmSklady::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(grSklady, &QTableWidget::cellDoubleClicked, this, &TfrmSklady::btnOKClick);
    installWindowBehaviour(this);
    resize(420, 360);
    // Comes last because it uses the grid, the check box and the OK button created above.
    FillGrid();
}

// Rebuilds visible_ and the grid together, so that btnOKClick can index one by the other. With
// three records whose TypSkladu is false, true, false, the unticked box gives two rows and row 1,
// counted from 0, is the third record; ticked, row 1 is the second.
void TfrmSklady::FillGrid() {
    visible_.clear();
    for (const Record& record : list_.records()) {
        if (!record.asBoolean("TypSkladu") || chckCeniky->isChecked()) {
            visible_.push_back({record.asInteger("Cislo"), record.asString("Nazev")});
        }
    }
    grSklady->setRowCount(static_cast<int>(visible_.size()));
    for (std::size_t i = 0; i < visible_.size(); ++i) {
        setRow(grSklady, static_cast<int>(i),
               {q(visible_[i].Nazev), QString::number(visible_[i].Cislo)});
    }
    // Each refill selects the first row again, so a store selected before the box was toggled does
    // not stay selected.
    if (!visible_.empty()) {
        grSklady->selectRow(0);
    }
    btnOK->setEnabled(!visible_.empty());
}

void TfrmSklady::btnOKClick() {
    const int row = grSklady->currentRow();
    // A double click arrives here without passing the OK button, so its disabled state is not
    // enough and the row is checked again; currentRow() is -1 when there is none.
    if (visible_.empty() || row < 0 || row >= static_cast<int>(visible_.size())) {
        return;
    }
    result_ = visible_[static_cast<std::size_t>(row)];
    accept();
}

// Fills the grid once and keeps only rows_, as this list has no filter. The group and store passed
// in merely decide which row is selected at the start.
TfrmSklSkupiny::TfrmSklSkupiny(MemTable list, int group, int store, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle("Seznam skladových skupin");
    grSkupiny = makeReadOnlyGrid({"Název skupiny", "Zkratka", "Sklad"});
    btnOK = new QPushButton("OK");
    btnOK->setDefault(true);
    btnStorno = new QPushButton("Storno");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grSkupiny, 1);
    layout->addLayout(buttonRow(btnOK, btnStorno));
    connect(btnOK, &QPushButton::clicked, this, &TfrmSklSkupiny::btnOKClick);
    connect(btnStorno, &QPushButton::clicked, this, &QDialog::reject);
    connect(grSkupiny, &QTableWidget::cellDoubleClicked, this, &TfrmSklSkupiny::btnOKClick);
    installWindowBehaviour(this);
    resize(480, 360);

    int current = 0;
    for (const Record& record : list.records()) {
        Choice choice{
            {record.asInteger("Cislo"), record.asInteger("CSkladu"), record.asString("Nazev")},
            record.asString("NazSkladu")};
        // Both numbers must match, as the same group number may occur under another store. For
        // rows (1, 1), (1, 2), (2, 1) as group and store, asking for group 1 in store 2 gives
        // current = 1. Without a match it stays 0, the first row; among equal pairs the last wins.
        if (choice.group.Cislo == group && choice.group.CSkladu == store) {
            current = static_cast<int>(rows_.size());
        }
        const int row = static_cast<int>(rows_.size());
        grSkupiny->setRowCount(row + 1);
        setRow(grSkupiny, row,
               {q(choice.group.Nazev), q(record.asString("Zkratka")), q(choice.storeName)});
        // Moved only after setRow has read the names from it. Until this push, rows_.size() is the
        // index of the record in hand, which the preselection above relies on.
        rows_.push_back(std::move(choice));
    }
    if (!rows_.empty()) {
        grSkupiny->selectRow(current);
    }
    btnOK->setEnabled(!rows_.empty());
}

void TfrmSklSkupiny::btnOKClick() {
    const int row = grSkupiny->currentRow();
    if (row < 0 || row >= static_cast<int>(rows_.size())) {
        return;
    }
    result_ = rows_[static_cast<std::size_t>(row)];
    accept();
}

// There are no buttons here: a double click and the Enter keys both end in Choose(). The list is
// kept because Choose() reads the chosen record from it again.
TfrmSeznam1::TfrmSeznam1(CodeKind kind, MemTable list, Dialogs& dialogs, QWidget* parent)
    : QDialog(parent), kind_(kind), list_(std::move(list)), dialogs_(dialogs) {
    setWindowTitle(CodeList(kind).caption);
    grSeznam = makeReadOnlyGrid({"Zkratka", "Název"});
    grSeznam->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    grSeznam->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grSeznam, 1);
    int row = 0;
    grSeznam->setRowCount(static_cast<int>(list_.recordCount()));
    for (const Record& record : list_.records()) {
        setRow(grSeznam, row++, {q(record.asString("Zkratka")), q(record.asString("Nazev"))});
    }
    if (row > 0) {
        grSeznam->selectRow(0);
    }
    connect(grSeznam, &QTableWidget::cellDoubleClicked, this, &TfrmSeznam1::Choose);
    installWindowBehaviour(this);
    resize(420, 360);
}

// Return is the main key and Enter the one on the keypad; both are handled before QDialog sees
// them.
void TfrmSeznam1::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Choose();
        return;
    }
    QDialog::keyPressEvent(event);  // Escape rejects
}

// Looks the record up by grid row, which works because the constructor filled the rows in the
// order of list_.records().
void TfrmSeznam1::Choose() {
    const int row = grSeznam->currentRow();
    const std::vector<Record> records = list_.records();
    if (row < 0 || row >= static_cast<int>(records.size())) {
        return;
    }
    const Record record = records[static_cast<std::size_t>(row)];
    // A price level with a nonzero intFree is refused: after the warning the dialog closes as
    // cancelled, so PickCode returns nothing and the user has to open the list again to take
    // another.
    if (kind_ == CodeKind::PriceLevel && record.asInteger("intFree") != 0) {
        dialogs_.showMessage(this, displayText(kPriceLevelNotCopyable), MessageBoxType::Warning);
        reject();
        return;
    }
    result_ = record.asString("Zkratka");
    accept();
}

TfrmEditorPol::TfrmEditorPol(CardEnvironment& environment, CodeKind kind, const std::string& text,
                             QWidget* parent)
    : QDialog(parent), environment_(environment), kind_(kind) {
    setWindowTitle("Seznam položek");
    lstPolozky = new QListWidget;
    btnPridat = new QPushButton("Přidat");
    btnVyjmout = new QPushButton("Vyjmout");
    btnOK = new QPushButton("OK");
    btnOK->setDefault(true);
    btnZpet = new QPushButton("Zpět");
    auto* side = new QVBoxLayout;
    side->addWidget(btnPridat);
    side->addWidget(btnVyjmout);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(lstPolozky, 1);
    top->addLayout(side);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttonRow(btnOK, btnZpet));
    for (const std::string& item : SplitSeriesList(text, false)) {
        lstPolozky->addItem(q(item));
    }
    if (lstPolozky->count() > 0) {
        lstPolozky->setCurrentRow(0);
    }
    connect(btnPridat, &QPushButton::clicked, this, &TfrmEditorPol::btnPridatClick);
    connect(btnVyjmout, &QPushButton::clicked, this, &TfrmEditorPol::btnVyjmoutClick);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnZpet, &QPushButton::clicked, this, &QDialog::reject);
    installWindowBehaviour(this);
    resize(360, 300);
    UpdateControls();
}

// Every item gets its ";", the last one too: items A and B give "A;B;", and an empty list gives an
// empty string.
std::string TfrmEditorPol::text() const {
    std::string joined;
    for (int i = 0; i < lstPolozky->count(); ++i) {
        joined += lstPolozky->item(i)->text().toStdString() + ";";
    }
    return joined;
}

void TfrmEditorPol::UpdateControls() {
    btnVyjmout->setEnabled(lstPolozky->count() > 0);
}

// A cancelled picker, an unreadable list and a refused price level all come back as no code and
// leave the items as they were.
void TfrmEditorPol::btnPridatClick() {
    const auto code = PickCode(environment_, kind_, this);
    if (!code) {
        return;
    }
    // MatchFixedString compares whole texts but ignores case, hence the added flag: "AB" is a
    // duplicate of "AB", but not of "ab" or "ABC".
    if (!lstPolozky->findItems(q(*code), Qt::MatchFixedString | Qt::MatchCaseSensitive).isEmpty()) {
        environment_.dialogs.showMessage(this,
                                         q("Zkratka \"" + *code + "\" již v seznamu existuje."),
                                         MessageBoxType::Information);
        return;
    }
    lstPolozky->addItem(q(*code));
    lstPolozky->setCurrentRow(lstPolozky->count() - 1);
    UpdateControls();
}

void TfrmEditorPol::btnVyjmoutClick() {
    const int row = lstPolozky->currentRow();
    if (row >= 0) {
        // takeItem only detaches the item and passes its ownership to the caller, so it must be
        // deleted here.
        delete lstPolozky->takeItem(row);
    }
    UpdateControls();
}

std::optional<CardStore> PickStore(CardEnvironment& environment, QWidget* parent) {
    MemTable list;
    if (failed(LoadStoreList(environment.money(), list))) {
        return std::nullopt;
    }
    TfrmSklady frm(std::move(list), parent);
    if (environment.dialogs.runModal(frm) != QDialog::Accepted) {
        return std::nullopt;
    }
    return frm.result();
}

std::optional<TfrmSklSkupiny::Choice> PickGroup(CardEnvironment& environment, int group, int store,
                                                QWidget* parent) {
    MemTable list;
    if (failed(LoadGroupList(environment.money(), list))) {
        return std::nullopt;
    }
    TfrmSklSkupiny frm(std::move(list), group, store, parent);
    if (environment.dialogs.runModal(frm) != QDialog::Accepted) {
        return std::nullopt;
    }
    return frm.result();
}

// No value also covers a code that TfrmSeznam1 refused, because it rejects the dialog in that
// case.
std::optional<std::string> PickCode(CardEnvironment& environment, CodeKind kind, QWidget* parent) {
    MemTable list;
    if (failed(LoadCodeList(environment.money(), kind, list))) {
        return std::nullopt;
    }
    TfrmSeznam1 frm(kind, std::move(list), environment.dialogs, parent);
    if (environment.dialogs.runModal(frm) != QDialog::Accepted) {
        return std::nullopt;
    }
    return frm.result();
}

// Loads nothing itself; the code list is read each time an item is added. OK returns the text
// rebuilt from the items, while any other ending returns the caller's text untouched.
std::string EditItemList(CardEnvironment& environment, CodeKind kind, const std::string& text,
                         QWidget* parent) {
    TfrmEditorPol frm(environment, kind, text, parent);
    if (environment.dialogs.runModal(frm) != QDialog::Accepted) {
        return text;
    }
    return frm.text();
}

}  // namespace velorin::central
