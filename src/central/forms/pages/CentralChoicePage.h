// Page 1 of the central wizard (`tsVyberOperace`): export to a shop chosen in
// the shop grid (with adding, editing and deleting cards), or import of a
// shop's transfer file chosen on disk or fetched from FTP.
#pragma once

#include <QWidget>

#include <vector>

#include "central/CentralOperations.h"
#include "central/registry/ShopStatus.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velorin::central {

class CentralChoicePage : public QWidget {
    Q_OBJECT
  public:
    explicit CentralChoicePage(QWidget* parent = nullptr);

    // Fills the grid, keeping the selected row where it can.
    // The shops' rows; `statuses` (in the same order, or empty) fill the
    // columns of their state as "vlrreg status" shows it.
    void showShops(const std::vector<ShopSummary>& shops,
                   const std::vector<ShopStatusRow>& statuses = {});
    // The import controls only while import is chosen; edit and delete only
    // with a shop in the grid.
    void updateControls(bool anyShop);

    QRadioButton* rbExport = nullptr;
    QRadioButton* rbImport = nullptr;
    QTableWidget* grProdejny = nullptr;
    QPushButton* btnPridatProd = nullptr;
    QPushButton* btnOpravitProd = nullptr;
    QPushButton* btnOdstranitProd = nullptr;
    QLineEdit* edtImpSoubor = nullptr;
    QPushButton* btnProchImpSoubor = nullptr;
    QPushButton* btnZFTP = nullptr;
    QCheckBox* chckSmazatSoubor = nullptr;
};

}  // namespace velorin::central
