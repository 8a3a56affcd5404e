/*
 * Shows what a shop's transfer file contains before it is imported. The constructor builds empty
 * labels, a message box and a document grid; showPreview then fills them from ready-made texts in
 * a SalesPreviewPage. Nothing is imported or computed here.
 */
#include "central/forms/pages/CentralImportPage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/ReadOnlyGrid.h"

namespace velorin::central {

CentralImportPage::CentralImportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsImport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Náhled na přenosový soubor před importem", 12, true));
    auto* grid = new QGridLayout;
    lblIDPrenosu = new QLabel;
    lblDatumCasPrenosu = new QLabel;
    lblImpNazevProdejny = new QLabel;
    lblImpMetodaExportu = new QLabel;
    // Pairs each caption with its value label, so the order in this table is the order on the
    // page.
    const std::pair<const char*, QLabel*> rows[] = {
        {"Číslo přenosu:", lblIDPrenosu},
        {"Přenos byl vytvořen na prodejně dne:", lblDatumCasPrenosu},
        {"Název prodejny:", lblImpNazevProdejny},
        {"Zvolená metoda exportu na prodejně:", lblImpMetodaExportu},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(value, row, 1);
        setBold(value);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    lblImpTextZpravaNadpis = new QLabel("Textová zpráva z prodejny");
    layout->addWidget(lblImpTextZpravaNadpis);
    memImpTextZprava = new QPlainTextEdit;
    memImpTextZprava->setReadOnly(true);
    memImpTextZprava->setMaximumHeight(60);
    layout->addWidget(memImpTextZprava);
    lblPocetImpDokladu = new QLabel;
    layout->addWidget(lblPocetImpDokladu);
    grExpDokl = makeReadOnlyGrid({"Číslo dokladu", "Datum", "Celkem s DPH", "Vystavil"});
    // With this policy the grid shows no menu of its own but emits customContextMenuRequested, to
    // which the page itself connects nothing.
    grExpDokl->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(grExpDokl, 1);
}

// Can be called again for another file, as the labels, the message and the row count are set anew
// each time.
void CentralImportPage::showPreview(const SalesPreviewPage& preview) {
    auto q = [](const std::string& text) { return QString::fromStdString(text); };
    lblIDPrenosu->setText(q(preview.IDPrenosu));
    lblDatumCasPrenosu->setText(q(preview.DatumCasPrenosu));
    lblImpNazevProdejny->setText(q(preview.NazevProdejny));
    lblImpMetodaExportu->setText(q(preview.MetodaExportu));
    lblPocetImpDokladu->setText(q(preview.PocetDokladu));
    lblImpTextZpravaNadpis->setVisible(preview.showMessage);
    memImpTextZprava->setVisible(preview.showMessage);
    // Set even when the memo is hidden, so the message of an earlier file does not stay in it.
    memImpTextZprava->setPlainText(q(preview.message));
    grExpDokl->setRowCount(static_cast<int>(preview.rows.size()));
    for (std::size_t r = 0; r < preview.rows.size(); ++r) {
        // The limit of 4 matches the grid's columns; further values in a row are ignored, and a
        // shorter row is read just to its end.
        for (std::size_t c = 0; c < preview.rows[r].size() && c < 4; ++c) {
            auto* item = new QTableWidgetItem(q(preview.rows[r][c]));
            // Column 2 is the total including tax, right-aligned so that the amounts line up.
            if (c == 2) {
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            }
            // The grid takes ownership of the item.
            grExpDokl->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    }
    // Makes the first document current; an empty preview has no cell to choose.
    if (!preview.rows.empty()) {
        grExpDokl->setCurrentCell(0, 0);
    }
}

}  // namespace velorin::central
