// The free-text window: a longer information text the user can read, save
// as a text file or hand to printing. Created at start, kept for the run.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QPushButton;
class QTextEdit;

namespace velorin {

class Dialogs;

class TfrmFreeText : public QDialog {
    Q_OBJECT
  public:
    enum class Variant {
        Central,  // "Pokračovat", printing available
        Shop,     // "Zavřít", no printing (the button is hidden)
    };

    explicit TfrmFreeText(Variant variant, QWidget* parent = nullptr, Dialogs* dialogs = nullptr);

    // Empties the text.
    void Clear();
    // Appends one line (UTF-8; "\r" breaks it into several lines).
    void AddLine(const std::string& line);
    // The whole text as plain text, lines joined with "\n".
    QString text() const;

    // Called by "Vytisknout" with the whole text.
    void setPrintHandler(std::function<void(const QString& wholeText)> handler);

    QTextEdit* reProtokol;
    QPushButton* btnZavrit;
    QPushButton* btnUlozit;
    QPushButton* btnVytisknout;

  public slots:
    void btnZavritClick();
    void btnUlozitClick();
    void btnVytisknoutClick();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Dialogs& dialogs_;
    std::function<void(const QString&)> printHandler_;
    bool empty_ = true;
};

}  // namespace velorin
