// The shop card dialog "Karta prodejny": shows one card's values, lets the
// user pick stores, groups, series and codes, and validates on OK. The card's
// values travel as ShopCard; the checks are the headless ValidateShopCard.
#pragma once

#include <QDialog>
#include <optional>

#include "central/forms/card/CardEnvironment.h"
#include "central/registry/ShopCard.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace velorin::central {

// The widgets themselves hold the card's simple values; only the stores and groups live in
// members, and their grids are just a view of them. Code that changes a list must call FillFilters
// afterwards.
class TfrmKartaProdejny : public QDialog {
    Q_OBJECT
  public:
    // `editedId`: the card's own ID when an existing card is edited.
    TfrmKartaProdejny(CardEnvironment& environment, std::optional<int> editedId,
                      QWidget* parent = nullptr);

    // Does not touch editedId_, which stays as given to the constructor.
    void LoadCard(const ShopCard& card);
    // Does no validation; the result is known to be valid only right after OK has succeeded.
    ShopCard ReadCard() const;

    // Assigned in the constructor and owned by Qt through their parents, so they must not be used
    // once the dialog is gone.
    QLineEdit* edtIDProdejny;
    QLineEdit* edtNazev;
    QCheckBox* chckExpPoslNC;
    QCheckBox* chckExpAdrFirem;
    QCheckBox* chckAktualAdres;
    QCheckBox* chckZakEditAdr;
    QCheckBox* chckSkladDoMinusu;
    QLineEdit* edtPrefixCR;
    QPushButton* btnPrefixCR;
    QRadioButton* rbUlozitDoSlozky;
    QRadioButton* rbPripojitKEmailu;
    QRadioButton* rbNahratNaFTP;
    QLineEdit* edtExpSlozka;
    QPushButton* btnExpSlozka;
    QLineEdit* edtEmailAdresa;
    QPushButton* btnNastavFTP;
    QPushButton* btnNastavSMTP;
    QLineEdit* edtNazevSouboru;
    QPushButton* btnNazevSouboru;
    QLineEdit* edtPoslExport;
    QLineEdit* edtPoslImport;
    QTableWidget* grSkladyFiltr;
    QPushButton* btnPridatSklad;
    QPushButton* btnZrusitSklad;
    QCheckBox* chckJenSkupiny;
    QLabel* lblSipkaSkupin;
    QTableWidget* grSkupinyFiltr;
    QPushButton* btnPridatSkup;
    QPushButton* btnZrusitSkup;
    QLineEdit* edtStredisko;
    QPushButton* btnStredisko;
    QLineEdit* edtZakazka;
    QPushButton* btnZakazka;
    QLineEdit* edtCinnost;
    QPushButton* btnCinnost;
    QCheckBox* chckKopieCH;
    QLineEdit* edtCenHlad;
    QPushButton* btnVyberCenHlad;
    QPushButton* btnOK;
    QPushButton* btnStorno;
    QPushButton* btnNapoveda;

  public slots:
    void btnOKClick();
    void CardControls();
    void btnPridatSkladClick();
    void btnZrusitSkladClick();
    void btnPridatSkupClick();
    void btnZrusitSkupClick();
    void btnPrefixCRClick();
    void btnNazevSouboruClick();
    void btnExpSlozkaClick();
    void btnNastavFTPClick();
    void btnNastavSMTPClick();
    void btnVyberCenHladClick();
    void btnNapovedaClick();

  private:
    // Needed after each change of stores_ or groups_.
    void FillFilters();
    void PickAnalyticCode(CodeKind kind, QLineEdit* field);

    // Held by reference, so the environment must outlive the dialog.
    CardEnvironment& environment_;
    // Empty for a new card. It goes to the validation together with the registry's cards.
    std::optional<int> editedId_;
    // Entries are unique by store number when added here; a loaded card's list is taken as it is.
    std::vector<CardStore> stores_;
    std::vector<CardGroup> groups_;
};

}  // namespace velorin::central
