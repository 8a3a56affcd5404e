/*
 * Builds the export options page from top to bottom: the shop's name, the changes-only choice with
 * its date, and the message choice with its memo. Both check boxes lead to the same
 * updateControls, which works out the enabled state of the two editors from the boxes alone, so no
 * further state has to be kept in step.
 */
#include "central/forms/pages/CentralExportPage.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "bridge/forms/WizardWidgets.h"

namespace velorin::central {

CentralExportPage::CentralExportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsExport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Možnosti exportu", 12, true));
    auto* shop = new QHBoxLayout;
    shop->addWidget(new QLabel("Prodejna:"));
    lblExpNazevProdejny = captionLabel("", 0, true);
    shop->addWidget(lblExpNazevProdejny, 1);
    layout->addLayout(shop);

    auto* since = new QHBoxLayout;
    chckExpZasOd = new QCheckBox("exportovat jen nové a změněné zásoby od");
    edtExpDatOd = new QLineEdit;
    edtExpDatOd->setMaximumWidth(120);
    since->addWidget(chckExpZasOd);
    since->addWidget(edtExpDatOd);
    since->addStretch(1);
    layout->addLayout(since);

    chckZprava = new QCheckBox("poslat prodejně zprávu (vzkaz)");
    layout->addWidget(chckZprava);
    memTextZprava = new QPlainTextEdit;
    // Enter breaks the message's lines; Tab leaves it, so no key traps the focus.
    memTextZprava->setTabChangesFocus(true);
    layout->addWidget(memTextZprava, 1);
    // Qt emits clicked for a user's click but not for setChecked, so code that sets a box itself
    // has to call updateControls afterwards.
    connect(chckZprava, &QCheckBox::clicked, this, &CentralExportPage::updateControls);
    connect(chckExpZasOd, &QCheckBox::clicked, this, &CentralExportPage::updateControls);
}

void CentralExportPage::updateControls() {
    paintEnabled(memTextZprava, chckZprava->isChecked());
    edtExpDatOd->setEnabled(chckExpZasOd->isChecked());
}

}  // namespace velorin::central
