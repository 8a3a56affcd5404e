#include "central/salesimport/DirectWrites.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "common/context/MoneyTableOpening.h"
#include "common/context/ScopedTable.h"
#include "common/text/DateNumbers.h"
#include "common/transfer/MoneyFieldCopy.h"
#include "money/ReadSnapshot.h"
#include "money/TableBatch.h"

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

int WritePaymentMeans(const MoneySession& session, const SalesImportState& state) {
    const MemTable& means = state.tables.mtExpPla2;
    const MemTable& rates = state.tables.mtExpPla3;
    try {
        if (!means.isEmpty()) {
            session.reporter.ui().setProgress("Import platidel... [prosím čekejte]", 0, 0);
            session.tables.closeAll();
            const std::string path = session.context.agendaFolder + "SZMJ";
            ScopedTable table(session.tables, 0);
            if (!OpenMoneyTable(table, path, "Kod", session.reporter)) {
                return -1;
            }
            money::TBFTable& t = *table;
            FieldsIntoMoney copy(kPaymentMeanFields);
            for (const Record& r : means.records()) {
                if (t.Seek(r.asString("Kod")) != money::kStatusFound) {
                    t.Append();
                }
                copy.set(t, r);
                if (!post(session.tables, 0, path, session.reporter)) {
                    return -1;
                }
            }
        }
        if (!rates.isEmpty()) {
            session.tables.closeAll();
            const std::string path = session.context.agendaFolder + "MENYOBD";
            ScopedTable table(session.tables, 0);
            if (!OpenMoneyTable(table, path, "Kod+Datum+Typ", session.reporter)) {
                return -1;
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
                    return -1;
                }
            }
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    return 0;
}

int WriteCashDocuments(const MoneySession& session, const SalesImportState& state) {
    session.tables.closeAll();
    const std::string documents = session.context.yearFolder + "SZOBDOKL";
    const std::string series = session.context.yearFolder + "CISRADY";
    const std::string freeNumbers = session.context.yearFolder + "VOLNECIS";
    ScopedTable cashTable(session.tables, 0), seriesTable(session.tables, 1),
        freeTable(session.tables, 2);
    if (!OpenMoneyTable(cashTable, documents, "Cislo", session.reporter) ||
        !OpenMoneyTable(seriesTable, series, "Rada", session.reporter) ||
        !OpenMoneyTable(freeTable, freeNumbers, "Rada+Nenab+Cislo", session.reporter)) {
        return -1;
    }
    money::TBFTable& cash = *cashTable;
    // The documents are committed before the series they move on: a run cut
    // off in between leaves documents whose series the next run of the file
    // brings up to date (they are resumed there).
    std::optional<money::Batch> cashBatch, seriesBatch, freeBatch;
    if (!beginBatch(cashBatch, session.tables, 0, documents, session.reporter) ||
        !beginBatch(seriesBatch, session.tables, 1, series, session.reporter) ||
        !beginBatch(freeBatch, session.tables, 2, freeNumbers, session.reporter)) {
        return -1;
    }
    try {
        int next = cash.Last() == money::kStatusOk ? cash.Value("Cislo").toInt() + 1 : 1;
        FieldsIntoMoney copy(kCashDocumentFields);
        for (const Record& r : state.tables.mtExpDokl.records()) {
            if (r.asString("Typ") != "X" || !state.owesDocument(r.asString("Doklad"))) {
                continue;
            }
            const std::string rada = r.asString("DRada");
            const int dCislo = r.asInteger("DCislo");
            if (state.resumed.contains(r.asString("Doklad"))) {
                // Booked by a run that may have ended before its series moved on.
                if (!advanceSeries(session.tables, series, rada, dCislo, session.reporter)) {
                    return -1;
                }
                continue;
            }
            cash.Append();
            cash.SetFieldValue("Cislo", next);
            copy.set(cash, r);
            if (!post(session.tables, 0, documents, session.reporter)) {
                return -1;
            }
            ++next;
            if (!advanceSeries(session.tables, series, rada, dCislo, session.reporter)) {
                return -1;
            }
        }
        if (!commitBatch(cashBatch, session.tables, documents, session.reporter) ||
            !commitBatch(seriesBatch, session.tables, series, session.reporter) ||
            !commitBatch(freeBatch, session.tables, freeNumbers, session.reporter)) {
            return -1;
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    return 0;
}

int WritePayments(const MoneySession& session, const SalesImportState& state) {
    const MemTable& payments = state.tables.mtExpPla1;
    if (payments.isEmpty()) {
        return 0;
    }
    session.tables.closeAll();
    const std::string lines = session.context.yearFolder + "SZOBPOL";
    ScopedTable lineTable(session.tables, 0), receiptTable(session.tables, 1),
        cashTable(session.tables, 2);
    if (!OpenMoneyTable(lineTable, lines, "TypDokladu+CDokladu", session.reporter) ||
        !OpenMoneyTable(receiptTable, session.context.yearFolder + "SKSEZDOK", "CisloDokla",
                        session.reporter) ||
        !OpenMoneyTable(cashTable, session.context.yearFolder + "SZOBDOKL", "Doklad",
                        session.reporter)) {
        return -1;
    }
    // The file's receipts ("P") and cash documents ("X") by internal number
    // (the payments' link); the first of a number counts.
    const auto linkKey = [](bool receipt, std::int32_t number) {
        return (static_cast<std::uint64_t>(receipt ? 1 : 0) << 32) |
               static_cast<std::uint32_t>(number);
    };
    std::unordered_map<std::uint64_t, std::string> documents;
    for (const Record& r : state.tables.mtExpDokl.records()) {
        if (const std::string typ = r.asString("Typ"); typ == "P" || typ == "X") {
            documents.emplace(linkKey(typ == "P", r.asInteger("Cislo")), r.asString("Doklad"));
        }
    }
    // A document an earlier run of this file booked gets its payments only
    // when that run wrote none of them; decided before this run writes any.
    // The lines are committed together, so a run writes all or none.
    std::map<std::string, bool> resumedUnpaid;
    // The documents' numbers in Money, receipts and cash documents (none: not there).
    std::unordered_map<std::string, std::optional<int>> receiptNumbers, cashNumbers;
    const std::size_t typeField = payments.fieldIndex("TypDokladu");
    const std::size_t documentField = payments.fieldIndex("CDokladu");
    FieldsIntoMoney copy(kPaymentFields);
    std::optional<money::Batch> batch;
    if (!beginBatch(batch, session.tables, 0, lines, session.reporter)) {
        return -1;
    }
    try {
        // The documents are only sought: one read of each table for all the seeks.
        const money::ReadSnapshot receiptSnapshot(*receiptTable);
        const money::ReadSnapshot cashSnapshot(*cashTable);
        for (const Record& p : payments.records()) {
            const std::string type = p.asString(typeField);
            const bool receipt = type == "S";
            const auto found = documents.find(linkKey(receipt, p.asInteger(documentField)));
            if (found == documents.end() || !state.owesDocument(found->second)) {
                continue;
            }
            // A document with several payments is sought once.
            auto& numbers = receipt ? receiptNumbers : cashNumbers;
            auto known = numbers.find(found->second);
            if (known == numbers.end()) {
                money::TBFTable& owner = receipt ? *receiptTable : *cashTable;
                std::optional<int> inMoney;
                if (owner.Seek(found->second) == money::kStatusFound) {
                    inMoney = owner.Value(receipt ? "CDokladu" : "Cislo").toInt();
                }
                known = numbers.emplace(found->second, inMoney).first;
            }
            if (!known->second) {
                continue;
            }
            const int number = *known->second;
            money::TBFTable& t = *lineTable;
            if (state.resumed.contains(found->second)) {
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
                return -1;
            }
        }
        if (!commitBatch(batch, session.tables, lines, session.reporter)) {
            return -1;
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    return 0;
}

}  // namespace velorin::central
