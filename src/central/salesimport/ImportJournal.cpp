/*
 * Keeps the list of documents an import books, so a later run of the same file can recognise its
 * own. Opening copies the earlier journal into a new one, marks as resumed those of its documents
 * that are now duplicates, and appends the documents not yet listed. It needs `state.duplicates`
 * and the documents filled beforehand and has to run before anything is booked; closing removes
 * the journal once the import has ended.
 */
#include "central/salesimport/ImportJournal.h"

#include <filesystem>
#include <unordered_set>

#include "common/table/TableFileReader.h"
#include "common/table/TableFileWriter.h"
#include "common/text/TextCase.h"

namespace velorin::central {

namespace fs = std::filesystem;

// Shop 3 with transfer 17 gives "VlrCImp_3_17.tld"; the same pair leads every run of one transfer
// to the same journal.
std::string ImportJournalPath(const CentralContext& context, int shopId, int transferNumber) {
    return context.yearFolder + "VlrCImp_" + std::to_string(shopId) + "_" +
           std::to_string(transferNumber) + ".tld";
}

Outcome OpenImportJournal(const CentralContext& context, Reporter& reporter,
                          SalesImportState& state) {
    state.resumed.clear();
    const std::string path = ImportJournalPath(context, state.shopId, state.descriptor.IDPrenosu);
    const TableLayout& layout = DuplicateListLayout();
    // The journal is written beside the old one and put in its place when
    // it is whole; what the earlier runs booked stays in it, and this run
    // adds the documents it is about to book. Only the numbers are held.
    std::unordered_set<std::string> listed;
    try {
        TableFileWriter journal(path, layout);
        MemTable pending(layout, "mtImportJournal");
        // Gathers records and writes them once 1024 are pending; what remains is written after the
        // last document.
        const auto add = [&](const std::string& doklad, const std::string& typDB) {
            pending.append();
            pending.field("Doklad") = doklad;
            pending.field("TypDB") = typDB;
            pending.post();
            if (pending.recordCount() >= 1024) {
                journal.write(pending);
            }
        };
        std::error_code missing;
        if (fs::exists(path, missing)) {
            try {
                TableFileReader earlier(path, layout, "mtImportJournal");
                MemTable record(layout, "mtImportJournal");
                while (earlier.next(record)) {
                    const Record r = record.current();
                    const std::string doklad = r.asString("Doklad");
                    const std::string typDB = r.asString("TypDB");
                    add(doklad, typDB);
                    listed.insert(foldCase(doklad));
                    // If the old journal lists A1 and A2 and Money now holds only A1, A1 is
                    // resumed. A2 is carried over but not resumed, and the loop below does not add
                    // it again because it is already in `listed`.
                    if (state.duplicates.contains(doklad)) {
                        state.resumed.add(doklad, typDB);
                    }
                    record.emptyTable();
                }
            } catch (const std::exception&) {
                state.resumed.clear();
                reporter.ReportError(
                    "Nastala chyba při načítání uložených záznamů ze souboru\r" + path,
                    MessageBoxType::Error);
                return Outcome::Failed;
            }
        }
        for (const ShopDocument& document : state.tables.documents()) {
            // A duplicate is not added here: either the old journal brought it along, or Money
            // held its number before and it must not pass for this import's own. The insert also
            // drops numbers that differ only in case.
            if (!state.duplicates.contains(document.doklad) &&
                listed.insert(foldCase(document.doklad)).second) {
                // A zero type becomes an empty text; without the check the field would get a
                // string holding one null character.
                add(document.doklad,
                    document.typ == 0 ? std::string() : std::string(1, document.typ));
            }
        }
        journal.write(pending);
        // Reached only when all records were written; each failure returns before it and clears
        // `state.resumed`, so no half-read list is used.
        journal.finish();
    } catch (const std::exception&) {
        state.resumed.clear();
        reporter.ReportError("Nelze uložit výstupní soubor " + path, MessageBoxType::Error);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

void CloseImportJournal(const CentralContext& context, const SalesImportState& state) {
    std::error_code ignored;
    // The error code keeps remove from throwing, so a journal that cannot be deleted does not turn
    // a finished import into a failure.
    fs::remove(ImportJournalPath(context, state.shopId, state.descriptor.IDPrenosu), ignored);
}

}  // namespace velorin::central
