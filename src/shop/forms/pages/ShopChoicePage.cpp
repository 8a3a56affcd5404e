/*
 * Builds the page where the user picks import or export, and enables the import controls to match.
 * The constructor creates the widgets, selects export and ties both radio buttons to
 * updateControls, which derives the enabled state from rbImport alone. The widgets are public
 * pointers, so the wizard can work with them directly, while a click on the FTP settings link
 * leaves the page as a signal.
 */
#include "shop/forms/pages/ShopChoicePage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/LinkLabel.h"

namespace velorin::shop {

ShopChoicePage::ShopChoicePage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsVyberOperace");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Jakou operaci chcete nyní provést?", 12, true));
    layout->addSpacing(8);

    rbImport = new QRadioButton("importovat seznam zásob do prodejny");
    layout->addWidget(rbImport);
    auto* importBox = new QVBoxLayout;
    importBox->setContentsMargins(24, 0, 0, 0);
    importBox->addWidget(
        captionLabel("Aktualizuje skladové karty v prodejně podle skladové "
                     "centrály, včetně cen a stavu zásob."));
    importBox->addWidget(new QLabel("Přenosový soubor ze skladové centrály"));
    auto* file = new QHBoxLayout;
    edtImpSoubor = new QLineEdit;
    btnProchImpSoubor = new QPushButton("...");
    btnProchImpSoubor->setFixedWidth(32);
    btnZFTP = new QPushButton("z FTP");
    file->addWidget(edtImpSoubor, 1);
    file->addWidget(btnProchImpSoubor);
    file->addWidget(btnZFTP);
    importBox->addLayout(file);
    auto* options = new QHBoxLayout;
    chckSmazatSoubor = new QCheckBox("pokud import skončí úspěšně, smazat přenosový soubor");
    auto* nastav = new LinkLabel("<nastavení FTP>");
    // The caption's angle brackets could pass for a markup tag under automatic format detection,
    // so the text is forced to plain.
    nastav->setTextFormat(Qt::PlainText);
    connect(nastav, &LinkLabel::clicked, this, &ShopChoicePage::ftpSettingsClicked);
    lblNastavFTP = nastav;
    options->addWidget(chckSmazatSoubor, 1);
    options->addWidget(lblNastavFTP);
    importBox->addLayout(options);
    layout->addLayout(importBox);
    layout->addSpacing(12);

    // Both radio buttons become children of this page through its layouts, so Qt keeps them
    // exclusive without a button group.
    rbExport = new QRadioButton("exportovat prodejky na skladovou centrálu");
    rbExport->setChecked(true);
    layout->addWidget(rbExport);
    auto* exportNote =
        captionLabel("Provede export prodejek a vytvoří přenosový soubor pro skladovou centrálu.");
    exportNote->setContentsMargins(24, 0, 0, 0);
    layout->addWidget(exportNote);
    layout->addStretch(1);

    connect(rbImport, &QRadioButton::clicked, this, &ShopChoicePage::updateControls);
    connect(rbExport, &QRadioButton::clicked, this, &ShopChoicePage::updateControls);
}

// Code that switches the choice with setChecked has to call this itself, since clicked is emitted
// for user clicks and not for setChecked.
void ShopChoicePage::updateControls() {
    const bool import = rbImport->isChecked();
    btnProchImpSoubor->setEnabled(import);
    paintEnabled(edtImpSoubor, import);
    chckSmazatSoubor->setEnabled(import);
    lblNastavFTP->setEnabled(import);
    btnZFTP->setEnabled(import);
}

}  // namespace velorin::shop
