/*
 * Looks up the shop file's documents in Money after the import ran. CountBookedReceipts only
 * compares how many receipts were handed over with how many are there; VerifyImportedDocuments
 * also corrects the issuer, compares totals and writes each discrepancy into the protocol. A
 * discrepancy is a result, not a failure: it sets `errorsFound` while the outcome stays Done.
 * Receipts stand in slot 1 and cash documents in slot 2, both sought by document number.
 */
#include "central/salesimport/ImportVerification.h"

#include <cmath>
#include <optional>
#include <utility>

#include "accounting/ReadSnapshot.h"
#include "accounting/TableBatch.h"
#include "common/context/MoneyTableOpening.h"
#include "common/text/NumberFormat.h"

namespace velorin::central {

namespace {

// Totals are kept with four decimals; anything closer counts as equal.
bool sameTotal(double a, double b) {
    // The limit is half of the fourth decimal: 100.00004 and 100 are equal, 100.0001 and 100 are
    // not. Comparing with == would report differences that come only from binary rounding.
    return std::fabs(a - b) < 0.00005;
}

}  // namespace

Outcome CountBookedReceipts(const MoneySession& session, const SalesImportState& state,
                            BookedReceipts& receipts) {
    receipts = BookedReceipts{};
    session.tables.closeAll();
    if (failed(OpenMoneyTable(session.tables, 1, session.context.yearFolder + "SKSEZDOK",
                              "CisloDokla", session.reporter))) {
        return Outcome::Failed;
    }
    try {
        const money::ReadSnapshot snapshot(session.tables[1]);
        for (const ShopDocument& document : state.tables.documents()) {
            const std::string& doklad = document.doklad;
            // Tests `duplicates` directly and not `owesDocument`, so receipts resumed from an
            // earlier run are left out as well: they were not handed over this time.
            if (!document.receipt() || state.duplicates.contains(doklad)) {
                continue;
            }
            ++receipts.handed;
            receipts.booked += session.tables[1].Seek(doklad) == money::kStatusFound ? 1 : 0;
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    session.tables.closeAll();
    return Outcome::Done;
}

Outcome VerifyImportedDocuments(const MoneySession& session, const RegionalFormats& formats,
                                const SalesImportState& state, ImportProtocol& protocol) {
    session.tables.closeAll();
    // Starts afresh with the heading and a blank line, so the protocol has lines even when nothing
    // is wrong; `errorsFound` tells whether there were errors, not the number of lines.
    protocol = ImportProtocol{};
    protocol.lines = {
        "Import dokladů - chybové stavy - doporučujeme tento protokol vytisknout, další "
        "informace získáte klepnutím na tlačítko [Detaily]:",
        ""};
    if (failed(OpenMoneyTable(session.tables, 1, session.context.yearFolder + "SKSEZDOK",
                              "CisloDokla", session.reporter)) ||
        failed(OpenMoneyTable(session.tables, 2, session.context.yearFolder + "SZOBDOKL", "Doklad",
                              session.reporter))) {
        return Outcome::Failed;
    }
    // The issuers are written in one transaction per table. They are a
    // courtesy: a table that refuses the transaction is written record by
    // record, and a refused write is no error of the import.
    std::optional<money::Batch> receiptsBatch, cashBatch;
    // The pairs hold pointers, so emplace fills the two optionals declared above. A refused
    // transaction leaves its optional empty, which the commit below checks.
    for (auto [batch, slot] : {std::pair{&receiptsBatch, 1}, std::pair{&cashBatch, 2}}) {
        try {
            batch->emplace(session.tables[static_cast<std::size_t>(slot)]);
        } catch (const money::EngineError&) {
        }
    }
    bool totalDiffered = false;
    try {
        TableCursor records = state.tables.documentRecords();
        for (const ShopDocument& document : state.tables.documents()) {
            const std::string& doklad = document.doklad;
            // Uses `owesDocument`, so documents an earlier run booked are verified too, while
            // numbers Money held before stay out.
            if (!state.owesDocument(doklad)) {
                continue;
            }
            const Record r = records.read(document.at);
            const bool receipt = document.receipt();
            const std::string label =
                receipt ? "[•] skladová prodejka" : "[•] doklad provozní pokladny";
            money::TBFTable& t = receipt ? session.tables[1] : session.tables[2];
            // A document that is not found gets its line and is skipped, as there is no record
            // whose issuer or total could be read.
            if (t.Seek(doklad) != money::kStatusFound) {
                protocol.lines.push_back(label + " " + doklad + " - import se nezdařil");
                protocol.errorsFound = true;
                continue;
            }
            // Taken before the issuer is posted, so the comparison below uses the total as the
            // import left it.
            const double inMoney = t.Value("Celkem").toDouble();
            // Mostly the import wrote the same issuer: then there is nothing to write.
            if (const std::string issuer = r.asString("Vystavil");
                t.Value("Vystavil").toString() != issuer) {
                t.SetFieldValue("Vystavil", issuer);
                t.Post();
            }
            if (!sameTotal(inMoney, r.asFloat("Celkem"))) {
                protocol.lines.push_back(label + " " + doklad + " - nesouhlasí celková částka " +
                                         FloatToStr(inMoney, formats) +
                                         " s celkovou částkou dokladu na prodejně " +
                                         FloatToStr(r.asFloat("Celkem"), formats));
                protocol.errorsFound = true;
                totalDiffered = true;
            }
        }
        // Commits before the tables are closed. Each commit has its own catch, so a failure for
        // the receipts does not keep the cash documents from being committed.
        for (std::optional<money::Batch>* batch : {&receiptsBatch, &cashBatch}) {
            try {
                if (*batch) {
                    (*batch)->commit();
                }
            } catch (const money::EngineError&) {
            }
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    // The explanation about rounding is added once at the end, however many totals differ, and not
    // when documents are merely missing.
    if (totalDiffered) {
        protocol.lines.push_back("");
        protocol.lines.push_back(
            "Poznámka: chybový stav \"...nesouhlasí částka dokladu v Money s částkou stejného "
            "dokladu v prodejně\" může být způsobena rozdílným zaokrouhlováním  na prodejně a v "
            "této agendě.");
    }
    session.tables.closeAll();
    return Outcome::Done;
}

}  // namespace velorin::central
