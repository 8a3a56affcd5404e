// Page 2 of the shop wizard (`tsExport`): which receipts go into the
// transfer file for the central, how the file travels, its name and the
// message for the central. The sales export reads the page as
// ShopExportOptions.
#pragma once

#include <QWidget>

#include "shop/ShopContext.h"
#include "shop/ShopOperations.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace velorin::shop {

class ShopExportPage : public QWidget {
    Q_OBJECT
  public:
    explicit ShopExportPage(QWidget* parent = nullptr);

    // The settings start-up read (delivery, folder, address, file name).
    void showSettings(const ShopWizardSettings& settings);
    // The page's choices (without the message text, which the wizard holds).
    ShopExportOptions options(const RegionalFormats& formats) const;
    // Each field only with its option; "Nastavení FTP" only with FTP; the
    // message only for a new export.
    void updateControls();

    QRadioButton* rbExpPouzeNeexp = nullptr;
    QRadioButton* rbExpPouzeDatum = nullptr;
    QLineEdit* edtDatumVystOd = nullptr;
    QLineEdit* edtDatumVystDo = nullptr;
    QRadioButton* rbExpPosledni = nullptr;
    QRadioButton* rbPripojitKEmailu = nullptr;
    QLabel* lblEmailAdresa = nullptr;  // "E-mailová adresa"
    QLineEdit* edtEmailAdresa = nullptr;
    QRadioButton* rbUlozitDoSlozky = nullptr;
    QLineEdit* edtExpSlozka = nullptr;
    QRadioButton* rbNahratNaFTP = nullptr;
    QPushButton* btnNastavFTP = nullptr;
    QPushButton* btnNastavSMTP = nullptr;
    QLineEdit* edtNazevSouboru = nullptr;
    QPushButton* btnNazevSouboru = nullptr;
    QCheckBox* chckZprava = nullptr;
    QPushButton* btnZprava = nullptr;

  signals:
    void ftpSettingsClicked();
    void smtpSettingsClicked();
};

}  // namespace velorin::shop
