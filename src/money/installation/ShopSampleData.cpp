/*
 * Fills a shop agenda with reproducible sales. generateShopSample checks the options, reads stock,
 * partners and payment means into a Reference (generating a central's sample first when there is
 * no stock), then has writeYear replace the receipts, lines, payments and cash documents of each
 * year folder. One Random, seeded once, is handed through all the years, so the order of draws is
 * part of the result: adding, removing or moving a draw changes the data that follows it. Each
 * table has its own TableWriter, and writeYear commits them only at its end.
 */
#include "money/installation/ShopSampleData.h"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>
#include <utility>
#include <vector>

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

// Filled by position in readReference, so the order of the fields here and of the values there
// must change together.
struct StockItem {
    int card;
    int store;
    std::string name, code, unit, plu, catalogue, barcode;
    double vat;
    double price;
};

// What the receipts draw from. The items must not be empty when writeYear runs; partners and means
// may be, and the receipts then do without them.
struct Reference {
    std::vector<StockItem> items;
    std::vector<std::pair<int, std::string>> partners;  // number and name, with a GUID
    std::vector<std::string> means;                     // payment-means codes
    bool euro = false;
};

// Every record of a table through `read`; a missing table reads as empty.
template <typename Read>
void readTable(const fs::path& path, Read read) {
    if (!fs::exists(path.string() + ".DAT"))
        return;
    auto table = CreateTBFTable();
    if (table->Open(path.string()) != kStatusOk)
        throw EngineError("cannot open " + path.string() + ".DAT");
    // The callback reads the current record and must not move the position, because Next continues
    // from it.
    for (int st = table->First(); st == kStatusOk; st = table->Next()) read(*table);
    table->Close();
}

Reference readReference(const fs::path& agenda) {
    Reference ref;
    readTable(agenda / "SKSEZZAS", [&](TBFTable& t) {
        ref.items.push_back({t.Value("Cislo").toInt(), t.Value("Sklad").toInt(),
                             t.Value("Popis").toString(), t.Value("Zkrat").toString(),
                             t.Value("MJ").toString(), t.Value("UzivCode").toString(),
                             t.Value("Katalog").toString(), t.Value("BarCode").toString(),
                             t.Value("ProdDPH").toDouble(), t.Value("Cena01").toDouble()});
    });
    readTable(agenda / "ADRESARF", [&](TBFTable& t) {
        // A partner whose GUID is null is left out, so the receipts never refer to one.
        if (t.GetGuidText("GUID") != Guid::null().toString())
            ref.partners.emplace_back(t.Value("Cislo").toInt(), t.Value("Nazev").toString());
    });
    readTable(agenda / "SZMJ", [&](TBFTable& t) {
        ref.means.push_back(t.Value("Kod").toString());
        // Stays true once an EUR record has been seen, whatever records follow; without one no
        // receipt is made in a foreign currency.
        ref.euro = ref.euro || t.Value("Kod").toString() == "EUR";
    });
    return ref;
}

// The year as a number ("ROK.2026" -> 2026); a code that is not a year
// gives the current sample year.
int yearNumber(const fs::path& year) {
    // Drops the dot of the extension. substr(1) needs a non-empty extension, which the
    // "ROK.<code>" folders from yearFolders have.
    const std::string code = year.extension().string().substr(1);
    if (code.size() == 4 && std::all_of(code.begin(), code.end(), ::isdigit))
        return std::stoi(code);
    return 2026;
}

// Rounds to two decimals, halves away from zero: the cast cuts towards zero, so the half added
// must carry the value's sign. For -0.126 it gets -12.6 - 0.5 = -13.1, cut to -13, giving -0.13.
double round2(double value) {
    return static_cast<double>(static_cast<long long>(value * 100 + (value < 0 ? -0.5 : 0.5))) /
           100;
}

constexpr std::array<const char*, 4> kClerks = {"Pokladní 1", "Pokladní 2", "Vedoucí prodejny",
                                                "Brigádník"};
constexpr double kEuroRate = 25.2;

// Receipts with their lines and payments, and cash documents, of one year.
void writeYear(const fs::path& year, const ShopSampleOptions& options, const Reference& ref,
               Random& random, SampleSummary& summary) {
    const int yearNo = yearNumber(year);
    // Goes into every document number: year 2026 gives "26", so receipt 7 of series "PR" becomes
    // "PR2600007".
    const std::string yy = padded(yearNo % 100, 2);
    const DayNumber first = dayOf(yearNo, 1, 1);

    // Constructing a writer recreates its table empty, so the year's earlier records are replaced
    // and not added to.
    TableWriter receipts(year, "SKSEZDOK");
    TableWriter lines(year, "SKSEZPOL");
    TableWriter payments(year, "SZOBPOL");
    const bool currencyFields = receipts.has("Mena");
    for (int r = 1; r <= options.receipts; ++r) {
        // Spreads the receipts evenly over the first 360 days, in rising order and without leaving
        // the year: of 200 receipts the first falls on day offset 0 and the last on 199 * 360 /
        // 200 = 358.
        const DayNumber issued = plusDays(first, (r - 1) * 360 / std::max(options.receipts, 1) + 0);
        // A time of day from 08:00 to 19:00 as a fraction of a day, so 480 minutes give 0.333. It
        // is added to the day number in the receipt's dates, while the lines carry the bare day.
        const double time = random.between(8 * 60, 19 * 60) / (24.0 * 60);
        std::map<double, std::pair<double, double>> byRate;  // VAT rate -> base, VAT
        double total = 0;
        for (int l = 1; l <= options.lines; ++l) {
            // Both bounds of between are inclusive, hence size - 1; an empty item list is ruled
            // out by generateShopSample.
            const StockItem& item = ref.items[static_cast<std::size_t>(
                random.between(0, static_cast<int>(ref.items.size()) - 1))];
            const double quantity = random.between(1, 5);
            const bool returned = random.chance(2);
            // A returned item counts negatively in the total and the VAT sums, while its line
            // keeps a positive quantity and price and is marked by "Vratka".
            const double amount = round2(item.price * quantity) * (returned ? -1 : 1);
            total += amount;
            // Prices include VAT, so the base is divided out and the VAT is the remainder, which
            // keeps base plus VAT equal to the amount: 121 at 21 % gives 100 and 21.
            const double base = round2(amount / (1 + item.vat / 100));
            byRate[item.vat].first += base;
            byRate[item.vat].second += amount - base;
            lines.append();
            lines.set("TypDokladu", "S");
            lines.set("CDokladu", r);
            lines.set("TypPolozky", "K");
            lines.set("CisloPoloz", l);
            lines.set("MasterCisl", 0);
            lines.set("CSkladu", item.store);
            lines.set("CKmenKarty", item.card);
            lines.set("Nazev", item.name);
            lines.set("MJ", item.unit);
            lines.set("PocetMJ", quantity);
            lines.set("DPH", item.vat);
            lines.set("Datum", Variant(issued));
            lines.set("CisDokl", options.series + yy + padded(r, 5));
            lines.set("PLU", item.plu);
            lines.set("Cena", item.price);
            lines.set("CenaTyp", 1);
            lines.set("Sleva", 0.0);
            lines.set("CenovaHlad", "");
            lines.set("Vratka", returned);
            lines.set("Zkratka", item.code);
            lines.set("Katalog", item.catalogue);
            lines.set("BarCode", item.barcode);
            lines.post();
        }
        // Removes the drift of adding doubles, so that the total can be compared with a payment
        // part below.
        total = round2(total);
        // With no partners the chance is not drawn at all, so the presence of partners shifts the
        // later random values too.
        const bool partner = !ref.partners.empty() && random.chance(30);
        // Every seventh receipt, by number and not by chance, provided the table has the currency
        // field and the agenda has euros.
        const bool foreign = currencyFields && ref.euro && r % 7 == 0;

        receipts.append();
        receipts.set("CDokladu", r);
        receipts.set("CisloDokla", options.series + yy + padded(r, 5));
        receipts.set("Typ", "P");
        receipts.set("Datum ", Variant(DayNumber{issued.value + time}));
        receipts.set("DatSkPoh", Variant(DayNumber{issued.value + time}));
        receipts.set("DRada", options.series + yy);
        receipts.set("Nadpis", "Prodejka");
        receipts.set("PopisX", r % 5 == 0 ? "Prodej na účet firmy" : "Prodej za hotové");
        receipts.set("Popis", r % 9 == 0 ? "Zákazník si přeje fakturu.\r\nDoprava zdarma." : "");
        receipts.set("Celkem", total);
        receipts.set("Vystavil", random.pick(kClerks));
        if (partner) {
            const auto& [a, name] = ref.partners[static_cast<std::size_t>(
                random.between(0, static_cast<int>(ref.partners.size()) - 1))];
            receipts.set("CAdresy", a);
            receipts.set("A_Nazev", name);
            receipts.set("O_NazevOb", name);
            receipts.set("A_Mesto", "Brno");
            receipts.set("A_ICO", padded(10000000 + a, 8));
            // About a third of the partner receipts also name a final recipient, which is the
            // first partner of the list.
            if (random.chance(30)) {
                receipts.set("KonecPrij", ref.partners.front().first);
                receipts.set("K_Nazev", ref.partners.front().second);
            }
            receipts.set("KPFromOdb", random.chance(50));
        }
        for (const auto& [rate, sums] : byRate) {
            // Three bands by rate: 21 goes to "Zaklad22" and "DPH22", 12 to "Zaklad5" and "DPH5",
            // and 0 to "Zaklad0" with no VAT field.
            const char* base = rate >= 20 ? "Zaklad22" : rate > 0 ? "Zaklad5" : "Zaklad0";
            receipts.set(base, round2(sums.first));
            if (rate > 0)
                receipts.set(rate >= 20 ? "DPH22" : "DPH5", round2(sums.second));
        }
        if (foreign) {
            receipts.set("Mena", "EUR");
            receipts.set("PocetJedn", 1);
            receipts.set("Kurs", kEuroRate);
            receipts.set("ValutKUhr", round2(total / kEuroRate));
        }
        receipts.post();

        // Payments: in euros for a foreign receipt, otherwise one or two means.
        const auto pay = [&](const std::string& code, double amount, double quantity) {
            // Adds one payment record for receipt r. "Castka" is the value in the home currency
            // and "MnozstviMJ" the quantity of the means, so the two differ only for euros: 252 at
            // the rate 25.2 is paid with 10.
            payments.append();
            payments.set("TypDokladu", "S");
            payments.set("CDokladu", r);
            payments.set("Vydaj", false);
            payments.set("KodMj", code);
            payments.set("TypMj", code.empty() ? "" : "V");
            payments.set("Castka", amount);
            payments.set("MnozstviMJ", quantity);
            payments.post();
        };
        if (foreign) {
            pay("EUR", total, round2(total / kEuroRate));
        } else if (!ref.means.empty() && random.chance(60)) {
            const std::string& code = ref.means[static_cast<std::size_t>(
                random.between(0, static_cast<int>(ref.means.size()) - 1))];
            // The chosen means covers 20 to 100 percent and a second record without a code takes
            // the rest: 40 percent of 500 gives 200 and 300. At 100 percent the part equals the
            // total and no second record is written.
            const double part = round2(total * random.between(20, 100) / 100);
            pay(code, part, part);
            if (part != total)
                pay("", round2(total - part), round2(total - part));
        } else {
            pay("", total, total);
        }
    }

    TableWriter cash(year, "SZOBDOKL");
    for (int c = 1; c <= options.cashDocuments; ++c) {
        // Every third document is a withdrawal. Its amount stays positive like a deposit's; the
        // direction is told by "Vydej" here and "Vydaj" in the payment.
        const bool withdrawal = c % 3 == 0;
        const double amount = random.between(5, 200) * 100.0;
        cash.append();
        cash.set("Cislo", c);
        cash.set("Doklad", options.cashSeries + yy + padded(c, 5));
        cash.set("DRada", options.cashSeries + yy);
        cash.set("DCislo", c);
        cash.set("Vydej", withdrawal);
        cash.set("DatVyst",
                 Variant(plusDays(first, (c - 1) * 360 / std::max(options.cashDocuments, 1))));
        cash.set("Popis", withdrawal ? "Výběr z pokladny" : "Vklad do pokladny");
        cash.set("Celkem", amount);
        cash.set("CelkemPen", amount);
        cash.set("Vystavil", random.pick(kClerks));
        cash.set("KomuOdKoho", withdrawal ? "Odvod do banky" : "Provozní hotovost");
        cash.set("DruhUDokl", withdrawal ? "V" : "P");
        cash.set("Poznamka", c % 4 == 0 ? "Kontrola pokladny\r\nbez rozdílu" : "");
        cash.post();
        payments.append();
        // Receipts and cash documents are both numbered from 1 in the shared payment table, so the
        // type "P" against "S" is what keeps their payments apart.
        payments.set("TypDokladu", "P");
        payments.set("CDokladu", c);
        payments.set("Vydaj", withdrawal);
        payments.set("KodMj", "");
        payments.set("Castka", amount);
        payments.set("MnozstviMJ", amount);
        payments.post();
    }
    // Nothing is committed before this point; an exception further up destroys the writers
    // unfinished and their records are rolled back. The counts are added because the summary runs
    // over all years and may already hold the central sample's.
    summary["SKSEZDOK"] += receipts.finish();
    summary["SKSEZPOL"] += lines.finish();
    summary["SZOBDOKL"] += cash.finish();
    summary["SZOBPOL"] += payments.finish();
}

}  // namespace

SampleSummary generateShopSample(const ShopSampleOptions& options) {
    if (!fs::is_directory(options.agendaDir))
        throw std::runtime_error("agenda folder " + options.agendaDir.string() + " does not exist");
    if (options.receipts < 0 || options.cashDocuments < 0 || options.lines < 1)
        throw std::runtime_error(
            "receipts and cash documents must not be negative; lines at least 1");
    SampleSummary summary;
    Reference ref = readReference(options.agendaDir);
    // An empty agenda first gets a central's data; one that holds stock (an
    // imported central's file) keeps it, and sells without partners or
    // payment means where it has none.
    if (ref.items.empty()) {
        // The central sample takes the same seed, so an agenda that starts empty is reproducible
        // as well.
        SampleOptions central;
        central.agendaDir = options.agendaDir;
        central.seed = options.seed;
        summary = generateCentralSample(central);
        // Read again, since the first Reference was taken before the stock existed.
        ref = readReference(options.agendaDir);
    }
    // Must come before writeYear: picking from an empty list would ask for between(0, -1), a
    // remainder by zero.
    if (ref.items.empty())
        throw std::runtime_error("the agenda has no stock items to sell");

    // One generator serves all years, so they differ from each other, and the sorted order of
    // yearFolders keeps the result repeatable.
    Random random(options.seed);
    for (const auto& year : yearFolders(options.agendaDir))
        writeYear(year, options, ref, random, summary);
    // Finished without an append, which leaves the table empty and its count at 0.
    summary["XMLENTEX"] = TableWriter(options.agendaDir, "XMLENTEX").finish();
    return summary;
}

}  // namespace money
