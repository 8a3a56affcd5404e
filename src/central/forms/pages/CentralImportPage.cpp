#include "central/forms/pages/CentralImportPage.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QVBoxLayout>

#include <utility>

#include "bridge/forms/WizardWidgets.h"

namespace velorin::central {

CentralImportPage::CentralImportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsImport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Náhled na přenosový soubor před importem", 12, true));
    auto* grid = new QGridLayout;
    lblImpCislo = new QLabel;
    lblImpDatum = new QLabel;
    lblImpProdejna = new QLabel;
    lblImpZpusob = new QLabel;
    lblImpPocet = new QLabel;
    const std::pair<const char*, QLabel*> rows[] = {
        {"Číslo přenosu:", lblImpCislo},     {"Datum a čas vytvoření:", lblImpDatum},
        {"Název prodejny:", lblImpProdejna}, {"Způsob exportu:", lblImpZpusob},
        {"Počet dokladů:", lblImpPocet},
    };
    int row = 0;
    for (const auto& [caption, value] : rows) {
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addWidget(new QLabel("Zpráva z prodejny:"));
    memImpZprava = new QPlainTextEdit;
    memImpZprava->setReadOnly(true);
    memImpZprava->setMaximumHeight(60);
    layout->addWidget(memImpZprava);
    grExpDokl = new QTableWidget(0, 0);
    grExpDokl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grExpDokl->setSelectionBehavior(QAbstractItemView::SelectRows);
    grExpDokl->setContextMenuPolicy(Qt::CustomContextMenu);
    grExpDokl->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(grExpDokl, 1);
}

}  // namespace velorin::central
