#include "central/salesimport/DirectWrites.h"

#include <map>
#include <optional>
#include <utility>

#include "common/context/MoneyTableOpening.h"
#include "common/text/DateNumbers.h"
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

}  // namespace

int WritePaymentMeans(const CentralContext& context, MoneyTableSet& moneyTables, Reporter& reporter,
                      const SalesImportState& state) {
    const MemTable& means = state.tables.mtExpPla2;
    const MemTable& rates = state.tables.mtExpPla3;
    try {
        if (!means.isEmpty()) {
            reporter.ui().setProgress("Import platidel... [prosím čekejte]", 0, 0);
            moneyTables.closeAll();
            const std::string path = context.agendaFolder + "SZMJ";
            if (!OpenMoneyTable(moneyTables, 0, path, "Kod", reporter)) {
                return -1;
            }
            money::TBFTable& t = moneyTables[0];
            for (const Record& r : means.records()) {
                if (t.Seek(r.asString("Kod")) != money::kStatusFound) {
                    t.Append();
                }
                t.SetFieldValue("Kod", r.asString("Kod"));
                t.SetFieldValue("TypMJ", r.asString("TypMJ"));
                t.SetFieldValue("Popis", r.asString("Popis"));
                t.SetFieldValue("Mnozstvi", r.asInteger("Mnozstvi"));
                t.SetFieldValue("Velicina", r.asString("Velicina"));
                t.SetFieldValue("TypPlatid", r.asString("TypPlatid"));
                if (!post(moneyTables, 0, path, reporter)) {
                    return -1;
                }
            }
            moneyTables.closeAll();
        }
        if (!rates.isEmpty()) {
            moneyTables.closeAll();
            const std::string path = context.agendaFolder + "MENYOBD";
            if (!OpenMoneyTable(moneyTables, 0, path, "Kod+Datum+Typ", reporter)) {
                return -1;
            }
            money::TBFTable& t = moneyTables[0];
            for (const Record& r : rates.records()) {
                const money::Variant day = moneyDate(r.asFloat("Datum"));
                if (t.SeekKeys({r.asString("Kod"), day, r.asString("Typ")}) !=
                    money::kStatusFound) {
                    t.Append();
                }
                t.SetFieldValue("Kod", r.asString("Kod"));
                t.SetFieldValue("Datum", day);
                t.SetFieldValue("Typ", r.asString("Typ"));
                t.SetFieldValue("Kurz", r.asFloat("Kurz"));
                if (!post(moneyTables, 0, path, reporter)) {
                    return -1;
                }
            }
            moneyTables.closeAll();
        }
    } catch (const std::exception& error) {
        moneyTables.closeAll();
        reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    return 0;
}

int WriteCashDocuments(const CentralContext& context, MoneyTableSet& moneyTables,
                       Reporter& reporter, const SalesImportState& state) {
    moneyTables.closeAll();
    const std::string documents = context.yearFolder + "SZOBDOKL";
    const std::string series = context.yearFolder + "CISRADY";
    const std::string freeNumbers = context.yearFolder + "VOLNECIS";
    if (!OpenMoneyTable(moneyTables, 0, documents, "Cislo", reporter) ||
        !OpenMoneyTable(moneyTables, 1, series, "Rada", reporter) ||
        !OpenMoneyTable(moneyTables, 2, freeNumbers, "Rada+Nenab+Cislo", reporter)) {
        return -1;
    }
    money::TBFTable& cash = moneyTables[0];
    // The documents are committed before the series they move on: a run cut
    // off in between leaves documents whose series the next run of the file
    // brings up to date (they are resumed there).
    std::optional<money::Batch> cashBatch, seriesBatch, freeBatch;
    if (!beginBatch(cashBatch, moneyTables, 0, documents, reporter) ||
        !beginBatch(seriesBatch, moneyTables, 1, series, reporter) ||
        !beginBatch(freeBatch, moneyTables, 2, freeNumbers, reporter)) {
        return -1;
    }
    try {
        int next = cash.Last() == money::kStatusOk ? cash.Value("Cislo").toInt() + 1 : 1;
        for (const Record& r : state.tables.mtExpDokl.records()) {
            if (r.asString("Typ") != "X" || !state.owesDocument(r.asString("Doklad"))) {
                continue;
            }
            const std::string rada = r.asString("DRada");
            const int dCislo = r.asInteger("DCislo");
            if (state.resumed.contains(r.asString("Doklad"))) {
                // Booked by a run that may have ended before its series moved on.
                if (!advanceSeries(moneyTables, series, rada, dCislo, reporter)) {
                    return -1;
                }
                continue;
            }
            cash.Append();
            cash.SetFieldValue("Cislo", next);
            cash.SetFieldValue("Doklad", r.asString("Doklad"));
            cash.SetFieldValue("DRada", r.asString("DRada"));
            cash.SetFieldValue("DCislo", r.asInteger("DCislo"));
            cash.SetFieldValue("Vydej", r.asBoolean("Vydej"));
            cash.SetFieldValue("DatVyst", moneyDate(r.asFloat("Datum")));
            cash.SetFieldValue("Popis", r.asString("PopisX"));
            cash.SetFieldValue("Celkem", r.asFloat("Celkem"));
            cash.SetFieldValue("CelkemPen", r.asFloat("CelkemPen"));
            cash.SetFieldValue("Vystavil", r.asString("Vystavil"));
            cash.SetFieldValue("KomuOdKoho", r.asString("KomuOdKoho"));
            cash.SetFieldValue("DruhUDokl", r.asString("DruhUDokl"));
            cash.SetFieldValue("Poznamka", r.asString("Pozn"));
            if (!post(moneyTables, 0, documents, reporter)) {
                return -1;
            }
            ++next;
            if (!advanceSeries(moneyTables, series, rada, dCislo, reporter)) {
                return -1;
            }
        }
        if (!commitBatch(cashBatch, moneyTables, documents, reporter) ||
            !commitBatch(seriesBatch, moneyTables, series, reporter) ||
            !commitBatch(freeBatch, moneyTables, freeNumbers, reporter)) {
            return -1;
        }
    } catch (const std::exception& error) {
        moneyTables.closeAll();
        reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    moneyTables.closeAll();
    return 0;
}

int WritePayments(const CentralContext& context, MoneyTableSet& moneyTables, Reporter& reporter,
                  const SalesImportState& state) {
    const MemTable& payments = state.tables.mtExpPla1;
    if (payments.isEmpty()) {
        return 0;
    }
    moneyTables.closeAll();
    const std::string lines = context.yearFolder + "SZOBPOL";
    if (!OpenMoneyTable(moneyTables, 0, lines, "TypDokladu+CDokladu", reporter) ||
        !OpenMoneyTable(moneyTables, 1, context.yearFolder + "SKSEZDOK", "CisloDokla", reporter) ||
        !OpenMoneyTable(moneyTables, 2, context.yearFolder + "SZOBDOKL", "Doklad", reporter)) {
        return -1;
    }
    // The file's documents by kind and internal number (the payments' link).
    std::map<std::pair<std::string, int>, std::string> documents;
    for (const Record& r : state.tables.mtExpDokl.records()) {
        documents.emplace(std::make_pair(r.asString("Typ"), r.asInteger("Cislo")),
                          r.asString("Doklad"));
    }
    // A document an earlier run of this file booked gets its payments only
    // when that run wrote none of them; decided before this run writes any.
    // The lines are committed together, so a run writes all or none.
    std::map<std::string, bool> resumedUnpaid;
    std::optional<money::Batch> batch;
    if (!beginBatch(batch, moneyTables, 0, lines, reporter)) {
        return -1;
    }
    try {
        for (const Record& p : payments.records()) {
            const std::string kind = p.asString("TypDokladu") == "S" ? "P" : "X";
            const auto found = documents.find({kind, p.asInteger("CDokladu")});
            if (found == documents.end() || !state.owesDocument(found->second)) {
                continue;
            }
            money::TBFTable& owner = kind == "P" ? moneyTables[1] : moneyTables[2];
            if (owner.Seek(found->second) != money::kStatusFound) {
                continue;
            }
            const int number = owner.Value(kind == "P" ? "CDokladu" : "Cislo").toInt();
            money::TBFTable& t = moneyTables[0];
            if (state.resumed.contains(found->second)) {
                const auto key = p.asString("TypDokladu") + "/" + std::to_string(number);
                auto decided = resumedUnpaid.find(key);
                if (decided == resumedUnpaid.end()) {
                    const bool unpaid =
                        t.SeekKeys({p.asString("TypDokladu"), number}) != money::kStatusFound;
                    decided = resumedUnpaid.emplace(key, unpaid).first;
                }
                if (!decided->second) {
                    continue;
                }
            }
            t.Append();
            t.SetFieldValue("TypDokladu", p.asString("TypDokladu"));
            t.SetFieldValue("CDokladu", number);
            t.SetFieldValue("Vydaj", p.asBoolean("Vydaj"));
            t.SetFieldValue("KodMj", p.asString("KodMj"));
            t.SetFieldValue("TypMj", p.asString("TypMj"));
            t.SetFieldValue("Castka", p.asFloat("Castka"));
            t.SetFieldValue("MnozstviMJ", p.asFloat("MnozstviMJ"));
            t.SetFieldValue("DruhPriraz", p.asString("DruhPriraz"));
            t.SetFieldValue("Prirazeni", p.asString("Prirazeni"));
            if (!post(moneyTables, 0, lines, reporter)) {
                return -1;
            }
        }
        if (!commitBatch(batch, moneyTables, lines, reporter)) {
            return -1;
        }
    } catch (const std::exception& error) {
        moneyTables.closeAll();
        reporter.ReportError(error.what(), MessageBoxType::Error);
        return -1;
    }
    moneyTables.closeAll();
    return 0;
}

}  // namespace velorin::central
