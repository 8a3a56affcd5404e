/*
 * Lays out the wizard's choice between export and import and shows the shops in a grid. The page
 * connects no signals and holds no data of its own: its owner reacts to the public controls,
 * passes the shops to showShops, and calls updateControls after the choice or the presence of
 * shops changes. The constructor calls neither, so both are needed before the page is first used.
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

    rbExport = new QRadioButton("exportovat aktuální stav zásob do prodejny");
    rbImport = new QRadioButton("importovat data z prodejny do Money");
    rbImport->setChecked(true);
    layout->addWidget(rbExport);

    auto* shops = new QHBoxLayout;
    // The card's own three columns first, then the shop's state.
    grProdejny = makeReadOnlyGrid({"Název prodejny", "Poslední export", "Poslední import", "ID",
                                   "Doručení", "Č. exportu", "Č. importu", "Dní od posl. souboru",
                                   "Čeká ve složce", "Stav"});
    // The name column is left out, so it keeps the resize mode makeReadOnlyGrid gave it.
    for (int column = 1; column < grProdejny->columnCount(); ++column) {
        grProdejny->horizontalHeader()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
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

void CentralChoicePage::showShops(const std::vector<ShopSummary>& shops,
                                  const std::vector<ShopStatusRow>& statuses) {
    // Read before the row count changes, since removing rows can move the current row.
    const int selectedRow = grProdejny->currentRow();
    grProdejny->setRowCount(static_cast<int>(shops.size()));
    for (std::size_t i = 0; i < shops.size(); ++i) {
        const int row = static_cast<int>(i);
        grProdejny->setItem(row, 0, new QTableWidgetItem(QString::fromStdString(shops[i].Nazev)));
        grProdejny->setItem(row, 1,
                            new QTableWidgetItem(QString::fromStdString(shops[i].PoslExport)));
        grProdejny->setItem(row, 2,
                            new QTableWidgetItem(QString::fromStdString(shops[i].PoslImport)));
        // Shops without a status get empty cells in columns 3 to 9. They must be written, because
        // setRowCount keeps the cells of remaining rows and an earlier state would stay visible.
        if (i >= statuses.size()) {
            for (int column = 3; column < grProdejny->columnCount(); ++column) {
                grProdejny->setItem(row, column, new QTableWidgetItem);
            }
            continue;
        }
        // Matched by position, not by ID: a different order would show one shop's state beside
        // another's name.
        const ShopStatusRow& status = statuses[i];
        // Any value other than "folder" and "ftp" is shown as e-mail.
        const std::string delivery = status.delivery == "folder" ? "složka " + status.ExpSlozka
                                     : status.delivery == "ftp"  ? "FTP"
                                                                 : "e-mail " + status.EmailAdr;
        // An unknown number shows as "-", which keeps it apart from a real 0.
        auto optional = [](const std::optional<int>& value) {
            return value ? QString::number(*value) : QString("-");
        };
        const QStringList cells = {QString::number(status.ID),
                                   QString::fromStdString(delivery),
                                   QString::number(status.lastExport),
                                   QString::number(status.lastImport),
                                   optional(status.daysSinceLastFile),
                                   optional(status.waitingInFolder),
                                   status.quiet ? "BEZ SPOJENÍ" : "v pořádku"};
        // The seven cells fill columns 3 to 9, so their order must follow the grid's headings.
        for (int k = 0; k < cells.size(); ++k) {
            grProdejny->setItem(row, 3 + k, new QTableWidgetItem(cells[k]));
        }
    }
    if (!shops.empty()) {
        // Keeps the row number, not the shop: row 4 becomes row 2 when three shops remain, and no
        // current row (-1) becomes row 0. An empty list is skipped because clamp would then get an
        // upper bound of -1, below the lower one.
        const int row = std::clamp(selectedRow, 0, static_cast<int>(shops.size()) - 1);
        grProdejny->setCurrentCell(row, 0);
    }
}

// The grid and btnPridatProd are not touched, so a first shop can be added while the grid is
// empty, and cards can be edited whichever operation is chosen.
void CentralChoicePage::updateControls(bool anyShop) {
    const bool import = rbImport->isChecked();
    btnProchImpSoubor->setEnabled(import);
    btnZFTP->setEnabled(import);
    paintEnabled(edtImpSoubor, import);
    chckSmazatSoubor->setEnabled(import);
    btnOpravitProd->setEnabled(anyShop);
    btnOdstranitProd->setEnabled(anyShop);
}

}  // namespace velorin::central
