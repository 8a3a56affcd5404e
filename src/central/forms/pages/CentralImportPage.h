// Page 3 of the central wizard (`tsImport`): the preview of a shop's transfer
// file and its document list.
#pragma once

#include <QWidget>

#include "central/CentralOperations.h"

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace velorin::central {

class CentralImportPage : public QWidget {
    Q_OBJECT
  public:
    explicit CentralImportPage(QWidget* parent = nullptr);

    // Fills the labels, the shop's message (shown only when the file has
    // one) and the document grid.
    void showPreview(const SalesPreviewPage& preview);

    QLabel* lblIDPrenosu = nullptr;
    QLabel* lblDatumCasPrenosu = nullptr;
    QLabel* lblImpNazevProdejny = nullptr;
    QLabel* lblImpMetodaExportu = nullptr;
    QLabel* lblPocetImpDokladu = nullptr;
    QLabel* lblImpTextZpravaNadpis = nullptr;
    QPlainTextEdit* memImpTextZprava = nullptr;
    QTableWidget* grExpDokl = nullptr;
};

}  // namespace velorin::central
