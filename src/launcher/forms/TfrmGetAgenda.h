// The agenda dialog ("Změna agendy a účetního roku"): the agendas and the
// years of the selected one, the selected year's folder, and "klepněte zde"
// to mark the selected agenda as a new shop. The lists mirror AgendaChoice.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

#include "launcher/AgendaChoice.h"

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace velorin {
class Dialogs;
class LinkLabel;
}  // namespace velorin

namespace velorin::launcher {

class TfrmGetAgenda : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmGetAgenda(QWidget* parent = nullptr);

    // Lists the agendas of the data root with the current ones selected.
    void Load(const std::string& dataRoot, const std::string& currentAgenda,
              const std::string& currentYear);
    const AgendaChoice& choice() const { return choice_; }

    // "klepněte zde": marks the agenda folder as a shop (`MarkAsShop`).
    std::function<void(const std::string& agendaFolder)> markAsShop;

    QLabel* lblTitle;
    QLabel* Label1;
    QListWidget* ListBox1;
    QListWidget* ListBox2;
    LinkLabel* lblNastavProd;
    QPushButton* btnOK;
    QPushButton* btnZpet;

  public slots:
    void ListBox1Click();
    void ListBox2Click();
    void btnOKClick();
    void lblNastavProdClick();

  private:
    void showChoice();

    AgendaChoice choice_;
};

struct LauncherContext;

// `ChooseAgenda`: shows the dialog over the context's folders; true on "OK",
// when the chosen agenda and year have become the context's.
bool ChooseAgenda(TfrmGetAgenda& dialog, Dialogs& dialogs, LauncherContext& context);

}  // namespace velorin::launcher
