// Page 2 of the central wizard (`tsExport`): the export options for the
// chosen shop (changes only since a date, a message for the shop).
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace velorin::central {

class CentralExportPage : public QWidget {
    Q_OBJECT
  public:
    explicit CentralExportPage(QWidget* parent = nullptr);

    // The message memo only while a message is wanted, the date only while
    // changes only are wanted.
    void updateControls();

    QLabel* lblExpNazevProdejny = nullptr;
    QCheckBox* chckExpZasOd = nullptr;
    QLineEdit* edtExpDatOd = nullptr;
    QCheckBox* chckZprava = nullptr;
    QPlainTextEdit* memTextZprava = nullptr;
};

}  // namespace velorin::central
