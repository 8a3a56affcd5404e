#include "central/salesimport/DirectWrites.h"

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "accounting/ReadSnapshot.h"
#include "accounting/TableBatch.h"
#include "common/context/MoneyTableOpening.h"
#include "common/context/ScopedTable.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/MoneyFieldCopy.h"

namespace velorin::central {

namespace {

// Posts the current record of object `slot`; false after a report.
bool post(MoneyTableSet& tables, std::size_t slot, const std::string& path, Reporter& reporter) {
    if (tables[slot].Post() != money::kStatusOk) {
        ReportPostFailure(tables, path, reporter);
        return false;
    }
    return true;
}

// The writes of a step to the table on object `slot` wait in one
// transaction, committed when the step has written them all: one commit
// instead of one per record. A refused begin or commit is reported like a
// refused Post.
bool beginBatch(std::optional<money::Batch>& batch, MoneyTableSet& tables, std::size_t slot,
                const std::string& path, Reporter& reporter) {
    try {
        batch.emplace(tables[slot]);
        return true;
    } catch (const money::EngineError&) {
        ReportPostFailure(tables, path, reporter);
        return false;
    }
}

bool commitBatch(std::optional<money::Batch>& batch, MoneyTableSet& tables, const std::string& path,
                 Reporter& reporter) {
    try {
        batch->commit();
        return true;
    } catch (const money::EngineError&) {
        ReportPostFailure(tables, path, reporter);
        return false;
    }
}

// A cash document's number in its series (`CISRADY` on object 1, `VOLNECIS`
// on object 2): equal to the series' next number, it moves the series on; a
// free number it took is free no more. Repeating it changes nothing.
bool advanceSeries(MoneyTableSet& tables, const std::string& seriesPath, const std::string& rada,
                   int dCislo, Reporter& reporter) {
    money::TBFTable& numbers = tables[1];
    money::TBFTable& free = tables[2];
    if (numbers.Seek(rada) == money::kStatusFound && numbers.Value("Cislo").toInt() == dCislo) {
        numbers.SetFieldValue("Cislo", dCislo + 1);
        if (!post(tables, 1, seriesPath, reporter)) {
            return false;
        }
    }
    if (free.SeekKeys({rada, false, dCislo}) == money::kStatusFound) {
        free.Delete();
    }
    return true;
}

money::Variant moneyDate(double dateNumber) {
    return money::Variant(DateNumbers::toMoneyDay(DateNumbers::datePart(dateNumber)));
}

// Money field <- field of the file's row, by the row's field type; Money
// keeps these dates without the time of day.
using FieldPairs = std::initializer_list<std::pair<const char*, const char*>>;

// Sets `fields` of one Money table from the rows of one file table, record
// after record: the fields' numbers are found with the first record.
class FieldsIntoMoney {
  public:
    explicit FieldsIntoMoney(FieldPairs fields) : fields_(fields) {}

    void set(money::TBFTable& table, const Record& row) {
        if (copies_.empty()) {
            for (const auto& [target, source] : fields_) {
                const std::size_t from = row.table().fieldIndex(source);
                copies_.push_back(
                    {table.FieldIndex(target), from, row.table().fieldDef(from).type});
            }
        }
        for (const Copy& c : copies_) {
            const FieldValue value = row.value(c.from);
            table.SetFieldValueAt(c.to, c.type == FieldType::Date || c.type == FieldType::DateTime
                                            ? moneyDate(value.asFloat())
                                            : transfer::ToMoneyValue(value, c.type));
        }
    }

  private:
    struct Copy {
        int to;
        std::size_t from;
        FieldType type;
    };
    FieldPairs fields_;
    std::vector<Copy> copies_;
};

constexpr FieldPairs kPaymentMeanFields = {{"Kod", "Kod"},           {"TypMJ", "TypMJ"},
                                           {"Popis", "Popis"},       {"Mnozstvi", "Mnozstvi"},
                                           {"Velicina", "Velicina"}, {"TypPlatid", "TypPlatid"}};
constexpr FieldPairs kRateFields = {
    {"Kod", "Kod"}, {"Datum", "Datum"}, {"Typ", "Typ"}, {"Kurz", "Kurz"}};
// `Cislo` is the next internal number of `SZOBDOKL`.
constexpr FieldPairs kCashDocumentFields = {
    {"Doklad", "Doklad"},         {"DRada", "DRada"},         {"DCislo", "DCislo"},
    {"Vydej", "Vydej"},           {"DatVyst", "Datum"},       {"Popis", "PopisX"},
    {"Celkem", "Celkem"},         {"CelkemPen", "CelkemPen"}, {"Vystavil", "Vystavil"},
    {"KomuOdKoho", "KomuOdKoho"}, {"DruhUDokl", "DruhUDokl"}, {"Poznamka", "Pozn"}};
// `CDokladu` is the document's internal number in Money.
constexpr FieldPairs kPaymentFields = {{"TypDokladu", "TypDokladu"}, {"Vydaj", "Vydaj"},
                                       {"KodMj", "KodMj"},           {"TypMj", "TypMj"},
                                       {"Castka", "Castka"},         {"MnozstviMJ", "MnozstviMJ"},
                                       {"DruhPriraz", "DruhPriraz"}, {"Prirazeni", "Prirazeni"}};

}  // namespace

Outcome WritePaymentMeans(const MoneySession& session, const SalesImportState& state) {
    const MemTable& means = state.tables.paymentMeans();
    const MemTable& rates = state.tables.rates();
    try {
        if (!means.isEmpty()) {
            session.reporter.ui().setProgress("Import platidel... [prosím čekejte]", 0, 0);
            session.tables.closeAll();
            const std::string path = session.context.agendaFolder + "SZMJ";
            ScopedTable table(session.tables, 0);
            if (failed(OpenMoneyTable(table, path, "Kod", session.reporter))) {
                return Outcome::Failed;
            }
            money::TBFTable& t = *table;
            FieldsIntoMoney copy(kPaymentMeanFields);
            for (const Record& r : means.records()) {
                if (t.Seek(r.asString("Kod")) != money::kStatusFound) {
                    t.Append();
                }
                copy.set(t, r);
                if (!post(session.tables, 0, path, session.reporter)) {
                    return Outcome::Failed;
                }
            }
        }
        if (!rates.isEmpty()) {
            session.tables.closeAll();
            const std::string path = session.context.agendaFolder + "MENYOBD";
            ScopedTable table(session.tables, 0);
            if (failed(OpenMoneyTable(table, path, "Kod+Datum+Typ", session.reporter))) {
                return Outcome::Failed;
            }
            money::TBFTable& t = *table;
            FieldsIntoMoney copy(kRateFields);
            for (const Record& r : rates.records()) {
                const money::Variant day = moneyDate(r.asFloat("Datum"));
                if (t.SeekKeys({r.asString("Kod"), day, r.asString("Typ")}) !=
                    money::kStatusFound) {
                    t.Append();
                }
                copy.set(t, r);
                if (!post(session.tables, 0, path, session.reporter)) {
                    return Outcome::Failed;
                }
            }
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome WriteCashDocuments(const MoneySession& session, const SalesImportState& state) {
    session.tables.closeAll();
    const std::string documents = session.context.yearFolder + "SZOBDOKL";
    const std::string series = session.context.yearFolder + "CISRADY";
    const std::string freeNumbers = session.context.yearFolder + "VOLNECIS";
    ScopedTable cashTable(session.tables, 0), seriesTable(session.tables, 1),
        freeTable(session.tables, 2);
    if (failed(OpenMoneyTable(cashTable, documents, "Cislo", session.reporter)) ||
        failed(OpenMoneyTable(seriesTable, series, "Rada", session.reporter)) ||
        failed(OpenMoneyTable(freeTable, freeNumbers, "Rada+Nenab+Cislo", session.reporter))) {
        return Outcome::Failed;
    }
    money::TBFTable& cash = *cashTable;
    // The documents are committed before the series they move on: a run cut
    // off in between leaves documents whose series the next run of the file
    // brings up to date (they are resumed there).
    std::optional<money::Batch> cashBatch, seriesBatch, freeBatch;
    if (!beginBatch(cashBatch, session.tables, 0, documents, session.reporter) ||
        !beginBatch(seriesBatch, session.tables, 1, series, session.reporter) ||
        !beginBatch(freeBatch, session.tables, 2, freeNumbers, session.reporter)) {
        return Outcome::Failed;
    }
    try {
        int next = cash.Last() == money::kStatusOk ? cash.Value("Cislo").toInt() + 1 : 1;
        FieldsIntoMoney copy(kCashDocumentFields);
        TableCursor records = state.tables.documentRecords();
        for (const ShopDocument& document : state.tables.documents()) {
            if (!document.cashDocument() || !state.owesDocument(document.doklad)) {
                continue;
            }
            const Record r = records.read(document.at);
            const std::string rada = r.asString("DRada");
            const int dCislo = r.asInteger("DCislo");
            if (state.resumed.contains(document.doklad)) {
                // Booked by a run that may have ended before its series moved on.
                if (!advanceSeries(session.tables, series, rada, dCislo, session.reporter)) {
                    return Outcome::Failed;
                }
                continue;
            }
            cash.Append();
            cash.SetFieldValue("Cislo", next);
            copy.set(cash, r);
            if (!post(session.tables, 0, documents, session.reporter)) {
                return Outcome::Failed;
            }
            ++next;
            if (!advanceSeries(session.tables, series, rada, dCislo, session.reporter)) {
                return Outcome::Failed;
            }
        }
        if (!commitBatch(cashBatch, session.tables, documents, session.reporter) ||
            !commitBatch(seriesBatch, session.tables, series, session.reporter) ||
            !commitBatch(freeBatch, session.tables, freeNumbers, session.reporter)) {
            return Outcome::Failed;
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

Outcome WritePayments(const MoneySession& session, const SalesImportState& state) {
    if (state.tables.paymentCount() == 0) {
        return Outcome::Done;
    }
    session.tables.closeAll();
    const std::string lines = session.context.yearFolder + "SZOBPOL";
    ScopedTable lineTable(session.tables, 0), receiptTable(session.tables, 1),
        cashTable(session.tables, 2);
    if (failed(OpenMoneyTable(lineTable, lines, "TypDokladu+CDokladu", session.reporter)) ||
        failed(OpenMoneyTable(receiptTable, session.context.yearFolder + "SKSEZDOK", "CisloDokla",
                              session.reporter)) ||
        failed(OpenMoneyTable(cashTable, session.context.yearFolder + "SZOBDOKL", "Doklad",
                              session.reporter))) {
        return Outcome::Failed;
    }
    // The file's receipts ("P") and cash documents ("X") by internal number
    // (the payments' link); the first of a number counts.
    const auto linkKey = [](bool receipt, std::int32_t number) {
        return (static_cast<std::uint64_t>(receipt ? 1 : 0) << 32) |
               static_cast<std::uint32_t>(number);
    };
    std::vector<std::pair<std::uint64_t, const ShopDocument*>> documents;
    documents.reserve(state.tables.documents().size());
    for (const ShopDocument& d : state.tables.documents()) {
        if (d.receipt() || d.cashDocument()) {
            documents.emplace_back(linkKey(d.receipt(), d.cislo), &d);
        }
    }
    std::stable_sort(documents.begin(), documents.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto linked = [&documents](std::uint64_t key) -> const ShopDocument* {
        const auto found =
            std::lower_bound(documents.begin(), documents.end(), key,
                             [](const auto& entry, std::uint64_t k) { return entry.first < k; });
        return found == documents.end() || found->first != key ? nullptr : found->second;
    };
    // A document an earlier run of this file booked gets its payments only
    // when that run wrote none of them; decided before this run writes any.
    // The lines are committed together, so a run writes all or none.
    std::map<std::string, bool> resumedUnpaid;
    // The number in Money of the document the last payment belonged to (none:
    // not there): a document's payments come together, so it is sought once.
    struct Sought {
        const ShopDocument* document = nullptr;
        std::optional<int> number;
    } last;
    FieldsIntoMoney copy(kPaymentFields);
    std::optional<money::Batch> batch;
    if (!beginBatch(batch, session.tables, 0, lines, session.reporter)) {
        return Outcome::Failed;
    }
    try {
        // The documents are only sought: one read of each table for all the seeks.
        const money::ReadSnapshot receiptSnapshot(*receiptTable);
        const money::ReadSnapshot cashSnapshot(*cashTable);
        TableCursor payments = state.tables.paymentRecords();
        std::size_t typeField = 0, documentField = 0;
        for (bool first = true; payments.next(); first = false) {
            const Record p = payments.current();
            if (first) {
                typeField = p.table().fieldIndex("TypDokladu");
                documentField = p.table().fieldIndex("CDokladu");
            }
            const std::string type = p.asString(typeField);
            const bool receipt = type == "S";
            const ShopDocument* owner = linked(linkKey(receipt, p.asInteger(documentField)));
            if (owner == nullptr || !state.owesDocument(owner->doklad)) {
                continue;
            }
            const std::string& doklad = owner->doklad;
            if (last.document == nullptr || last.document->receipt() != receipt ||
                last.document->doklad != doklad) {
                money::TBFTable& table = receipt ? *receiptTable : *cashTable;
                last = {owner, std::nullopt};
                if (table.Seek(doklad) == money::kStatusFound) {
                    last.number = table.Value(receipt ? "CDokladu" : "Cislo").toInt();
                }
            }
            if (!last.number) {
                continue;
            }
            const int number = *last.number;
            money::TBFTable& t = *lineTable;
            if (state.resumed.contains(doklad)) {
                const auto key = type + "/" + std::to_string(number);
                auto decided = resumedUnpaid.find(key);
                if (decided == resumedUnpaid.end()) {
                    const bool unpaid = t.SeekKeys({type, number}) != money::kStatusFound;
                    decided = resumedUnpaid.emplace(key, unpaid).first;
                }
                if (!decided->second) {
                    continue;
                }
            }
            t.Append();
            t.SetFieldValue("CDokladu", number);
            copy.set(t, p);
            if (!post(session.tables, 0, lines, session.reporter)) {
                return Outcome::Failed;
            }
        }
        if (!commitBatch(batch, session.tables, lines, session.reporter)) {
            return Outcome::Failed;
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

}  // namespace velorin::central
