/*
 * Carries a shop card between the registry record in `mtProdejny` and the plain `ShopCard`, and
 * decides whether an edited card may be stored. A card starts in NewShopCard or ReadShopCard, goes
 * through ValidateShopCard and is then handed to WriteShopCard. ReadShopCard leaves the store and
 * group lists empty, so the caller has to fill them before writing; otherwise the stored filters
 * are replaced with empty text. The folder has no trailing separator in the struct and has one in
 * the record. Validation returns a message for the user instead of showing it.
 */
#include "central/registry/ShopCard.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "common/context/MoneyFolders.h"
#include "common/platform/FileNames.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace {

// The last extension with its dot, or an empty string. A dot before the last separator belongs to
// a folder and does not count: in "C:\data.old\FILE" the dot is at 7 and the separator at 11, so
// the result is empty.
std::string extensionOf(const std::string& fileName) {
    const std::size_t dot = fileName.rfind('.');
    const std::size_t slash = fileName.find_last_of("/\\");
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        return "";
    }
    return fileName.substr(dot);
}

}  // namespace

ShopCard NewShopCard(const ShopRegistry& registry) {
    ShopCard card;
    card.ID = registry.NextShopId();
    // The extension has to stay .S3C, because ValidateShopCard refuses a card whose file name ends
    // otherwise.
    card.NazevSoub = "PRENOSP" + std::to_string(card.ID) + ".S3C";
    return card;
}

ShopCard ReadShopCard(const Record& record) {
    ShopCard card;
    card.ID = record.asInteger("ID");
    card.Nazev = record.asString("Nazev");
    card.ExpPoslNC = record.asBoolean("ExpPoslNC");
    card.ExpAdrFirem = record.asBoolean("ExpAdrFirem");
    card.AktualAdres = record.asBoolean("AktualAdres");
    card.ZakEditAdr = record.asBoolean("ZakEditAdr");
    card.SkladDoMinusu = record.asBoolean("SkladDoMinusu");
    card.CisRady = record.asString("CisRady");
    // FTP wins over the folder, the folder over e-mail.
    card.delivery = record.asBoolean("NahratNaFTP")  ? Delivery::Ftp
                    : record.asBoolean("UlozitDoSl") ? Delivery::Folder
                                                     : Delivery::Email;
    card.ExpSlozka = FileNames::withoutTrailingSeparators(record.asString("ExpSlozka"));
    card.EmailAdr = record.asString("EmailAdr");
    card.NazevSoub = record.asString("NazevSoub");
    card.PoslExport = record.asString("PoslExport");
    card.PoslImport = record.asString("PoslImport");
    card.CheckSkup = record.asBoolean("CheckSkup");
    card.Stredisko = record.asString("Stredisko");
    card.Zakazka = record.asString("Zakazka");
    card.Cinnost = record.asString("Cinnost");
    card.KopieCH = record.asBoolean("KopieCH");
    card.CenHlad = record.asString("CenHlad");
    return card;
}

// Only the numbers are kept, so stores 1 and 12 give "1;12;" and no stores give an empty text.
// LoadStoreFilter looks the names up again from the accounting table.
std::string StoreFilterText(const std::vector<CardStore>& stores) {
    std::string text;
    for (const CardStore& store : stores) {
        text += std::to_string(store.Cislo) + ";";
    }
    return text;
}

// The group number comes before the store number: group 5 of store 2 gives "5$2;".
// ParseGroupFilter relies on this order.
std::string GroupFilterText(const std::vector<CardGroup>& groups) {
    std::string text;
    for (const CardGroup& group : groups) {
        text += std::to_string(group.Cislo) + "$" + std::to_string(group.CSkladu) + ";";
    }
    return text;
}

namespace {

// Counts characters, not bytes, by leaving out UTF-8 continuation bytes (binary 10xxxxxx). "Káva"
// takes 5 bytes and counts as 4. The text has to be valid UTF-8 for the count to be right.
std::size_t characterCount(const std::string& utf8) {
    return static_cast<std::size_t>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// The size the registry layout gives the field, or 0 for a name the layout lacks. With 0,
// TooLongCardValue would refuse every non-empty value, so the names it passes must match the
// layout exactly.
int fieldSize(const char* name) {
    for (const FieldDef& def : ShopRegistryLayout()) {
        if (def.name == name) {
            return def.size;
        }
    }
    return 0;
}

}  // namespace

void WriteShopCard(const ShopCard& card, MemTable& mtProdejny, bool isNew) {
    if (isNew) {
        mtProdejny.append();
        mtProdejny.field("ID") = std::int32_t{card.ID};
        mtProdejny.field("PoslIDExp") = std::int32_t{0};
        mtProdejny.field("PoslIDImp") = std::int32_t{0};
    } else {
        // The caller must already have made the card's record the current one. The ID and both
        // transfer numbers are not touched here, so an edited shop continues its numbering.
        mtProdejny.edit();
    }
    mtProdejny.field("Nazev") = card.Nazev;
    mtProdejny.field("ExpPoslNC") = card.ExpPoslNC;
    mtProdejny.field("ExpAdrFirem") = card.ExpAdrFirem;
    mtProdejny.field("AktualAdres") = card.AktualAdres;
    mtProdejny.field("ZakEditAdr") = card.ZakEditAdr;
    mtProdejny.field("SkladDoMinusu") = card.SkladDoMinusu;
    mtProdejny.field("CisRady") = card.CisRady;
    // Two flags hold three choices: e-mail is stored as both false. A record read with both flags
    // set comes back as FTP and is written with `NahratNaFTP` alone.
    mtProdejny.field("UlozitDoSl") = card.delivery == Delivery::Folder;
    mtProdejny.field("NahratNaFTP") = card.delivery == Delivery::Ftp;
    mtProdejny.field("ExpSlozka") = WithTrailingSeparator(card.ExpSlozka);
    mtProdejny.field("EmailAdr") = card.EmailAdr;
    mtProdejny.field("NazevSoub") = card.NazevSoub;
    mtProdejny.field("PoslExport") = card.PoslExport;
    mtProdejny.field("PoslImport") = card.PoslImport;
    mtProdejny.field("CheckSkup") = card.CheckSkup;
    // Both filters are rewritten completely from the card's lists; nothing of the old text is
    // merged in.
    mtProdejny.field("FiltrSkl") = StoreFilterText(card.stores);
    mtProdejny.field("FiltrSkup") = GroupFilterText(card.groups);
    mtProdejny.field("Stredisko") = card.Stredisko;
    mtProdejny.field("Zakazka") = card.Zakazka;
    mtProdejny.field("Cinnost") = card.Cinnost;
    mtProdejny.field("KopieCH") = card.KopieCH;
    mtProdejny.field("CenHlad") = card.CenHlad;
    // Cleared on each write, for an edited card as well as a new one, whatever the record held
    // before.
    mtProdejny.field("Kontrola") = false;
    // Posts the record only. Unlike DeleteShopCard, this function does not save the registry; that
    // is left to the caller.
    mtProdejny.post();
}

std::optional<CardProblem> TooLongCardValue(const ShopCard& card) {
    // What the registry's fields hold; a longer value would be cut when it is
    // stored, and a cut folder is another folder.
    const struct {
        const char* field;
        const char* label;
        std::string value;
    } values[] = {
        {"Nazev", "Název prodejny", card.Nazev},
        {"ExpSlozka", "Složka", WithTrailingSeparator(card.ExpSlozka)},
        {"EmailAdr", "E-mailová adresa", card.EmailAdr},
        {"NazevSoub", "Název souboru", card.NazevSoub},
        {"Stredisko", "Středisko", card.Stredisko},
        {"Zakazka", "Zakázka", card.Zakazka},
        {"Cinnost", "Činnost", card.Cinnost},
        {"CenHlad", "Cenová hladina", card.CenHlad},
    };
    for (const auto& entry : values) {
        const std::size_t length = characterCount(entry.value);
        const int size = fieldSize(entry.field);
        // A value that fills the field exactly is accepted; the first one beyond its size ends the
        // check, so the user sees one message at a time.
        if (length > static_cast<std::size_t>(size)) {
            return CardProblem{std::string("Hodnota pole \"") + entry.label +
                                   "\" je příliš dlouhá (" + std::to_string(length) +
                                   " znaků), pole pojme nejvýše " + std::to_string(size) +
                                   " znaků. Zadejte kratší hodnotu.",
                               MessageBoxType::Warning};
        }
    }
    return std::nullopt;
}

std::optional<CardProblem> ValidateShopCard(const ShopCard& card, MemTable& mtProdejny,
                                            const std::string& yearName,
                                            std::optional<int> editedId,
                                            const CodeLookup& codeExists) {
    using T = MessageBoxType;
    // Comes first so that a value that would not fit is refused before its content is examined.
    if (auto tooLong = TooLongCardValue(card)) {
        return tooLong;
    }
    if (trim(card.Nazev).empty()) {
        return CardProblem{"Zadejte libovolný název prodejny.", T::Information};
    }
    if (card.stores.empty()) {
        return CardProblem{"Musíte prodejně přiřadit alespoň jeden sklad.", T::Information};
    }
    if (card.CisRady.empty()) {
        return CardProblem{"Musíte zadat číselnou řadu pro prodejky.", T::Information};
    }
    // `editedId` must be empty for a new card and the card's own ID for an existing one; otherwise
    // an unchanged card would be compared with its own series.
    if (SeriesCollide(mtProdejny, card.CisRady, yearName, editedId)) {
        return CardProblem{
            "Číselná řada již byla použita v jiné prodejně. Vyberte jinou číselnou řadu.",
            T::Warning};
    }
    // The address is examined only when e-mail is the chosen delivery, and only for an '@'. With
    // another delivery it may be empty, and whatever it holds is still stored.
    if (card.delivery == Delivery::Email && card.EmailAdr.find('@') == std::string::npos) {
        return CardProblem{
            "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadet "
            "platnou e-mailovou adresu.",
            T::Information};
    }
    if (trim(card.NazevSoub).empty()) {
        return CardProblem{"Zadejte název souboru.", T::Warning};
    }
    // Compared in upper case, so "prenosp7.s3c" passes. Only the last extension counts, so
    // "PRENOSP7.S3C.txt" is refused.
    if (upperCase(extensionOf(card.NazevSoub)) != ".S3C") {
        return CardProblem{"Název souboru musí mít příponu .S3C", T::Warning};
    }
    if (card.delivery == Delivery::Folder) {
        // With the error code, is_directory returns false instead of throwing, so a folder that
        // cannot be reached is reported like one that does not exist.
        std::error_code ec;
        if (card.ExpSlozka.empty() || !std::filesystem::is_directory(card.ExpSlozka, ec)) {
            return CardProblem{
                "Zadaná složka " + card.ExpSlozka + " neexistuje. Vyberte platnou složku.",
                T::Warning};
        }
    }
    // An empty group list is an error only while the switch is on. With the switch off, listed
    // groups are allowed and are still written to the record.
    if (card.CheckSkup && card.groups.empty()) {
        return CardProblem{
            "Přidejte do filtru alespoň jednu skladovou skupinu nebo zrušte "
            "přepínač \"exportovat jen vybrané skladové skupiny\".",
            T::Information};
    }
    // The entries refer to the card's own strings and must not outlive this call. The lookups run
    // last, after all the other checks have passed.
    const struct {
        const std::string& code;
        CodeKind kind;
        const char* prefix;
    } codes[] = {
        {card.Stredisko, CodeKind::Centre, "Zadané středisko "},
        {card.Zakazka, CodeKind::Order, "Zadaná zakázka "},
        {card.Cinnost, CodeKind::Activity, "Zadaná činnost "},
    };
    for (const auto& entry : codes) {
        // An empty code means that none is assigned and is never looked up. `codeExists` must hold
        // a callable as soon as one code is filled in, because calling an empty std::function
        // throws.
        if (!entry.code.empty() && !codeExists(entry.kind, entry.code)) {
            return CardProblem{entry.prefix + entry.code + " neexistuje.", T::Warning};
        }
    }
    return std::nullopt;
}

std::string DeleteShopQuestion(const std::string& name) {
    return "Opravdu chcete smazat prodejnu " + name + "?";
}

Outcome DeleteShopCard(ShopRegistry& registry, int id) {
    // The selection has to succeed before anything is deleted, because deleteRecord takes no ID
    // and works on the current record.
    if (!registry.SelectShop(id)) {
        return Outcome::Failed;
    }
    registry.mtProdejny().deleteRecord();
    return registry.Save();
}

}  // namespace velorin::central
