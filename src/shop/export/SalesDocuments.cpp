/*
 * Copies the selected sales from Money tables into the transfer tables and remembers every
 * exported document for the payments and the export marks. The calls must come in the order
 * ReceiptPass, CashDocumentPass, Payments, FinishFiles: the cash pass uses the mark table that the
 * receipt pass opened and continues its numbering, and the payments follow the remembered
 * documents. The passes share four table slots, so a slot is closed before another table takes it.
 * Rows of the four streamed tables are handed to their files as they are posted. Failures are
 * reported where they occur and travel up as ExportFailed, while engine exceptions pass through,
 * with currentTable_ naming the table concerned.
 */
#include "shop/export/SalesDocuments.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/context/MoneyTableOpening.h"
#include "common/text/Codec.h"
#include "common/text/TextCase.h"
#include "common/transfer/MoneyFieldCopy.h"
#include "shop/export/SalesSelection.h"

namespace velorin::shop {

namespace {

using money::TBFTable;
using money::Variant;
using transfer::CopyFields;
using transfer::FieldCopies;
using transfer::MapFields;
using FieldPairs = std::vector<std::pair<std::string, std::string>>;

// Slots of the shared table set. Slot 0 holds `SKSEZDOK`, then `SZOBDOKL`, `SZMJ` and `MENYOBD` in
// turn; slot 2 keeps `XMLENTEX` from the receipt pass on, since the marks are written through it
// afterwards.
constexpr std::size_t kTable1 = 0;
constexpr std::size_t kTable2 = 1;
constexpr std::size_t kTable3 = 2;
constexpr std::size_t kTable4 = 3;
constexpr int kEventStep = 10;

const char* const kReceiptStatus = "Export dat... [prosím čekejte]";

// Appends "prefix" + first..last to both sides of a field map.
void addFamily(FieldPairs& pairs, const std::string& target, int first, int last,
               const std::vector<std::string>& sources) {
    // The source for n is found by its distance from `first`, so `sources` needs last - first + 1
    // names. With target "DPH" and first 1, DPH1 takes sources[0], "DPH5", and DPH2 takes
    // sources[1], "DPH22".
    for (int n = first; n <= last; ++n)
        pairs.emplace_back(target + std::to_string(n),
                           sources[static_cast<std::size_t>(n - first)]);
}

// `ExpDokl` <- `SKSEZDOK` for every receipt.
FieldPairs receiptFields() {
    // Each pair is target field, then source field. The space at the end of "Datum " is part of
    // the source name, and ReceiptPass reads the field by the same spelling.
    FieldPairs pairs = {
        {"Doklad", "CisloDokla"},     {"Cislo", "CDokladu"},      {"Datum", "Datum "},
        {"Celkem", "Celkem"},         {"DRada", "DRada"},         {"Nadpis", "Nadpis"},
        {"PopisX", "PopisX"},         {"ParSymbol", "ParSymbol"}, {"Sleva", "Sleva"},
        {"Vystavil", "Vystavil"},     {"DatSkPoh", "DatSkPoh"},   {"Pozn", "Popis"},
        {"TextPredPo", "TextPredPo"}, {"TextZaPol", "TextZaPol"}, {"OBNazev", "O_NazevOb"},
        {"OBUlice", "O_UliceOb"},     {"OBMisto", "O_MestoOb"},   {"OBPsc", "O_PscOb"},
        {"OBStat", "O_StatOb"},       {"FANazev", "A_Nazev"},     {"FAUlice", "A_Ulice"},
        {"FAMisto", "A_Mesto"},       {"FAPsc", "A_Psc"},         {"FAStat", "A_Stat"},
        {"KPNazev", "K_Nazev"},       {"KPUlice", "K_Ulice"},     {"KPMisto", "K_Mesto"},
        {"KPPsc", "K_Psc"},           {"KPStat", "K_Stat"},       {"OBICO", "A_ICO"},
        {"OBDIC", "A_DIC"},           {"OBJmeno", "A_Jmeno"},     {"KPJmeno", "K_Jmeno"},
        {"KPFromOdb", "KPFromOdb"},
    };
    // The source names follow no single pattern: Zaklad1 comes from "Zaklad5" and Zaklad2 from
    // "Zaklad22", and from 3 on the number matches, as in "Zaklad_3".
    addFamily(pairs, "Zaklad", 0, 6,
              {"Zaklad0", "Zaklad5", "Zaklad22", "Zaklad_3", "Zaklad_4", "Zaklad_5", "Zaklad_6"});
    addFamily(pairs, "DPH", 1, 6, {"DPH5", "DPH22", "DPH_3", "DPH_4", "DPH_5", "DPH_6"});
    for (int n = 1; n <= 6; ++n)
        pairs.emplace_back("SazbaDPH" + std::to_string(n), "SazbaDPH" + std::to_string(n));
    return pairs;
}

// The foreign-currency fields, copied only when `SKSEZDOK` has `MENA`.
FieldPairs foreignCurrencyFields() {
    FieldPairs pairs = {
        {"Mena", "Mena"}, {"PocetJedn", "PocetJedn"}, {"Kurs", "Kurs"}, {"ValutKUhr", "ValutKUhr"}};
    for (int n = 0; n <= 6; ++n)
        pairs.emplace_back("ValutyZak" + std::to_string(n), "ValutyZak" + std::to_string(n));
    for (int n = 1; n <= 6; ++n)
        pairs.emplace_back("ValutyDPH" + std::to_string(n), "ValutyDPH" + std::to_string(n));
    return pairs;
}

// `ExpDokl` <- `SZOBDOKL` for every cash document.
FieldPairs cashDocumentFields() {
    return {{"Doklad", "Doklad"},      {"Cislo", "Cislo"},         {"Datum", "DatVyst"},
            {"Celkem", "Celkem"},      {"DRada", "DRada"},         {"PopisX", "Popis"},
            {"Vystavil", "Vystavil"},  {"Pozn", "Poznamka"},       {"DCislo", "DCislo"},
            {"Vydej", "Vydej"},        {"CelkemPen", "CelkemPen"}, {"KomuOdKoho", "KomuOdKoho"},
            {"DruhUDokl", "DruhUDokl"}};
}

// `ExpPol` <- `SKSEZPOL`.
FieldPairs itemFields() {
    return {{"Nazev", "Nazev"},     {"PocetMJ", "PocetMJ"},  {"SazbaDPH", "DPH"},
            {"PLU", "PLU"},         {"CenaMJ", "Cena"},      {"CenaTyp", "CenaTyp"},
            {"Sleva", "Sleva"},     {"IDSkladu", "CSkladu"}, {"CenovaHlad", "CenovaHlad"},
            {"Vratka", "Vratka"},   {"Zkratka", "Zkratka"},  {"MJ", "MJ"},
            {"Katalog", "Katalog"}, {"BarCode", "BarCode"},  {"IDKarty", "CKmenKarty"}};
}

// `ExpPla2` <- `SZMJ`.
FieldPairs paymentMeansFields() {
    return {{"Kod", "Kod"},           {"TypMJ", "TypMJ"},         {"Popis", "Popis"},
            {"Mnozstvi", "Mnozstvi"}, {"Velicina", "Velicina"},   {"Vystavitel", "Vystavitel"},
            {"VarSymb", "VarSymb"},   {"TypPlatid", "TypPlatid"}, {"HotKey", "Hotkey"}};
}

// Money keeps an empty date as day 0; the transfer file carries it as an
// empty field, which the central writes as the empty date (not as the day
// after it, 31 December 1899).
void keepEmptyDatesEmpty(TBFTable& from, MemTable& to, const FieldCopies& copies) {
    // Has to run after CopyFields, which would otherwise put the day 0 back, and before the row is
    // posted. Fields of other types are left as copied.
    for (const transfer::FieldCopy& copy : copies) {
        if (copy.type != FieldType::Date && copy.type != FieldType::DateTime)
            continue;
        const Variant value = from.Value(copy.source);
        if (value.isNull() || value.toDayNumber().value == 0)
            to.field(copy.target).setNull();
    }
}

}  // namespace

SalesDocuments::SalesDocuments(const SalesExportOptions& options,
                               transfer::ShopToCentralTables& tables, MoneyTableSet& moneyTables,
                               Reporter& reporter)
    : options_(options), tables_(tables), money_(moneyTables), reporter_(reporter) {
    const std::filesystem::path folder =
        tables_.stream ? std::filesystem::path(options_.tempFolder) : std::filesystem::path();
    // Turns a file that cannot be started into a reported ExportFailed. It leaves the constructor,
    // so the caller gets no object and must be ready to catch it there.
    auto start = [&](std::optional<transfer::StreamedTable>& slot, MemTable& table,
                     const transfer::TransferTable& declaration) {
        try {
            slot.emplace(table, declaration, folder);
        } catch (const TableFileError&) {
            money_.closeAll();
            reporter_.ReportError("Nastala chyba při ukládání záznamů do souboru\r" +
                                  (folder / declaration.fileName).string());
            throw ExportFailed{};
        }
    };
    // Cleared before the tables start, because FinishFiles fills it anew and the caller uses it to
    // tell which tables are in their files already.
    tables_.written.clear();
    start(expDokl_, tables_.mtExpDokl, transfer::shopToCentral::expDokl());
    start(expPol_, tables_.mtExpPol, transfer::shopToCentral::expPol());
    start(expAdr_, tables_.mtExpAdr, transfer::shopToCentral::expAdr());
    start(expPla1_, tables_.mtExpPla1, transfer::shopToCentral::expPla1());
}

// Catches TableFileError alone; an engine exception thrown inside the step passes through to the
// caller.
template <typename Step>
void SalesDocuments::writing(transfer::StreamedTable& table, Step step) {
    try {
        step();
    } catch (const TableFileError&) {
        money_.closeAll();
        reporter_.ReportError("Nastala chyba při ukládání záznamů do souboru\r" +
                              table.path().string());
        throw ExportFailed{};
    }
}

// Call it after the row's post(), once for each row, so that the streamed table can take the row
// over.
void SalesDocuments::posted(std::optional<transfer::StreamedTable>& table) {
    writing(*table, [&] { table->posted(); });
}

template <typename Step>
void SalesDocuments::spilling(Step step) {
    try {
        step();
    } catch (const ExportedDocumentsError& error) {
        money_.closeAll();
        reporter_.ReportError(error.what());
        throw ExportFailed{};
    }
}

// Reads the number and "Doklad" from the row before handing it on, so nothing here relies on the
// row still being in `ExpDokl` afterwards. Payments works from the remembered copy for the same
// reason.
void SalesDocuments::remember(bool receipt) {
    const Record row = tables_.mtExpDokl.current();
    spilling([&] { documents_.add({receipt, row.asInteger("Cislo"), row.asString("Doklad")}); });
    posted(expDokl_);
}

// Belongs after Payments, which is still adding rows to `ExpPla1`.
void SalesDocuments::FinishFiles() {
    for (auto* table : {&expDokl_, &expPol_, &expAdr_, &expPla1_})
        writing(**table, [&] { (*table)->finish(tables_.written); });
}

// currentTable_ is set before the attempt, so an exception thrown while opening already names the
// right table. A reported failure becomes ExportFailed, and callers can use the returned table
// without checking it.
TBFTable& SalesDocuments::open(std::size_t slot, const std::string& folder,
                               const std::string& table, const std::string& index) {
    currentTable_ = folder + table;
    if (failed(OpenMoneyTable(money_, slot, currentTable_, index, reporter_)))
        throw ExportFailed{};
    return money_[slot];
}

// Only logs; the row stays as it is. The test converts to windows-1250 and back: "č" returns
// unchanged and passes, while a Greek letter does not and gets a log entry naming the field.
void SalesDocuments::noteUnwritableTexts(const MemTable& table, const std::string& document) {
    const Record row = table.current();
    for (std::size_t f = 0; f < table.fieldCount(); ++f) {
        if (!isTextType(table.fieldDef(f).type))
            continue;
        const std::string text = row.asString(f);
        // Plain ASCII always fits; anything else must survive the round trip.
        if (std::all_of(text.begin(), text.end(), [](char c) { return c >= 0; }) ||
            fromWin1250(toWin1250(text)) == text)
            continue;
        reporter_.WriteLog("Upozornění: doklad " + document + " obsahuje v poli " +
                               table.fieldDef(f).name +
                               " znaky, které nelze zapsat v kódování windows-1250; v přenosovém "
                               "souboru budou nahrazeny otazníkem.",
                           false, LogKind::Information);
    }
}

void SalesDocuments::progress(int position) {
    reporter_.ui().setProgress(kReceiptStatus, position, progressMaximum_);
}

// Walks `SKSEZDOK` once and, for each receipt taken, writes its item lines, its partners and then
// its own row. The other three tables are opened up front because they are searched from inside
// the loop.
void SalesDocuments::ReceiptPass() {
    reporter_.ui().setProgress(kReceiptStatus, 0, 0);
    TBFTable& receipts = open(kTable1, options_.yearFolder, "SKSEZDOK");
    // The currency fields are copied only if the column exists, as asking the engine for a missing
    // field would end the export. The name is compared without regard to case.
    foreignCurrency_ = false;
    for (int i = 0; i < receipts.FieldCount(); ++i)
        foreignCurrency_ = foreignCurrency_ || upperCase(receipts.FieldName(i)) == "MENA";
    open(kTable2, options_.yearFolder, "SKSEZPOL", "TypDokladu+CDokladu+CisloPoloz");
    TBFTable& marks = open(kTable3, options_.agendaFolder, "XMLENTEX", kExportMarkIndex);
    open(kTable4, options_.agendaFolder, "ADRESARF", "Cislo");
    // The open() calls left this on `ADRESARF`, but the loop reads receipts. Helpers that move to
    // another table set it back in the same way.
    currentTable_ = options_.yearFolder + "SKSEZDOK";

    progressMaximum_ = receipts.RecordCount();
    progress(0);

    MemTable& out = tables_.mtExpDokl;
    const FieldCopies copies = MapFields(out, receiptFields());
    const FieldCopies currencyCopies = MapFields(out, foreignCurrencyFields());
    SalesSelection selection(options_.byDate, options_.issuedFrom, options_.issuedTo, marks,
                             options_.yearCode);
    for (int st = receipts.First(); st == money::kStatusOk; st = receipts.Next()) {
        const std::string number = receipts.Value("CisloDokla").toString();
        // Rows of another type and receipts without a number are passed over before the selection
        // is asked.
        if (receipts.Value("Typ").toString() != "P" || number.empty())
            continue;
        const int receiptNumber = receipts.Value("CDokladu").toInt();
        if (!selection.takes(kReceiptEntity, receiptNumber, receipts.Value("Datum ")))
            continue;
        // Taken before the item lines are looked up, so a receipt left out for having none leaves
        // a gap: if the third is damaged, the IDs run 1, 2, 4.
        const int id = ++runningNumber_;

        TBFTable& items = money_[kTable2];
        // Seeks by the first two of the three index parts, which finds a line of this receipt
        // whatever its `CisloPoloz`. The position reached is where receiptItems starts reading.
        if (items.SeekKeys({Variant("S"), Variant(receiptNumber)}) != money::kStatusFound) {
            const std::string warning = "Upozornění: doklad " + number +
                                        " je poškozený (neobsahuje žádnou položku), nebude proto "
                                        "zařazen do přenosového souboru!";
            reporter_.WriteLog(warning, reporter_.automaticMode(), LogKind::Information);
            if (!reporter_.automaticMode())
                reporter_.ui().showMessage(warning, MessageBoxType::Warning);
            continue;
        }
        // The lines go out before the receipt's own row; `IDDokl` and `ID` carry the same number
        // and tie them together.
        receiptItems(id, receiptNumber, number);

        out.append();
        out.field("ID") = id;
        out.field("Typ") = "P";
        CopyFields(receipts, out, copies);
        keepEmptyDatesEmpty(receipts, out, copies);
        // Set ahead of the currency copy, which replaces it when `SKSEZDOK` has `MENA`.
        out.field("Mena") = "";
        if (foreignCurrency_)
            CopyFields(receipts, out, currencyCopies);
        // May post a partner into `ExpAdr` while this row is still being filled; the two are
        // separate tables, so the open row is not disturbed.
        out.field("OBGUID") = partnerGuid(receipts.Value("CAdresy").toInt(), number);
        out.field("KPGUID") = partnerGuid(receipts.Value("KonecPrij").toInt(), number);
        noteUnwritableTexts(out, number);
        out.post();
        remember(true);

        // `before` is the count without this receipt, so with a step of 10 the window is served
        // after the 1st, 11th and 21st export. The bar sets exported receipts against all records,
        // so skipped ones leave it short until it is moved to the maximum after the loop.
        const int before = exported_++;
        if (before % kEventStep == 0) {
            reporter_.ui().processEvents();
            progress(before);
        }
        if (reporter_.abortFlag())
            break;
    }
    progress(progressMaximum_);
    // Tested after the loop too, because the flag may have ended it through the break above; the
    // partly filled tables must not go on to the next pass.
    if (reporter_.abortFlag()) {
        money_.closeAll();
        throw ExportFailed{};
    }
}

// Expects `SKSEZPOL` to stand on the receipt's first line, where the caller's seek left it.
void SalesDocuments::receiptItems(int id, int receiptNumber, const std::string& document) {
    static const std::vector<std::pair<std::string, std::string>> pairs = itemFields();
    MemTable& out = tables_.mtExpPol;
    const FieldCopies copies = MapFields(out, pairs);
    MemTable& stores = tables_.mtExpSkl;
    TBFTable& items = money_[kTable2];
    currentTable_ = options_.yearFolder + "SKSEZPOL";
    // Starts with kStatusOk so that the current line is taken before the first Next().
    for (int st = money::kStatusOk; st == money::kStatusOk; st = items.Next()) {
        // The index keeps a receipt's lines together, so the first line of another type or number
        // ends the reading.
        if (items.Value("TypDokladu").toString() != "S" ||
            items.Value("CDokladu").toInt() != receiptNumber)
            break;
        // Lines that carry a `MasterCisl` are passed over without ending the loop, since ordinary
        // lines may follow them.
        if (items.Value("MasterCisl").toInt() != 0)
            continue;
        out.append();
        out.field("IDDokl") = id;
        CopyFields(items, out, copies);
        noteUnwritableTexts(out, document);
        out.post();
        posted(expPol_);
        const int store = items.Value("CSkladu").toInt();
        // One row per store across the whole export: lines from stores 1, 1 and 2 add two rows.
        // `ExpSkl` is not streamed, so locate() still finds the stores of earlier receipts.
        if (!stores.locate("IDSkladu", FieldValue(store))) {
            stores.append();
            stores.field("IDSkladu") = store;
            stores.post();
        }
    }
    currentTable_ = options_.yearFolder + "SKSEZDOK";
}

// Returns the partner's GUID for the receipt and, the first time that GUID is met, also adds the
// partner to `ExpAdr`. Number 0 means no partner and gives an empty text without a log entry; a
// number not found in `ADRESARF` gives the same text, but logged.
std::string SalesDocuments::partnerGuid(int addressNumber, const std::string& receipt) {
    if (addressNumber == 0)
        return {};
    TBFTable& addresses = money_[kTable4];
    if (addresses.Seek(Variant(addressNumber)) != money::kStatusFound) {
        reporter_.WriteLog("Upozornění: doklad " + receipt + " odkazuje na firmu č. " +
                               std::to_string(addressNumber) +
                               ", která v adresáři není; doklad bude exportován bez vazby na "
                               "adresář.",
                           false, LogKind::Information);
        return {};
    }
    currentTable_ = options_.agendaFolder + "ADRESARF";
    const std::string guid = addresses.GetGuidText("GUID");
    // One row per partner, GUIDs compared without regard to case.
    if (partnerGuids_.insert(upperCase(guid)).second) {
        MemTable& partners = tables_.mtExpAdr;
        const FieldCopies copies = transfer::SameNamedFields(partners, "GUID");
        partners.append();
        CopyFields(addresses, partners, copies);
        // Filled from the text read above, so that the partner's row and the receipt's OBGUID or
        // KPGUID agree exactly.
        partners.field("GUID") = guid;
        noteUnwritableTexts(partners, receipt);
        partners.post();
        posted(expAdr_);
    }
    currentTable_ = options_.yearFolder + "SKSEZDOK";
    return guid;
}

// Frees the receipt pass's slots but leaves slot 2 open, because the selection here asks the same
// `XMLENTEX`, this time for cash documents.
void SalesDocuments::CashDocumentPass() {
    money_.close(kTable1);
    money_.close(kTable2);
    money_.close(kTable4);
    TBFTable& documents = open(kTable1, options_.yearFolder, "SZOBDOKL");
    SalesSelection selection(options_.byDate, options_.issuedFrom, options_.issuedTo,
                             money_[kTable3], options_.yearCode);
    MemTable& out = tables_.mtExpDokl;
    const FieldCopies copies = MapFields(out, cashDocumentFields());
    for (int st = documents.First(); st == money::kStatusOk; st = documents.Next()) {
        if (!selection.takes(kCashDocumentEntity, documents.Value("Cislo").toInt(),
                             documents.Value("DatVyst")))
            continue;
        out.append();
        // Continues the receipts' numbering, as both kinds share `ExpDokl`: after a last receipt
        // with ID 12 the first cash document gets 13.
        out.field("ID") = ++runningNumber_;
        out.field("Typ") = "X";
        CopyFields(documents, out, copies);
        keepEmptyDatesEmpty(documents, out, copies);
        noteUnwritableTexts(out, documents.Value("Doklad").toString());
        out.post();
        remember(false);
        ++exported_;
    }
    // The marks in slot 2 stay open for the caller.
    money_.close(kTable1);
}

// Follows the remembered documents to their payment lines, gathers the payment means those lines
// name, and finally reads the rates of these means. The means must be complete before the rates
// begin, because the rate loop runs over `ExpPla2`.
void SalesDocuments::Payments() {
    money_.close(kTable4);
    money_.close(kTable1);
    TBFTable& lines = open(kTable4, options_.yearFolder, "SZOBPOL", "TypDokladu+CDokladu");
    TBFTable& means = open(kTable1, options_.agendaFolder, "SZMJ", "Kod");
    MemTable& payments = tables_.mtExpPla1;
    MemTable& meansOut = tables_.mtExpPla2;
    const FieldCopies paymentCopies = transfer::SameNamedFields(payments);
    const FieldCopies meansCopies = MapFields(meansOut, paymentMeansFields());
    std::unordered_set<std::string> codes;  // upper case

    // Optional because a Reader can only come from read(), which has to run inside spilling() to
    // have its failure reported.
    std::optional<ExportedDocuments::Reader> reader;
    spilling([&] { reader.emplace(documents_.read()); });
    ExportedDocument document;
    for (;;) {
        bool more = false;
        spilling([&] { more = reader->next(document); });
        if (!more)
            break;
        // The kind letters of `SZOBPOL` differ from the `Typ` written to `ExpDokl`: a receipt is
        // "S" here and "P" there, a cash document "P" here and "X" there.
        const std::string kind = document.receipt ? "S" : "P";
        const int number = document.number;
        currentTable_ = options_.yearFolder + "SZOBPOL";
        // A failed seek becomes the end status, so a document without payment lines skips the loop
        // and is no error.
        int st = lines.SeekKeys({Variant(kind), Variant(number)}) == money::kStatusFound
                     ? money::kStatusOk
                     : money::kStatusEnd;
        for (; st == money::kStatusOk; st = lines.Next()) {
            if (lines.Value("TypDokladu").toString() != kind ||
                lines.Value("CDokladu").toInt() != number)
                break;
            payments.append();
            CopyFields(lines, payments, paymentCopies);
            payments.post();
            posted(expPla1_);
            // Cash in the home currency names no payment means.
            const std::string code = lines.Value("KodMj").toString();
            currentTable_ = options_.agendaFolder + "SZMJ";
            // The code is looked up only when there is one. An unknown code is logged, and the
            // payment row posted above stays in the export.
            const bool found = !code.empty() && means.Seek(Variant(code)) == money::kStatusFound;
            if (!code.empty() && !found) {
                reporter_.WriteLog("Upozornění: platidlo \"" + code + "\" dokladu " +
                                       document.doklad +
                                       " není v seznamu platidel; platba bude exportována bez "
                                       "údajů o platidle.",
                                   false, LogKind::Information);
            } else if (found && codes.insert(upperCase(means.Value("Kod").toString())).second) {
                // Reached once per payment means: the set holds the upper-case `Kod` from `SZMJ`,
                // so payments written "eur" and "EUR" that find the same record add one row.
                meansOut.append();
                CopyFields(means, meansOut, meansCopies);
                meansOut.post();
            }
            currentTable_ = options_.yearFolder + "SZOBPOL";
        }
    }
    money_.close(kTable1);
    money_.close(kTable4);

    // Without payment means there are no rates to fetch, and `MENYOBD` is not opened.
    if (meansOut.isEmpty())
        return;
    TBFTable& rates = open(kTable1, options_.agendaFolder, "MENYOBD", "Kod+Datum");
    MemTable& ratesOut = tables_.mtExpPla3;
    const FieldCopies rateCopies = transfer::SameNamedFields(ratesOut);
    for (const Record& meansRow : meansOut.records()) {
        const std::string code = meansRow.asString("Kod");
        // Seeks by the first part of "Kod+Datum", so the loop can run through the dates of one
        // code until the code changes.
        int st =
            rates.Seek(Variant(code)) == money::kStatusFound ? money::kStatusOk : money::kStatusEnd;
        for (; st == money::kStatusOk; st = rates.Next()) {
            if (!equalsIgnoreCase(rates.Value("Kod").toString(), code))
                break;
            // Rates of another type lie between the wanted ones in this index, so they are skipped
            // and do not end the loop.
            if (rates.Value("Typ").toString() != "P")
                continue;
            ratesOut.append();
            CopyFields(rates, ratesOut, rateCopies);
            ratesOut.post();
        }
    }
    money_.close(kTable1);
}

}  // namespace velorin::shop
