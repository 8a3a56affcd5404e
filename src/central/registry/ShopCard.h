// One shop card as the card dialog and vlrreg edit it: the values of the
// card's controls as a plain struct, its defaults for a new shop, reading it
// from and writing it into `mtProdejny`, and the validation on OK.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "central/ShopRegistry.h"
#include "central/registry/MoneyCodeLists.h"
#include "common/table/MemTable.h"
#include "common/ui/UserInterface.h"

namespace velorin::central {

enum class Delivery { Email, Folder, Ftp };

struct CardStore {
    int Cislo = 0;
    std::string Nazev;
    bool operator==(const CardStore&) const = default;
};

struct CardGroup {
    int Cislo = 0;
    int CSkladu = 0;
    std::string Nazev;
    bool operator==(const CardGroup&) const = default;
};

struct ShopCard {
    int ID = 0;                  // edtIDProdejny
    std::string Nazev;           // edtNazev
    bool ExpPoslNC = false;      // chckExpPoslNC
    bool ExpAdrFirem = false;    // chckExpAdrFirem
    bool AktualAdres = false;    // chckAktualAdres
    bool ZakEditAdr = false;     // chckZakEditAdr
    bool SkladDoMinusu = false;  // chckSkladDoMinusu
    std::string CisRady;         // edtPrefixCR
    Delivery delivery = Delivery::Email;
    std::string ExpSlozka;                 // edtExpSlozka, without trailing separator
    std::string EmailAdr;                  // edtEmailAdresa
    std::string NazevSoub;                 // edtNazevSouboru
    std::string PoslExport = kNotYetDone;  // edtPoslExport (read-only)
    std::string PoslImport = kNotYetDone;  // edtPoslImport (read-only)
    bool CheckSkup = false;                // chckJenSkupiny
    std::vector<CardStore> stores;         // mtSkladyFiltr
    std::vector<CardGroup> groups;         // mtSkupinyFiltr
    std::string Stredisko;                 // edtStredisko
    std::string Zakazka;                   // edtZakazka
    std::string Cinnost;                   // edtCinnost
    bool KopieCH = false;                  // chckKopieCH
    std::string CenHlad;                   // edtCenHlad
};

// A new card: the next free ID and the file name "PRENOSP" + ID + ".S3C".
ShopCard NewShopCard(const ShopRegistry& registry);

// The card of the record; the filters are left empty (they are loaded from
// the accounting tables, see ShopChecks.h).
ShopCard ReadShopCard(const Record& record);

// "n;" per store and "g$s;" per group, in list order.
std::string StoreFilterText(const std::vector<CardStore>& stores);
std::string GroupFilterText(const std::vector<CardGroup>& groups);

// Writes the card into `mtProdejny`: appends a record for a new card (with
// `ID` and zeroed transfer numbers) or edits the current one.
void WriteShopCard(const ShopCard& card, MemTable& mtProdejny, bool isNew);

struct CardProblem {
    std::string message;
    MessageBoxType type = MessageBoxType::Information;
};

// Looks an analytic code up (CodeExists over the accounting tables).
using CodeLookup = std::function<bool(CodeKind kind, const std::string& code)>;

// A value longer than the registry's field holds (name, folder with its
// trailing separator, e-mail, file name, codes): refused, never cut.
std::optional<CardProblem> TooLongCardValue(const ShopCard& card);

// The checks on OK, in their order (values that are too long first); the
// first failure, or nothing. `editedId`
// is the card's own ID when an existing card is edited (it does not collide
// with itself).
std::optional<CardProblem> ValidateShopCard(const ShopCard& card, MemTable& mtProdejny,
                                            const std::string& yearName,
                                            std::optional<int> editedId,
                                            const CodeLookup& codeExists);

// Texts of the deletion's two questions.
inline constexpr const char* kDeleteShopWarning =
    "VAROVÁNÍ: smazání prodejny je nevratná operace. Pokud prodejnu odstraníte, již nikdy nebude "
    "možné z této prodejny importovat a exportovat data.\r\rOpravdu chcete pokračovat?";
std::string DeleteShopQuestion(const std::string& name);

// Deletes the card with that ID and saves the registry; Failed when there is
// no such card or the save failed (reported).
Outcome DeleteShopCard(ShopRegistry& registry, int id);

}  // namespace velorin::central
