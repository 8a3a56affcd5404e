// Sample data generator of money-admin. Uses its own small helpers over
// std::mt19937 (whose sequence the standard fixes) so the data do not depend
// on the library's distributions.
#include "money/installation/SampleData.h"

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <vector>

#include "accounting/Guid.h"
#include "accounting/TBFTable.h"
#include "common/text/DateNumbers.h"
#include "money/catalogue/MoneyTables.h"
#include "money/installation/SampleWriting.h"

namespace fs = std::filesystem;

namespace money {

namespace {

using sample::dayOf;
using sample::padded;
using sample::plusDays;
using sample::Random;
using sample::TableWriter;
using sample::yearFolders;

// EAN-13 with its check digit.
std::string ean13(long long body12) {
    // The modulo drops anything above twelve digits and the padding adds leading zeros, so for
    // input that is not negative the loop below finds exactly twelve digits.
    const std::string digits = padded(body12 % 1000000000000LL, 12);
    // The digits are weighted 1, 3, 1, 3 and so on from the left. The body of card 1,
    // 859000000001, gives 8 + 15 + 9 + 3 = 35, so the check digit is 10 - 5 = 5 and the whole code
    // is 8590000000015.
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (digits[static_cast<std::size_t>(i)] - '0') * (i % 2 ? 3 : 1);
    // A sum ending in 0 makes the inner expression 10; the outer modulo turns that into the digit
    // 0 instead of a character past '9'.
    return digits + static_cast<char>('0' + (10 - sum % 10) % 10);
}

// Card-type flags Sada, EvZas, ZaCenSad, EvDruhy, EvVyrCis.
struct CardType {
    // Copied into CardInfo, where writeComponents uses it to tell goods, services and sets apart.
    // It is a code and not a row index, as the -1 of the last row shows.
    int type;
    // Same order as kCardFlagNames, which supplies the field name for each position.
    // writeCardsAndItems also reads flags[1] directly as EvZas, so a reordering has to change all
    // three places.
    std::array<bool, 5> flags;
};
// cardTypeFor addresses the rows by position, for the first cards as well as for the random
// shares, so moving a row changes how often its type occurs. The rows whose first flag is set
// (types 3, 4, 5 and 7) are the ones that get parts in writeComponents, and the two lists have to
// agree.
constexpr std::array<CardType, 8> kCardTypes = {{
    {1, {false, true, false, false, false}},   // stock goods
    {2, {false, false, false, false, false}},  // non-stock item (service)
    {3, {true, false, false, false, false}},   // set
    {4, {true, false, true, false, false}},    // set priced by its components
    {5, {true, true, true, false, false}},     // product kept in stock
    {6, {false, true, false, false, true}},    // goods with serial numbers
    {7, {true, true, true, false, true}},      // product with serial numbers
    {-1, {false, true, false, true, false}},   // goods with kinds (not exported)
}};
// Position f names the field that receives flags[f] of a CardType.
constexpr std::array<const char*, 5> kCardFlagNames = {"Sada", "EvZas", "ZaCenSad", "EvDruhy",
                                                       "EvVyrCis"};

// Card numbers start at 1. Cards 1 to 8 return before any number is drawn; each later card takes
// one draw. The reference points into kCardTypes and stays valid for the whole run.
const CardType& cardTypeFor(int cardNumber, Random& random) {
    // The first cards show every type once; then mostly stock goods.
    if (cardNumber <= static_cast<int>(kCardTypes.size()))
        return kCardTypes[static_cast<std::size_t>(cardNumber - 1)];
    // The limits below are cumulative: 70 percent for the first row, then 10, 4, 3, 3, 5, 2 and 3
    // percent for the others in order. A roll of 85 fails the first three tests, passes the limit
    // 87 and gives the set priced by its components.
    const int roll = random.between(0, 99);
    if (roll < 70)
        return kCardTypes[0];
    if (roll < 80)
        return kCardTypes[1];
    if (roll < 84)
        return kCardTypes[2];
    if (roll < 87)
        return kCardTypes[3];
    if (roll < 90)
        return kCardTypes[4];
    if (roll < 95)
        return kCardTypes[5];
    if (roll < 97)
        return kCardTypes[6];
    return kCardTypes[7];
}

// writeStores cycles through these names with a literal 8, so the number of names and that literal
// have to change together.
constexpr std::array<const char*, 8> kStoreNames = {
    "Hlavní sklad Praha", "Sklad Brno",    "Sklad Ostrava",          "Sklad Plzeň",
    "Sklad Olomouc",      "Sklad Liberec", "Sklad České Budějovice", "Sklad Hradec Králové"};
// Runs parallel to kGroupCodes: writeGroups reads both with one index. The size also limits the
// group number drawn for a stock item.
constexpr std::array<const char*, 6> kGroupNames = {"Potraviny", "Nápoje", "Drogerie",
                                                    "Elektro",   "Textil", "Železářství"};
constexpr std::array<const char*, 6> kGroupCodes = {"POTR", "NAP", "DROG", "ELEK", "TEXT", "ZEL"};
constexpr std::array<const char*, 16> kGoods = {
    "Mléko", "Jogurt", "Chléb",   "Rohlík",  "Káva",    "Čaj",    "Minerálka", "Pivo",
    "Mýdlo", "Šampon", "Žárovka", "Baterie", "Ponožky", "Tričko", "Šroubovák", "Hřebíky"};
constexpr std::array<const char*, 8> kQualities = {"polotučné", "bílý",    "celozrnný", "zrnková",
                                                   "jemný",     "perlivá", "světlé",    "velké"};
constexpr std::array<const char*, 4> kMakers = {"Madeta", "Kofola", "Tescoma", "Bosch"};
// writeCardsAndItems gives "ks" and "bal" whole quantities and every other unit three decimals, so
// a new unit that is counted in pieces must be added to that test too.
constexpr std::array<const char*, 4> kUnits = {"ks", "kg", "l", "bal"};
constexpr std::array<const char*, 3> kStockKinds = {"Z", "M", "V"};
constexpr std::array<double, 3> kVatRates = {21, 12, 0};

// How a price is kept and rounded: with VAT or without (`SDPH`), the
// rounding (`Zaok`) and the rounding method (`SpusobZao`).
struct PriceSettings {
    bool withVat;
    const char* rounding;
    const char* roundingMethod;
};
// The basic price (level 0) of every item.
constexpr PriceSettings kBasicPriceSettings = {true, "2", "M"};

// Each row is used twice. writePriceLevels stores it as the definition of the level, and
// writeCardsAndItems copies its code, currency and settings into a numbered slot of the stock item
// and multiplies the basic price by the factor.
struct PriceLevel {
    const char* code;
    const char* name;
    double factor;  // of the basic price
    const char* currency;
    bool group;  // "skupina cen"
    // Each level's settings differ from its neighbours' (and the levels
    // without currency from the basic price's), so that a level taken for
    // another shows.
    PriceSettings settings;
};
// Row n - 1 fills price slot n of a stock item. An item lists at least three levels, so the first
// three rows occur in every item and the last ones less often. The code "VO" is also written to
// some addresses by writeAddresses.
constexpr std::array<PriceLevel, 9> kPriceLevels = {{
    {"VO", "Velkoobchod", 0.85, "", false, {true, "1", "N"}},
    {"MO", "Maloobchod", 1.0, "", false, {false, "0", "D"}},
    {"AKCE", "Akční ceny", 0.9, "", false, {false, "3", "N"}},
    {"ZAM", "Zaměstnanci", 0.8, "", false, {true, "1", "D"}},
    {"VIP", "Stálí zákazníci", 0.88, "", false, {false, "0", "N"}},
    {"EUR", "Ceník v eurech", 0.04, "EUR", false, {true, "2", "M"}},
    {"SK1", "Skupina cen 1", 0.95, "", true, {false, "1", "D"}},
    {"E-SHOP", "Internetový obchod", 0.97, "", false, {true, "0", "N"}},
    {"PRODEJ", "Prodejny", 1.05, "", false, {false, "3", "D"}},
}};

// Takes nothing from the random sequence, so its place among the other writers does not affect
// their data.
void writePriceLevels(const fs::path& agenda, SampleSummary& summary) {
    TableWriter table(agenda, "SKSEZCEN");
    for (const auto& level : kPriceLevels) {
        table.append();
        table.set("Zkrat", level.code);
        table.set("Nazev", level.name);
        table.set("SDPH", level.settings.withVat);
        table.set("Zaok", level.settings.rounding);
        table.set("Pozn", std::string("Cenová hladina ") + level.name);
        table.set("Mena", level.currency);
        table.set("Skup", level.group);
        table.set("Ceny", "");
        table.set("SpusobZao", level.settings.roundingMethod);
        table.set("VychA", "P");
        table.set("VychB", "N");
        table.set("SpusobZmA", "P");
        table.set("SpusobZmB", "N");
        // Turns the factor into a discount in percent: 0.85 gives about 15, and 1.05 gives about
        // -5, a surcharge. The level in euros, with 0.04, comes out at about 96.
        table.set("Slev1", (1 - level.factor) * 100);
        table.set("Lim2", 1000.0);
        table.set("Slev2", 2.0);
        table.set("Lim3", 5000.0);
        table.set("Slev3", 3.0);
        table.set("Lim4", 10000.0);
        table.set("Slev4", 4.0);
        table.set("Lim5", 50000.0);
        table.set("Slev5", 5.0);
        table.set("ZkratOld", "");
        table.set("SlaveMask", 0);
        table.set("TypOp", 0);
        table.post();
    }
    summary["SKSEZCEN"] = table.finish();
}

void writeStores(const fs::path& agenda, int stores, Random& random, SampleSummary& summary) {
    TableWriter table(agenda, "SKSEZSKL");
    for (int s = 1; s <= stores; ++s) {
        // The names repeat after eight stores and the appended number keeps them distinct: store 9
        // becomes "Hlavní sklad Praha 9".
        const std::string name = kStoreNames[static_cast<std::size_t>((s - 1) % 8)] +
                                 (s > 8 ? " " + std::to_string(s) : std::string());
        table.append();
        table.set("Číslo", s);
        table.set("Název", name);
        table.set("KodSkladu", "SKL" + padded(s, 3));
        table.set("Minus", s % 2 == 0);
        table.set("Neupoz", false);
        table.set("Výběr cen", "P");
        table.set("Výběr dod.", "F");
        table.set("Způsob", "A");
        table.set("ProdCenyD", true);
        table.set("Prepocet", "N");
        // Every fourth store is a price list rather than a store.
        table.set("TypSkladu", s % 4 == 0);
        table.set("ProdejCeni", s % 4 == 0);
        table.set("PlatnoOd", Variant(dayOf(2024, 1, 1)));
        table.set("PlatnoDo", Variant(dayOf(2030, 12, 31)));
        table.set("Slave", 0);
        table.set("SlaveMask", 0);
        table.setGuid("GUID", random.guid());
        table.post();
    }
    summary["SKSEZSKL"] = table.finish();
}

void writeGroups(const fs::path& agenda, int stores, SampleSummary& summary) {
    TableWriter table(agenda, "SKSEZSKP");
    for (int s = 1; s <= stores; ++s) {
        // Every store gets its own copy of all six groups, numbered from 1. That is why
        // writeCardsAndItems can draw a group number for an item without looking at its store.
        for (int g = 1; g <= static_cast<int>(kGroupNames.size()); ++g) {
            table.append();
            table.set("Číslo", g);
            table.set("Sklad", s);
            // The last two groups are sub-groups of the first.
            table.set("MasterSkup", g > 4 ? 1 : 0);
            table.set("Název", kGroupNames[static_cast<std::size_t>(g - 1)]);
            table.set("Zkratka", kGroupCodes[static_cast<std::size_t>(g - 1)]);
            // Joins both numbers into one that is unique across stores while a store has fewer
            // than 100 groups: store 2, group 3 gives 203.
            table.set("CisloSkup", s * 100 + g);
            table.post();
        }
    }
    summary["SKSEZSKP"] = table.finish();
}

// Kept in memory so that writeComponents knows the number and type of every card before it writes
// the first set, without reading the card table back.
struct CardInfo {
    int number;
    int type;
    double basePrice;
};

// Stock cards and their stock items: each card lives in its home store and,
// now and then, in further stores.
std::vector<CardInfo> writeCardsAndItems(const fs::path& agenda, const SampleOptions& options,
                                         Random& random, SampleSummary& summary) {
    // Both tables are open side by side because an item repeats the name, codes, unit and VAT rate
    // of its card. Those values are drawn once per card and written to both, which keeps them
    // equal.
    TableWriter cards(agenda, "SKKMKART");
    TableWriter items(agenda, "SKSEZZAS");
    std::vector<CardInfo> infos;
    infos.reserve(static_cast<std::size_t>(options.cards));
    const DayNumber firstChange = dayOf(2024, 1, 1);
    for (int c = 1; c <= options.cards; ++c) {
        const CardType& type = cardTypeFor(c, random);
        const std::string name = std::string(random.pick(kGoods)) + " " + random.pick(kQualities) +
                                 " " + std::to_string(random.between(1, 999));
        const std::string unit = random.pick(kUnits);
        const std::string code = "K" + padded(c, 6);
        // The modulo holds the code at six digits, so it repeats in very large samples: card
        // 1000001 gets 000001 like card 1.
        const std::string plu = padded(c % 1000000, 6);
        const std::string catalogue = "KAT-" + padded(c, 7);
        const std::string barcode = ean13(859000000000LL + c);
        const double vat = random.pick(kVatRates);
        // Pieces and packs are counted whole, "kg" and "l" with three decimals. The value also
        // decides below how the quantity in stock is drawn.
        const int decimals = unit == "ks" || unit == "bal" ? 0 : 3;
        const double basePrice = random.amount(5, 5000);

        cards.append();
        cards.set("Cislo", c);
        cards.set("Popis", name);
        cards.set("Zkrat", code);
        cards.set("MJ", unit);
        cards.set("UzivCode", plu);
        cards.set("Katalog", catalogue);
        cards.set("BarCode", barcode);
        cards.set("BCTyp", "E");
        cards.set("TypZarDoby", random.chance(50) ? "M" : "");
        cards.set("ZarDoba", random.chance(50) ? 24 : 0);
        for (std::size_t f = 0; f < kCardFlagNames.size(); ++f)
            cards.set(kCardFlagNames[f], type.flags[f]);
        cards.set("DesMist", decimals);
        cards.set("SDPH Nákup", vat);
        cards.set("SDPH Prod.", vat);
        cards.set("Popis1", std::string("Výrobce: ") + random.pick(kMakers));
        // Every seventh card has a note with a line break and a tab, and the items of every
        // eleventh card have one with a backslash. An export separated by lines or tabs has to
        // cope with these characters.
        cards.set("Pozn1", c % 7 == 0 ? "První řádek\r\nDruhý řádek\tse sloupcem" : "");
        cards.set("Popis2", "");
        cards.set("Pozn2", "");
        cards.set("Popis3", "");
        cards.set("Pozn3", "");
        cards.set("Hmotnost", random.amount(0, 25));
        cards.set("Objem", random.amount(0, 10));
        // Some cards have no GUID yet, as in agendas that never exchanged data.
        if (c % 50 != 0)
            cards.setGuid("GUID", random.guid());
        cards.post();
        infos.push_back({c, type.type, basePrice});

        // Home stores take turns: with 3 stores, cards 1, 2, 3 and 4 live in stores 1, 2, 3 and 1.
        // The modulo needs at least one store, which generateCentralSample checks first.
        const int home = (c - 1) % options.stores + 1;
        for (int s = 1; s <= options.stores; ++s) {
            // The home store passes without a draw, so a card has at least one item; each other
            // store is decided by a draw of its own.
            if (s != home && !random.chance(30))
                continue;
            const bool stocked = type.flags[1];  // EvZas: the card keeps a quantity
            // Cards that keep no quantity get 0 and take no draw. For the others the unit decides
            // between a fractional amount and a whole number.
            const double quantity =
                stocked ? (decimals ? random.amount(0, 500) : random.between(0, 500)) : 0.0;
            items.append();
            items.set("Cislo", c);
            items.set("Sklad", s);
            items.set("Skupina", random.between(1, static_cast<int>(kGroupNames.size())));
            items.set("Popis", name);
            items.set("Zkrat", code);
            items.set("MJ", unit);
            items.set("UzivCode", plu);
            items.set("Katalog", catalogue);
            items.set("BarCode", barcode);
            items.set("Druh zas.", random.pick(kStockKinds));
            items.set("NakDPH", vat);
            items.set("ProdDPH", vat);
            items.set("Zásoba", quantity);
            items.set("Pozn", c % 11 == 0 ? "Pozor: křehké\\sklo" : "");
            items.set("ProcSlevNe", c % 13 == 0);
            items.set("Posl.N.Cen", basePrice * 0.7);
            // Some items were never changed (empty date).
            items.set("DatPor", c % 17 == 0
                                    ? Variant(DayNumber{0})
                                    : Variant(plusDays(firstChange, random.between(0, 500))));
            // Level 0 is the basic price; levels 1..k name price levels, the
            // rest stay empty (the first empty one ends the list).
            const int listed = random.between(3, 9);
            for (int n = 0; n <= 9; ++n) {
                const std::string k = std::to_string(n);
                const PriceLevel* level = n >= 1 && n <= listed
                                              ? &kPriceLevels[static_cast<std::size_t>(n - 1)]
                                              : nullptr;
                // Slot 0 has settings but no level, so it gets a price and a rounding with an
                // empty code. Slots past the listed ones have neither and are written as empty
                // text, false and 0, so all ten slots are set in every record.
                const PriceSettings* settings = n == 0  ? &kBasicPriceSettings
                                                : level ? &level->settings
                                                        : nullptr;
                items.set("Zkratka" + k, level ? level->code : "");
                items.set("SDPH" + k, settings != nullptr && settings->withVat);
                items.set("Zaok" + k, settings ? settings->rounding : "");
                items.set("Mena" + k, level ? level->currency : "");
                items.set("SpusobZao" + k, settings ? settings->roundingMethod : "");
                const double price = n == 0 ? basePrice : level ? basePrice * level->factor : 0.0;
                // The price is cut, not rounded, to two decimals: a basic price of 19.99 at factor
                // 0.85 is 16.9915 and is stored as 16.99. The field name is the slot followed by
                // 1, so slot 3 goes to "Cena31".
                items.set("Cena" + k + "1",
                          static_cast<double>(static_cast<long long>(price * 100)) / 100);
            }
            items.post();
        }
    }
    summary["SKKMKART"] = cards.finish();
    summary["SKSEZZAS"] = items.finish();
    return infos;
}

// Set compositions for set cards, fee compositions for some goods.
void writeComponents(const fs::path& agenda, const std::vector<CardInfo>& cards, Random& random,
                     SampleSummary& summary) {
    // Candidates are collected in a pass of their own, so a set can contain goods with a higher
    // number than itself. Only type 1 cards become parts, which means a set never contains another
    // set.
    std::vector<int> goods;
    std::vector<int> services;
    for (const auto& card : cards) {
        if (card.type == 1)
            goods.push_back(card.number);
        if (card.type == 2)
            services.push_back(card.number);
    }
    TableWriter sets(agenda, "SKSEZSAD");
    TableWriter fees(agenda, "SKSZPOPL");
    for (const auto& card : cards) {
        const bool isSet = card.type == 3 || card.type == 4 || card.type == 5 || card.type == 7;
        // Without goods the upper bound of the index draw below would be -1.
        if (isSet && !goods.empty()) {
            const int parts = random.between(2, 4);
            for (int p = 1; p <= parts; ++p) {
                sets.append();
                sets.set("CisKmK", card.number);
                sets.set("CisDruh", 0);
                sets.set("Poradi", p);
                // Each part is drawn independently, so the same goods can occur more than once in
                // a set under different "Poradi" numbers.
                sets.set("CKmKKomp", goods[static_cast<std::size_t>(
                                         random.between(0, static_cast<int>(goods.size()) - 1))]);
                sets.set("CSkKomp", 1);
                sets.set("CDruhKomp", 0);
                sets.set("PocMJ", static_cast<double>(random.between(1, 3)));
                sets.post();
            }
        }
        // Cards 3, 23, 43 and so on qualify if they are stock goods. Card 3 is always a set, see
        // cardTypeFor, so the first fee can appear on card 23. The service charged is then card 2,
        // the first one of type 2.
        if (card.type == 1 && !services.empty() && card.number % 20 == 3) {
            fees.append();
            fees.set("CisKmK", card.number);
            fees.set("CisDruh", 0);
            fees.set("Poradi", 1);
            fees.set("CKmKKomp", services.front());
            fees.set("CSkKomp", 1);
            fees.set("CDruhKomp", 0);
            fees.set("PocMJ", 1.0);
            fees.post();
        }
    }
    summary["SKSEZSAD"] = sets.finish();
    summary["SKSZPOPL"] = fees.finish();
}

// One record in "SZMJ" per row; a row with a rate also produces a year of records in "MENYOBD",
// linked by the code.
struct PaymentMeans {
    const char* code;
    const char* type;  // TypMJ
    const char* description;
    int quantity;
    const char* unit;
    const char* kind;  // TypPlatid
    double rate;       // 0: no exchange rates
};
constexpr std::array<PaymentMeans, 5> kPaymentMeans = {{
    {"EUR", "V", "Euro", 1, "EUR", "V", 25.2},
    {"USD", "V", "Americký dolar", 1, "USD", "V", 23.1},
    {"STR", "S", "Stravenky", 1, "ks", "S", 0},
    {"KAR", "K", "Platební karta", 1, "", "K", 0},
    {"POU", "P", "Dárkový poukaz", 1, "ks", "P", 1.0},
}};

void writePaymentMeans(const fs::path& agenda, Random& random, SampleSummary& summary) {
    TableWriter means(agenda, "SZMJ");
    TableWriter rates(agenda, "MENYOBD");
    const DayNumber first = dayOf(2024, 1, 1);
    int hotkey = 1;
    for (const auto& m : kPaymentMeans) {
        means.append();
        means.set("Kod", m.code);
        means.set("TypMJ", m.type);
        means.set("Popis", m.description);
        means.set("Mnozstvi", m.quantity);
        means.set("Velicina", m.unit);
        means.set("Vystavitel", 0);
        means.set("VarSymb", "");
        means.set("TypPlatid", m.kind);
        means.set("Hotkey", hotkey++);
        means.post();
        // STR and KAR stop here. Each of the other three gets twelve "P" and four "D" records, 48
        // rates in all.
        if (m.rate == 0)
            continue;
        // Monthly "P" rates and, between them, rates of another type that an
        // export leaves out.
        for (int month = 0; month < 12; ++month) {
            for (const char* type : {"P", "D"}) {
                if (*type == 'D' && month % 3 != 0)
                    continue;
                rates.append();
                rates.set("Kod", m.code);
                // A month counts as 30 days here, so the last "P" date is 330 days after the
                // first, 2024-11-26. The "D" rate falls one day after the "P" rate of its month:
                // for month 3 these are 2024-04-01 and 2024-03-31.
                rates.set("Datum", Variant(plusDays(first, month * 30 + (*type == 'D' ? 1 : 0))));
                // Moves the base rate by at most 0.50 in steps of one hundredth, so the euro stays
                // between 24.70 and 25.70. The divisor must be a floating-point number: integer
                // division would turn nearly every draw into 0.
                rates.set("Kurz", m.rate + random.between(-50, 50) / 100.0);
                rates.set("Typ", type);
                rates.post();
            }
        }
    }
    summary["SZMJ"] = means.finish();
    summary["MENYOBD"] = rates.finish();
}

constexpr std::array<const char*, 10> kSurnames = {"Novák",     "Svoboda", "Dvořák", "Černý",
                                                   "Procházka", "Kučera",  "Veselý", "Horák",
                                                   "Němec",     "Pokorný"};
constexpr std::array<const char*, 6> kLegalForms = {"s.r.o.", "a.s.", "spol. s r.o.",
                                                    "v.o.s.", "",     "k.s."};
constexpr std::array<const char*, 8> kStreets = {"Hlavní", "Nádražní",   "Školní",    "Zahradní",
                                                 "Husova", "Komenského", "Palackého", "Žižkova"};
constexpr std::array<const char*, 8> kTowns = {"Praha",   "Brno",    "Ostrava", "Plzeň",
                                               "Olomouc", "Liberec", "Zlín",    "Kladno"};

void writeAddresses(const fs::path& agenda, int addresses, Random& random, SampleSummary& summary) {
    TableWriter groups(agenda, "ADSKUP");
    const std::array<std::pair<const char*, const char*>, 4> groupNames = {{
        {"Nezařazeno", "Nezařazeno"},
        {"ODB", "Odběratelé"},
        {"DOD", "Dodavatelé"},
        {"VIP", "Stálí zákazníci"},
    }};
    for (std::size_t g = 0; g < groupNames.size(); ++g) {
        groups.append();
        // The group number is the array index, starting at 0. The addresses below draw their group
        // from the same range, so the numbers must stay without gaps.
        groups.set("Skupina", static_cast<int>(g));
        groups.set("Zkratka", groupNames[g].first);
        groups.set("Nazev", groupNames[g].second);
        groups.set("Poznamka", g == 0 ? "" : std::string("Skupina ") + groupNames[g].second);
        groups.set("FlagSlave", 0);
        groups.set("ReadOnly", false);
        groups.post();
    }
    summary["ADSKUP"] = groups.finish();

    TableWriter firms(agenda, "ADRESARF");
    for (int a = 1; a <= addresses; ++a) {
        // Every ninth address is a person: the name has no legal form, ICO and DIC stay empty and
        // the VAT payer flag is off.
        const bool person = a % 9 == 0;
        const std::string surname = random.pick(kSurnames);
        // The address number in the name tells apart addresses that share one of the ten surnames.
        const std::string name =
            person ? surname + " " + std::to_string(a)
                   : surname + " a syn " + std::to_string(a) + " " + random.pick(kLegalForms);
        const std::string street =
            std::string(random.pick(kStreets)) + " " + std::to_string(random.between(1, 250));
        const std::string town = random.pick(kTowns);
        // The second part is padded to two digits, so draws of 120 and 5 give "120 05" and not
        // "120 5".
        const std::string zip =
            std::to_string(random.between(100, 799)) + " " + padded(random.between(0, 99), 2);
        // Multiplication and modulo bind tighter than the addition: address 1 gives 10007919 and
        // address 2 gives 10015838. The offset brings even the first numbers to eight digits.
        const std::string ico = padded(10000000 + a * 7919 % 89999999, 8);
        firms.append();
        firms.set("Cislo", a);
        // Every tenth address has no GUID yet; the export gives it one.
        if (a % 10 != 0)
            firms.setGuid("GUID", random.guid());
        firms.set("Skupina", random.between(0, static_cast<int>(groupNames.size()) - 1));
        firms.set("Nazev", name);
        firms.set("Ulice", street);
        firms.set("Misto", town);
        firms.set("PSC", zip);
        firms.set("Stat", "Česká republika");
        // The "Obch" and "Fakt" addresses repeat the main one, so no address has a separate place
        // of business or billing.
        firms.set("ObchNazev", name);
        firms.set("ObchUlice", street);
        firms.set("ObchMisto", town);
        firms.set("ObchPsc", zip);
        firms.set("ObchStat", "Česká republika");
        firms.set("FaktNazev", name);
        firms.set("FaktUlice", street);
        firms.set("FaktMisto", town);
        firms.set("FaktPsc", zip);
        firms.set("FaktStat", "Česká republika");
        firms.set("TelPred", "+420");
        firms.set("TelCislo", std::to_string(random.between(200000000, 799999999)));
        firms.set("TelKlap", "");
        firms.set("FaxPred", "");
        firms.set("FaxCislo", "");
        firms.set("FaxKlap", "");
        firms.set("MobilPred", "+420");
        firms.set("MobilCislo", std::to_string(random.between(600000000, 799999999)));
        firms.set("EMail", "info" + std::to_string(a) + "@example.cz");
        firms.set("WWW", "www.example.cz");
        firms.set("Spojeni", "");
        firms.set("ICO", person ? "" : ico);
        firms.set("DIC", person ? "" : "CZ" + ico);
        firms.set("PlatceDPH", !person);
        firms.set("FyzOsoba", person);
        firms.set("KodDanUr", "");
        firms.set("Banka", "Česká spořitelna");
        // The ending repeats the value of "KodBanky" in the next line; the two have to change
        // together.
        firms.set("Ucet", std::to_string(random.between(100000, 999999)) + "/0800");
        firms.set("KodBanky", "0800");
        firms.set("Specsym", "");
        firms.set("Cinnosti", "");
        // From here on optional fields are filled at fixed intervals and not by a draw, so the
        // address number tells what it holds. Address 30, for example, has the price level "VO"
        // and a 5 percent discount, and no GUID.
        firms.set("AdrKlice", a % 4 == 0 ? "VIP;" : "");
        firms.set("Ceny", a % 5 == 0 ? "VO" : "");
        firms.set("Ceniky", "");
        firms.set("Sleva", a % 6 == 0 ? 5.0 : 0.0);
        firms.set("FlagSleva", a % 6 == 0);
        firms.set("Zprava", "");
        firms.set("Poznamka", a % 8 == 0 ? "Platba předem.\r\nDoprava zdarma." : "");
        firms.set("KodPartn", "P" + padded(a, 5));
        firms.set("ObKodStatu", "CZ");
        firms.set("KodStatu", "CZ");
        firms.set("FaKodStatu", "CZ");
        firms.post();
    }
    summary["ADRESARF"] = firms.finish();
}

// Number series, centres, orders and activities of one accounting year.
void writeYear(const fs::path& year, SampleSummary& summary) {
    // The year code is the folder's extension ("ROK.2024" -> "2024").
    std::string code = year.extension().string();
    // extension() keeps the leading dot, which must not end up in the series names.
    if (!code.empty())
        code.erase(0, 1);
    // The last two characters go into the series prefixes: "2024" gives "24" and so "PR24" or
    // "FV24". A shorter code is used whole, because size() - 2 would wrap around to a huge
    // position and substr would throw.
    const std::string yy = code.size() >= 2 ? code.substr(code.size() - 2) : code;

    struct Series {
        std::string prefix;
        std::string name;
        bool salesReceipts;
    };
    const std::vector<Series> series = {
        {"PR" + yy, "Prodejky centrály " + code, true},
        {"PA" + yy, "Prodejky prodejny A " + code, true},
        {"PB" + yy, "Prodejky prodejny B " + code, true},
        {"PC" + yy, "Prodejky prodejny C " + code, true},
        {"FV" + yy, "Faktury vydané " + code, false},
        {"PP" + yy, "Pokladní doklady " + code, false},
    };
    TableWriter numbers(year, "CISRADY");
    for (const auto& s : series) {
        numbers.append();
        numbers.set("Rada", s.prefix);
        numbers.set("Nazev", s.name);
        numbers.set("Cislo", 1);
        numbers.set("Nuly", true);
        numbers.set("PocetMist", 5);
        numbers.set("SJ", s.salesReceipts);
        numbers.post();
    }
    // Added and not assigned, because this function runs once per year folder: two years give 12.
    // A key that is new to the map starts at 0.
    summary["CISRADY"] += numbers.finish();

    // The three tables share the fields "Zkrat" and "Nazev", so one loop can write them all.
    const std::vector<std::pair<std::string, std::vector<std::pair<const char*, const char*>>>>
        codeLists = {
            {"SZSTRED", {{"PRAHA", "Středisko Praha"}, {"BRNO", "Středisko Brno"}}},
            {"ZAKAZKY", {{"Z001", "Zakázka prodejny"}, {"Z002", "Zakázka e-shop"}}},
            {"SZCINN", {{"OBCHOD", "Obchodní činnost"}, {"SERVIS", "Servis"}}},
        };
    for (const auto& [table, rows] : codeLists) {
        // Lives for one pass of the loop, so each table is closed before the next one is opened.
        TableWriter list(year, table);
        for (const auto& [abbreviation, name] : rows) {
            list.append();
            list.set("Zkrat", abbreviation);
            list.set("Nazev", name);
            list.post();
        }
        summary[table] += list.finish();
    }
}

}  // namespace

SampleSummary generateCentralSample(const SampleOptions& options) {
    // Both checks come before the first TableWriter, whose constructor already replaces the table,
    // so bad options leave the existing data untouched.
    if (!fs::is_directory(options.agendaDir))
        throw std::runtime_error("agenda folder " + options.agendaDir.string() + " does not exist");
    if (options.stores < 1 || options.cards < 0 || options.addresses < 0)
        throw std::runtime_error("stores must be at least 1; cards and addresses not negative");
    // All writers share this one sequence. An added, removed or moved draw, or a different number
    // of stores, shifts the values drawn after it even when the seed is the same.
    Random random(options.seed);
    SampleSummary summary;
    writePriceLevels(options.agendaDir, summary);
    writeStores(options.agendaDir, options.stores, random, summary);
    writeGroups(options.agendaDir, options.stores, summary);
    // Has to run before writeComponents, which chooses sets, parts and fees from the returned
    // list. Each table is committed by itself, so an exception in a later writer leaves the tables
    // finished before it with their new contents.
    const auto cards = writeCardsAndItems(options.agendaDir, options, random, summary);
    writeComponents(options.agendaDir, cards, random, summary);
    writePaymentMeans(options.agendaDir, random, summary);
    writeAddresses(options.agendaDir, options.addresses, random, summary);

    // The year tables use no random values. An agenda without year folders gets no entries for
    // them in the summary.
    for (const auto& year : yearFolders(options.agendaDir)) writeYear(year, summary);
    return summary;
}

}  // namespace money
