// Page 3 of the shop wizard (`tsImport`): the preview of the central's
// transfer file before the import.
#pragma once

#include <QWidget>

#include <string>

#include "common/text/RegionalFormats.h"

class QLabel;
class QPlainTextEdit;

namespace velorin::shop {

struct CentralTransferFile;

class ShopImportPage : public QWidget {
    Q_OBJECT
  public:
    explicit ShopImportPage(QWidget* parent = nullptr);

    // Transfer number, creation date and time, stock item count and, when
    // the file carries one, the central's message.
    void showPreview(const CentralTransferFile& file, const RegionalFormats& formats);

    QLabel* lblIDPrenosu = nullptr;
    QLabel* lblDatumCasPrenosu = nullptr;
    QLabel* lblPocetKaretVPrenosu = nullptr;
    QLabel* lblImpTextZpravaNadpis = nullptr;
    QPlainTextEdit* memImpTextZprava = nullptr;
};

}  // namespace velorin::shop
