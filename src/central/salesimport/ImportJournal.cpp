/*
 * Keeps a small file per shop and transfer that lets a repeated import tell the documents it
 * booked itself from numbers that were in Money before. Opening the journal compares it with
 * `state.duplicates`, so the duplicate check has to have run, and it must happen before anything
 * is booked. Closing it belongs at the very end, because without the file a repeat would treat its
 * own documents as foreign.
 */
#include "central/salesimport/ImportJournal.h"

#include <filesystem>

#include "common/platform/AtomicFile.h"

namespace velorin::central {

namespace fs = std::filesystem;

std::string ImportJournalPath(const CentralContext& context, int shopId, int transferNumber) {
    // The year folder is joined without a separator and has to end in one. Shop 3 with transfer 17
    // gives VlrCImp_3_17.tld.
    return context.yearFolder + "VlrCImp_" + std::to_string(shopId) + "_" +
           std::to_string(transferNumber) + ".tld";
}

int OpenImportJournal(const CentralContext& context, Reporter& reporter, SalesImportState& state) {
    state.resumed.clear();
    const std::string path = ImportJournalPath(context, state.shopId, state.descriptor.IDPrenosu);
    MemTable earlier(DuplicateListLayout(), "mtImportJournal");
    std::error_code missing;
    if (fs::exists(path, missing)) {
        try {
            earlier.loadFromFile(path);
        } catch (const std::exception&) {
            reporter.ReportError("Nastala chyba při načítání uložených záznamů ze souboru\r" + path,
                                 MessageBoxType::Error);
            return -1;
        }
    }
    // What the earlier runs booked stays in the journal; this run adds the
    // documents it is about to book.
    DuplicateList journal;
    for (const Record& r : earlier.records()) {
        const std::string doklad = r.asString("Doklad");
        journal.add(doklad, r.asString("TypDB"));
        if (state.duplicates.contains(doklad)) {
            state.resumed.add(doklad, r.asString("TypDB"));
        }
    }
    for (const Record& r : state.tables.mtExpDokl.records()) {
        const std::string doklad = r.asString("Doklad");
        // A duplicate unknown to the old journal was not booked by this file and must stay out.
        // With documents 1, 2, 3 and only 2 a duplicate on the first run, the journal gets 1 and
        // 3; if a repeat then finds 1 and 2 in Money, only 1 is resumed.
        if (!state.duplicates.contains(doklad) && !journal.contains(doklad)) {
            journal.add(doklad, r.asString("Typ"));
        }
    }
    try {
        writeFileAtomically(path, journal.mtDuplDokl().saveToBuffer());
    } catch (const std::exception&) {
        // Without a stored journal the import must not go on, so the state is left claiming no
        // resumed documents.
        state.resumed.clear();
        reporter.ReportError("Nelze uložit výstupní soubor " + path, MessageBoxType::Error);
        return -1;
    }
    return 0;
}

void CloseImportJournal(const CentralContext& context, const SalesImportState& state) {
    std::error_code ignored;
    fs::remove(ImportJournalPath(context, state.shopId, state.descriptor.IDPrenosu), ignored);
}

}  // namespace velorin::central
