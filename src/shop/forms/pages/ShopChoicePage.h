// Page 1 of the shop wizard (`tsVyberOperace`): import of the central's
// stock list from a file on disk or on the FTP server, or export of the
// shop's receipts for the central.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velorin::shop {

class ShopChoicePage : public QWidget {
    Q_OBJECT
  public:
    explicit ShopChoicePage(QWidget* parent = nullptr);

    // The import controls only while import is chosen.
    void updateControls();

    QRadioButton* rbImport = nullptr;
    QLineEdit* edtImpSoubor = nullptr;
    QPushButton* btnProchImpSoubor = nullptr;
    QPushButton* btnZFTP = nullptr;
    QLabel* lblNastavFTP = nullptr;
    QCheckBox* chckSmazatSoubor = nullptr;
    QRadioButton* rbExport = nullptr;

  signals:
    void ftpSettingsClicked();
};

}  // namespace velorin::shop
