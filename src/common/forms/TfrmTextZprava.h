// The message text window: the shop user edits the free message that travels
// to the central in the transfer file. EditMessageText() runs it once.
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velorin {

class Dialogs;

class TfrmTextZprava : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmTextZprava(QWidget* parent = nullptr);

    QPushButton* btnOK;
    QPushButton* btnStorno;
    QLabel* lblInfo;
    QPlainTextEdit* memTextZprava;

  protected:
    void showEvent(QShowEvent* event) override;
};

// Lets the user edit `text` (UTF-8, lines broken with "\r\n"). On "OK" the
// edited text replaces it and the result is true; otherwise `text` stays as it was.
bool EditMessageText(std::string& text, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

}  // namespace velorin
