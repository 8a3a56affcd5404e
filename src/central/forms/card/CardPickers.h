// The pickers of the shop card: stores (`TfrmSklady`), stock groups
// (`TfrmSklSkupiny`), code lists (`TfrmSeznam1`) and the item-list editor
// (`TfrmEditorPol`). Each shows a list read by the headless loaders.
#pragma once

#include <QDialog>
#include <optional>
#include <string>

#include "central/forms/card/CardEnvironment.h"
#include "central/registry/MoneyCodeLists.h"
#include "central/registry/ShopCard.h"
#include "common/table/MemTable.h"

class QCheckBox;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace velorin::central {

// "Seznam skladů": the central's stores; price lists only with "zobrazovat i ceníky".
class TfrmSklady : public QDialog {
    Q_OBJECT
  public:
    TfrmSklady(MemTable list, QWidget* parent = nullptr);
    QTableWidget* grSklady;
    QCheckBox* chckCeniky;
    QPushButton* btnOK;
    QPushButton* btnStorno;
    std::optional<CardStore> result() const { return result_; }

  private:
    void FillGrid();
    void btnOKClick();
    MemTable list_;
    std::vector<CardStore> visible_;
    std::optional<CardStore> result_;
};

// "Seznam skladových skupin": every group with its store's name.
class TfrmSklSkupiny : public QDialog {
    Q_OBJECT
  public:
    TfrmSklSkupiny(MemTable list, int group, int store, QWidget* parent = nullptr);
    QTableWidget* grSkupiny;
    QPushButton* btnOK;
    QPushButton* btnStorno;
    struct Choice {
        CardGroup group;
        std::string storeName;
    };
    std::optional<Choice> result() const { return result_; }

  private:
    void btnOKClick();
    std::vector<Choice> rows_;
    std::optional<Choice> result_;
};

// A code list of one kind; Enter and a double click choose, Escape cancels.
class TfrmSeznam1 : public QDialog {
    Q_OBJECT
  public:
    TfrmSeznam1(CodeKind kind, MemTable list, Dialogs& dialogs, QWidget* parent = nullptr);
    QTableWidget* grSeznam;
    std::optional<std::string> result() const { return result_; }
    void Choose();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    CodeKind kind_;
    MemTable list_;
    Dialogs& dialogs_;
    std::optional<std::string> result_;
};

// "Seznam položek": the ";"-terminated items of a text, edited through the
// code list of its kind.
class TfrmEditorPol : public QDialog {
    Q_OBJECT
  public:
    TfrmEditorPol(CardEnvironment& environment, CodeKind kind, const std::string& text,
                  QWidget* parent = nullptr);
    QListWidget* lstPolozky;
    QPushButton* btnPridat;
    QPushButton* btnVyjmout;
    QPushButton* btnOK;
    QPushButton* btnZpet;
    // The items joined as item + ";" each.
    std::string text() const;

  private:
    void btnPridatClick();
    void btnVyjmoutClick();
    void UpdateControls();
    CardEnvironment& environment_;
    CodeKind kind_;
};

// Loads the list and runs the picker once; nothing when the list cannot be
// read or the user cancels.
std::optional<CardStore> PickStore(CardEnvironment& environment, QWidget* parent);
std::optional<TfrmSklSkupiny::Choice> PickGroup(CardEnvironment& environment, int group, int store,
                                                QWidget* parent);
std::optional<std::string> PickCode(CardEnvironment& environment, CodeKind kind, QWidget* parent);
// The editor's result, or the text unchanged ("Zpět").
std::string EditItemList(CardEnvironment& environment, CodeKind kind, const std::string& text,
                         QWidget* parent);

}  // namespace velorin::central
