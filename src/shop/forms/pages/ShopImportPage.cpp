/*
 * Builds the preview page and fills it from a transfer file that has already been read. The
 * constructor lays out empty value labels and a read-only message box, and showPreview writes the
 * descriptor's data and the stock item count into them. Nothing is read back from the page.
 */
#include "shop/forms/pages/ShopImportPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "bridge/forms/WizardWidgets.h"
#include "common/forms/Dialogs.h"
#include "shop/transfer/CentralFileReader.h"

namespace velorin::shop {

// Creates the controls that showPreview fills; until then the value labels are blank.
ShopImportPage::ShopImportPage(QWidget* parent) : QWidget(parent) {
    setObjectName("tsImport");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(captionLabel("Náhled na přenosový soubor před importem", 12, true));
    layout->addSpacing(8);
    auto* grid = new QGridLayout;
    lblIDPrenosu = new QLabel;
    lblDatumCasPrenosu = new QLabel;
    lblPocetKaretVPrenosu = new QLabel;
    for (QLabel* value : {lblIDPrenosu, lblDatumCasPrenosu, lblPocetKaretVPrenosu}) {
        setBold(value);
    }
    grid->addWidget(new QLabel("Číslo přenosu:"), 0, 0);
    grid->addWidget(lblIDPrenosu, 0, 1);
    grid->addWidget(new QLabel("Přenos byl vytvořen na skladové centrále dne "), 1, 0);
    grid->addWidget(lblDatumCasPrenosu, 1, 1);
    grid->addWidget(new QLabel("Počet skladových karet k aktualizaci:"), 2, 0);
    grid->addWidget(lblPocetKaretVPrenosu, 2, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addSpacing(8);
    lblImpTextZpravaNadpis = captionLabel("Textová zpráva ze skladové centrály", 0, true);
    memImpTextZprava = new QPlainTextEdit;
    memImpTextZprava->setReadOnly(true);
    memImpTextZprava->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(lblImpTextZpravaNadpis);
    // Stretch 1 gives the message box the spare height of the page.
    layout->addWidget(memImpTextZprava, 1);
    layout->addStretch(0);
}

// Overwrites every value on each call, so a second file leaves nothing of the first one behind.
void ShopImportPage::showPreview(const CentralTransferFile& file, const RegionalFormats& formats) {
    const TransferDescriptor& descriptor = file.descriptor;
    lblIDPrenosu->setText(QString::number(descriptor.IDPrenosu));
    lblDatumCasPrenosu->setText(QString::fromStdString(TransferCreatedText(descriptor, formats)));
    // Asked of the table set, not of the table itself: LoadCentralFileTables leaves streamed
    // tables empty and keeps their counts in `written`.
    lblPocetKaretVPrenosu->setText(QString::number(file.tables.recordCount(file.tables.mtExpZas)));
    memImpTextZprava->setPlainText(displayText(descriptor.message));
    // The flag decides, not the text, so heading and box appear or vanish together.
    lblImpTextZpravaNadpis->setVisible(descriptor.Zprava);
    memImpTextZprava->setVisible(descriptor.Zprava);
}

}  // namespace velorin::shop
