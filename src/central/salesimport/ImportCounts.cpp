/*
 * Counts the outcome of an import by seeking each document of the shop file in Money's tables.
 * Documents the run does not owe count as duplicates without a lookup; the others are sought by
 * document number among receipts or cash documents, and for those found the payment lines are
 * added up. The two text functions turn the finished counts into messages.
 */
#include "central/salesimport/ImportCounts.h"

#include <exception>

#include "accounting/ReadSnapshot.h"
#include "accounting/TBFTable.h"
#include "common/context/MoneyTableOpening.h"

namespace velorin::central {

namespace {

// The payment lines of one document: those with its type and number.
int paymentLines(money::TBFTable& lines, const std::string& type, int number) {
    // The index on type and number keeps a document's lines together, so the walk starts at the
    // first match and stops at the first line with another key. With lines S/41, S/41, S/42 the
    // count for S/41 is 2.
    int count = 0;
    if (lines.SeekKeys({money::Variant(type), money::Variant(number)}) != money::kStatusFound) {
        return 0;
    }
    do {
        if (lines.Value("TypDokladu").toString() != type ||
            lines.Value("CDokladu").toInt() != number) {
            break;
        }
        ++count;
    } while (lines.Next() == money::kStatusOk);
    return count;
}

}  // namespace

Outcome CountImportedDocuments(const MoneySession& session, const SalesImportState& state,
                               SalesImportCounts& counts) {
    counts = SalesImportCounts{};
    session.tables.closeAll();
    const std::string& year = session.context.yearFolder;
    // The slots are fixed for the loop below: 0 receipts, 1 cash documents, 2 payment lines.
    if (failed(
            OpenMoneyTable(session.tables, 0, year + "SKSEZDOK", "CisloDokla", session.reporter)) ||
        failed(OpenMoneyTable(session.tables, 1, year + "SZOBDOKL", "Doklad", session.reporter)) ||
        failed(OpenMoneyTable(session.tables, 2, year + "SZOBPOL", "TypDokladu+CDokladu",
                              session.reporter))) {
        session.tables.closeAll();
        return Outcome::Failed;
    }
    try {
        // Only read: one read of each table for all the seeks.
        const money::ReadSnapshot receiptSnapshot(session.tables[0]);
        const money::ReadSnapshot cashSnapshot(session.tables[1]);
        const money::ReadSnapshot paymentSnapshot(session.tables[2]);
        for (const ShopDocument& document : state.tables.documents()) {
            const std::string& doklad = document.doklad;
            // Receipts and cash documents share this one count.
            if (!state.owesDocument(doklad)) {
                ++counts.duplicates;
                continue;
            }
            const bool receipt = document.receipt();
            money::TBFTable& documents = session.tables[receipt ? 0 : 1];
            if (documents.Seek(doklad) != money::kStatusFound) {
                // Only a missing receipt counts as refused; a missing cash document enters no
                // count. Of 10 receipts with 2 duplicates and 1 not found, 7 are booked, 2
                // duplicate and 1 refused.
                counts.refused += receipt ? 1 : 0;
                continue;
            }
            ++(receipt ? counts.receipts : counts.cashDocuments);
            // Payment lines refer to a document by type and internal number, not by the text just
            // sought: "S" with the receipt's CDokladu, "P" with the cash document's Cislo. The
            // number is read from the record the seek stopped on.
            counts.payments +=
                paymentLines(session.tables[2], receipt ? "S" : "P",
                             documents.Value(receipt ? "CDokladu" : "Cislo").toInt());
        }
    } catch (const std::exception& error) {
        session.tables.closeAll();
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    session.tables.closeAll();
    return Outcome::Done;
}

std::string ReceiptCountsText(const SalesImportCounts& counts) {
    return "Importováno prodejek: " + std::to_string(counts.receipts) +
           ", vynecháno (již v Money): " + std::to_string(counts.duplicates) +
           ", odmítnuto Money: " + std::to_string(counts.refused);
}

std::string CashCountsText(const SalesImportCounts& counts) {
    return "Zapsáno pokladních dokladů: " + std::to_string(counts.cashDocuments) +
           ", plateb: " + std::to_string(counts.payments);
}

}  // namespace velorin::central
