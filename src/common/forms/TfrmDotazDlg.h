// The confirmation dialog: before an operation that cannot be undone the user
// must type "ANO" (any case) into a field. Confirm() runs it once.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velorin {

class Dialogs;

class TfrmDotazDlg : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmDotazDlg(QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    QLabel* lblPotvrdInfo;  // the fixed instruction
    QLabel* imgDotaz;
    QLabel* lblMsg;
    QLineEdit* edtPotvrdText;
    QPushButton* btnOK;
    QPushButton* btnStorno;

  public slots:
    void btnOKClick();
    void btnStornoClick();

  private:
    Dialogs& dialogs_;
};

// Shows `message` (UTF-8, "\r" breaks lines) in the confirmation dialog; true
// only when the dialog ended with "OK" after "ANO" was typed.
bool Confirm(const std::string& message, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

}  // namespace velorin
