/*
 * Lays out the choice between export and import and refreshes it on request. It is a plain view
 * that connects no signals: its owner reacts to the public widgets, passes the shops to showShops
 * and calls updateControls after the choice or the list changes. Until the first updateControls
 * call, all controls are enabled.
 */
#include "central/forms/pages/CentralChoicePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/ReadOnlyGrid.h"

namespace velorin::central {

CentralChoicePage::CentralChoicePage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsVyberOperace");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Jakou operaci chcete nyní provést?", 12, true));

    // Both radio buttons become children of the page, which makes them exclusive although the shop
    // grid lies between them.
    rbExport = new QRadioButton("exportovat aktuální stav zásob do prodejny");
    rbImport = new QRadioButton("importovat data z prodejny do Money");
    rbImport->setChecked(true);
    layout->addWidget(rbExport);

    auto* shops = new QHBoxLayout;
    grProdejny = makeReadOnlyGrid({"Název prodejny", "Poslední export", "Poslední import"});
    grProdejny->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    grProdejny->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    shops->addWidget(grProdejny, 1);
    auto* shopButtons = new QVBoxLayout;
    btnPridatProd = new QPushButton("Přidat");
    btnOpravitProd = new QPushButton("Opravit");
    btnOdstranitProd = new QPushButton("Odstranit");
    for (QPushButton* button : {btnPridatProd, btnOpravitProd, btnOdstranitProd}) {
        shopButtons->addWidget(button);
    }
    shopButtons->addStretch(1);
    shops->addLayout(shopButtons);
    layout->addLayout(shops, 1);

    layout->addWidget(rbImport);
    auto* file = new QHBoxLayout;
    edtImpSoubor = new QLineEdit;
    btnProchImpSoubor = new QPushButton("...");
    btnProchImpSoubor->setFixedWidth(32);
    btnZFTP = new QPushButton("z FTP");
    file->addWidget(edtImpSoubor, 1);
    file->addWidget(btnProchImpSoubor);
    file->addWidget(btnZFTP);
    layout->addLayout(file);

    chckSmazatSoubor = new QCheckBox("pokud import skončí úspěšně, smazat přenosový soubor");
    layout->addWidget(chckSmazatSoubor);
}

void CentralChoicePage::showShops(const std::vector<ShopSummary>& shops) {
    // Read before the row count changes, because removing rows can move the current one.
    const int selectedRow = grProdejny->currentRow();
    grProdejny->setRowCount(static_cast<int>(shops.size()));
    for (std::size_t i = 0; i < shops.size(); ++i) {
        const int row = static_cast<int>(i);
        grProdejny->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(shops[i].Nazev)));
        grProdejny->setItem(row, 1,
                            new QTableWidgetItem(QString::fromStdString(shops[i].PoslExport)));
        grProdejny->setItem(row, 2,
                            new QTableWidgetItem(QString::fromStdString(shops[i].PoslImport)));
    }
    if (!shops.empty()) {
        // The position is kept, not the shop: after a deletion, the shop that moved up is
        // selected. With row 4 of five shops deleted, clamp(4, 0, 3) gives 3; with no current row,
        // -1 becomes 0. The check for an empty list is required, as clamp is undefined when its
        // upper limit is below the lower.
        const int row = std::clamp(selectedRow, 0, static_cast<int>(shops.size()) - 1);
        grProdejny->setCurrentCell(row, 0);
    }
}

void CentralChoicePage::updateControls(bool anyShop) {
    const bool import = rbImport->isChecked();
    btnProchImpSoubor->setEnabled(import);
    btnZFTP->setEnabled(import);
    paintEnabled(edtImpSoubor, import);
    chckSmazatSoubor->setEnabled(import);
    // Independent of the export or import choice. The add button is not touched, so a first shop
    // can be created while the grid is empty.
    btnOpravitProd->setEnabled(anyShop);
    btnOdstranitProd->setEnabled(anyShop);
}

}  // namespace velorin::central
