// The shop launcher's password dialog ("Ověření přístupových práv"): a masked
// field and "OK" / "Zpět".
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace velorin::launcher {

class TfrmHeslo : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmHeslo(QWidget* parent = nullptr);

    QLineEdit* edtHeslo;
    QPushButton* btnOK;
    QPushButton* btnZpet;

  protected:
    void showEvent(QShowEvent* event) override;
};

}  // namespace velorin::launcher
