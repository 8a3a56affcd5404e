// The Money folder dialog "Instalace": the folder of the Money installation
// the module joins, filled from the last installation, checked on "OK" (it
// must exist and hold "MonS3.ini").
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QToolButton;

namespace velorin {
class Dialogs;
}

namespace velorin::installer {

class TfrmSlozkaMoney : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmSlozkaMoney(Dialogs& dialogs, QWidget* parent = nullptr);

    // The system's folder dialog; returns "" when cancelled. Tests replace it.
    std::function<QString(QWidget* parent, const QString& start)> chooseFolder;

    // The accepted folder, with a trailing separator.
    QString folder() const;

    QLineEdit* edtSlozkaMoney;
    QToolButton* btnProchazet;
    QPushButton* btnOK;
    QPushButton* btnStorno;

  public slots:
    void btnOKClick();
    void btnStornoClick();
    void btnProchazetClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Dialogs& dialogs_;
};

}  // namespace velorin::installer
