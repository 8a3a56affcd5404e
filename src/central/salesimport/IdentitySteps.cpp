/*
 * Matches the stores and stock items of a shop file to records in Money's tables and takes over
 * their GUIDs, creating those still null. Both fill steps close whatever tables the session had
 * open, open their own in fixed slots, seek by number and hand the found record to EnsureGuid,
 * which works on the slot's current record, so the seek has to come first. Whoever meets an error
 * closes the tables and reports it, so callers only pass Outcome::Failed on. GUIDs posted to Money
 * before a failure are not taken back here.
 */
#include "central/salesimport/IdentitySteps.h"

#include <map>
#include <utility>

#include "accounting/ReadSnapshot.h"
#include "common/context/MoneyTableOpening.h"
#include "common/platform/NewGuid.h"

namespace velorin::central {

namespace {

// The record's GUID as text; a null GUID is replaced by a new one first.
// Empty after a report.
std::string EnsureGuid(MoneyTableSet& tables, std::size_t slot, const std::string& path,
                       Reporter& reporter) {
    money::TBFTable& table = tables[slot];
    std::string text = table.GetGuidText("GUID");
    if (text != money::kNullGuidText) {
        return text;
    }
    // A throwing generator leaves the GUID null, so an exception and a null result end in the same
    // report below.
    money::Guid guid;
    try {
        guid = velorin::NewGuid();
    } catch (const std::exception&) {
    }
    if (guid.isNull()) {
        tables.closeAll();
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError("Interní chyba: nepodařilo se vygenerovat GUID.",
                             MessageBoxType::Error);
        return {};
    }
    table.SetGuidField("GUID", guid);
    if (table.Post() != money::kStatusOk) {
        tables.closeAll();
        reporter.ui().showWorking(false, "", false);
        reporter.ReportError("Nastala chyba při uložení hodnoty GUID v " + path + ".DAT",
                             MessageBoxType::Error);
        return {};
    }
    // Read back from the record, so a new GUID is returned in the same text form as one that was
    // already there.
    return table.GetGuidText("GUID");
}

// Closes the tables before the message is shown, so nothing may be read from them afterwards; a
// message needing table data has to be built before the call.
Outcome Fail(MoneyTableSet& tables, Reporter& reporter, const std::string& message) {
    tables.closeAll();
    reporter.ui().showWorking(false, "", false);
    reporter.ReportError(message, MessageBoxType::Error);
    return Outcome::Failed;
}

}  // namespace

// With no stores it is Done without opening a table. Stores are filled one at a time, so after a
// failure the ones already passed keep their name and GUID in `stores`.
Outcome FillStoreIdentities(const MoneySession& session, ShopFileTables& tables) {
    MemTable& stores = tables.stores();
    if (stores.isEmpty()) {
        return Outcome::Done;
    }
    session.tables.closeAll();
    const std::string path = session.context.agendaFolder + "SKSEZSKL";
    if (failed(OpenMoneyTable(session.tables, 0, path, "Číslo", session.reporter))) {
        return Outcome::Failed;
    }
    try {
        for (stores.first(); !stores.eof(); stores.next()) {
            const int number = stores.current().asInteger("IDSkladu");
            // Seeks through the "Číslo" index chosen at opening and leaves the table on the
            // store's record. EnsureGuid and the reading of "Název" below both depend on that
            // position.
            if (session.tables[0].Seek(number) != money::kStatusFound) {
                return Fail(session.tables, session.reporter,
                            "V seznamu skladů nebyl nalezen sklad číslo " + std::to_string(number));
            }
            // An empty text means EnsureGuid has already closed the tables and reported, so
            // calling Fail here would show a second message.
            const std::string guid = EnsureGuid(session.tables, 0, path, session.reporter);
            if (guid.empty()) {
                return Outcome::Failed;
            }
            stores.edit();
            stores.field("GUID") = guid;
            stores.field("Nazev") = session.tables[0].Value("Název").toString();
            stores.post();
        }
    } catch (const std::exception& error) {
        return Fail(session.tables, session.reporter, error.what());
    }
    session.tables.closeAll();
    return Outcome::Done;
}

Outcome FillStockCardIdentities(const MoneySession& session, ShopFileTables& tables) {
    std::map<std::int32_t, std::string>& cardGuids = tables.cardGuids();
    // Emptied first and again on each failure inside the loop, so the caller finds either the
    // GUIDs of the whole file or an empty map, not a part.
    cardGuids.clear();
    if (tables.itemCount() == 0) {
        return Outcome::Done;
    }
    session.tables.closeAll();
    const std::string cards = session.context.agendaFolder + "SKKMKART";
    if (failed(OpenMoneyTable(session.tables, 0, cards, "Cislo", session.reporter)) ||
        failed(OpenMoneyTable(session.tables, 1, session.context.agendaFolder + "SKSEZZAS",
                              "Sklad+Cislo", session.reporter))) {
        return Outcome::Failed;
    }
    // Many lines share a card: each card and stock item is looked up once,
    // in the order of the items that first name them.
    try {
        // The stock items are only sought: one read of the table for all the seeks.
        const money::ReadSnapshot stockSnapshot(session.tables[1]);
        // The item's name is read only for a report.
        const auto nameOf = [&tables](const StockItemUse& use) {
            TableCursor items = tables.itemRecords();
            return items.read(use.at).asString("Nazev");
        };
        for (const StockItemUse& use : tables.stockItems()) {
            const int card = use.card;
            const int store = use.store;
            if (session.tables[0].Seek(card) != money::kStatusFound) {
                cardGuids.clear();
                return Fail(session.tables, session.reporter,
                            "Nebyla nalezena kmenová karta č. " + std::to_string(card) + " \"" +
                                nameOf(use) + "\"");
            }
            // The key values follow the order of the "Sklad+Cislo" index: card 15 in store 2 is
            // sought as {2, 15}. Swapped, they would ask for card 2 in store 15.
            if (session.tables[1].SeekKeys({store, card}) != money::kStatusFound) {
                cardGuids.clear();
                return Fail(session.tables, session.reporter,
                            "Nebyla nalezena zásoba č. " + std::to_string(card) + " \"" +
                                nameOf(use) + "\" ve skladu č. " + std::to_string(store));
            }
            // Runs only after both seeks succeed, so a card whose stock item is missing gets no
            // new GUID. If a card comes up again for another store, its GUID is no longer null,
            // and the same text is assigned to the same map entry.
            const std::string guid = EnsureGuid(session.tables, 0, cards, session.reporter);
            if (guid.empty()) {
                cardGuids.clear();
                return Outcome::Failed;
            }
            cardGuids[card] = guid;
        }
    } catch (const std::exception& error) {
        cardGuids.clear();
        return Fail(session.tables, session.reporter, error.what());
    }
    session.tables.closeAll();
    return Outcome::Done;
}

}  // namespace velorin::central
