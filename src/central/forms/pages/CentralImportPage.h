// Page 3 of the central wizard (`tsImport`): the preview of a shop's transfer
// file and its document list.
#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QTableWidget;

namespace velorin::central {

class CentralImportPage : public QWidget {
    Q_OBJECT
  public:
    explicit CentralImportPage(QWidget* parent = nullptr);

    QLabel* lblImpCislo = nullptr;
    QLabel* lblImpDatum = nullptr;
    QLabel* lblImpProdejna = nullptr;
    QLabel* lblImpZpusob = nullptr;
    QLabel* lblImpPocet = nullptr;
    QPlainTextEdit* memImpZprava = nullptr;
    QTableWidget* grExpDokl = nullptr;
};

}  // namespace velorin::central
