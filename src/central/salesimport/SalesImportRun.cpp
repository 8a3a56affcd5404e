/*
 * Takes a previewed shop file into the accounting system and then completes what that system's own
 * import does not cover. Control runs straight down through steps joined by short-circuit tests,
 * so the first failure ends the run with `Failed` and the later steps do not start.
 * `SalesImportState` carries the data between them: its tables first receive the central's
 * identities, then feed the XML document, and the same state serves the cash documents, the
 * payments and the verification. The shop card is updated and the journal closed only after these
 * have succeeded.
 */
#include "central/salesimport/SalesImportRun.h"

#include "central/salesimport/DirectWrites.h"
#include "central/salesimport/IdentitySteps.h"
#include "central/salesimport/ImportConfigurationStep.h"
#include "central/salesimport/ImportJournal.h"
#include "central/salesimport/MoneyImportProcess.h"
#include "central/salesimport/SalesXmlDocument.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"

namespace velorin::central {

namespace fs = std::filesystem;

// Returns false when the registry has no such shop or the save fails. The counter moves only
// upwards: with `PoslIDImp` at 120, transfer 121 sets it to 121, while a late transfer 118 leaves
// 120 and renews just the time text.
bool UpdateCardAfterImport(ShopRegistry& registry, int shopId, int transferNumber, double now) {
    if (!registry.SelectShop(shopId)) {
        return false;
    }
    MemTable& cards = registry.mtProdejny();
    cards.edit();
    cards.field("PoslImport") = FormatDateTime("dd.MM.yyyy HH:mm", now) + " hod";
    if (transferNumber > cards.current().asInteger("PoslIDImp")) {
        cards.field("PoslIDImp") = static_cast<std::int32_t>(transferNumber);
    }
    cards.post();
    return succeeded(registry.Save());
}

Outcome RunSalesImport(const MoneySession& session, ShopRegistry& registry,
                       const RegionalFormats& formats, SalesImportState& state,
                       const ImportFileChoice& file, const FtpRunner& ftp,
                       SalesImportResult& result, const std::function<void()>& bringToFront) {
    result = SalesImportResult{};
    UserInterface& ui = session.reporter.ui();
    ui.setProgress("[prosím čekejte]", 0, 0);
    // Selecting the shop makes its card the registry's current one, which the read of `current()`
    // below depends on.
    if (!registry.SelectShop(state.shopId)) {
        session.reporter.ReportError(
            "Prodejna s ID " + std::to_string(state.shopId) + " neexistuje.",
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    const Record card = registry.mtProdejny().current();
    SalesXmlHeader header;
    header.transferDate = state.descriptor.DatPrenosu;
    header.transferTime = state.descriptor.CasPrenosu;
    header.stredisko = card.asString("Stredisko");
    header.zakazka = card.asString("Zakazka");
    header.cinnost = card.asString("Cinnost");
    const bool updateAddresses = card.asBoolean("AktualAdres");

    // The order matters: the XML document takes the store and stock card GUIDs from the tables, so
    // both identity steps come before it. The journal is opened last, when only the import itself
    // remains to be started.
    if (failed(FillStoreIdentities(session, state.tables)) ||
        failed(FillStockCardIdentities(session, state.tables)) ||
        failed(WriteSalesXml(session.context.tempFolder, state.tables, state.duplicates, header,
                             formats, session.reporter)) ||
        failed(WriteImportConfiguration(session, updateAddresses)) ||
        failed(WritePaymentMeans(session, state)) ||
        failed(OpenImportJournal(session.context, session.reporter, state))) {
        return Outcome::Failed;
    }

    ui.setProgress("Počkejte nyní na dokončení parametrického XML importu v Money...", 0, 0);
    MoneyImportOutcome outcome;
    if (failed(RunMoneyImport(session.context,
                              fs::path(session.context.tempFolder) / kSalesXmlFileName,
                              session.reporter, outcome, bringToFront))) {
        return Outcome::Failed;
    }
    // Confirmed warnings do not stop the run, they only put a hint in the result. A failure status
    // is weighed further down, together with the count of booked receipts.
    if (outcome.warnings) {
        result.texts.text1 =
            "POZOR: během importu došlo k automatickému potvrzení některých varovných hlášení - "
            "viz. Detaily";
    }
    // A run that booked none of the receipts it was given (a document it
    // could not read, a sign-in that failed) imported nothing: the cash
    // documents wait with the card's counters for the run that books the
    // receipts. Where Money holds documents of this file already, a run that
    // ended well and booked none completes an earlier one: what it left out
    // are receipts Money refuses one by one, which the protocol lists.
    BookedReceipts receipts;
    if (failed(CountBookedReceipts(session, state, receipts))) {
        return Outcome::Failed;
    }
    // With 5 receipts handed over and 0 booked, an empty duplicate list or a failed run stops
    // here. With 0 handed over the run goes on to the cash documents and payments.
    if (receipts.handed > 0 && receipts.booked == 0 &&
        (state.duplicates.empty() || outcome.failed)) {
        session.reporter.ReportError(
            "Money neimportovalo žádnou z prodejek přenosového souboru (" +
                std::to_string(receipts.handed) +
                ") - podrobnosti viz. Detaily.\r\rDoklady provozních pokladen nebyly zapsány a "
                "přenos není označen jako importovaný. Po odstranění příčiny importujte "
                "přenosový soubor znovu.",
            MessageBoxType::Error);
        return Outcome::Failed;
    }
    if (failed(WriteCashDocuments(session, state)) || failed(WritePayments(session, state)) ||
        failed(VerifyImportedDocuments(session, formats, state, result.protocol))) {
        return Outcome::Failed;
    }
    // A failure above returns before this point, so the card's counters stay as they were and the
    // journal is not closed.
    UpdateCardAfterImport(registry, state.shopId, state.descriptor.IDPrenosu, DateNumbers::now());
    CloseImportJournal(session.context, state);

    ImportCleanup cleanup;
    cleanup.deleteFile = file.deleteFile;
    cleanup.administrationMode = state.gridEditable;
    cleanup.errorsFound = result.protocol.errorsFound;
    cleanup.fetchedFromFtp = file.fetchedFromFtp;
    cleanup.importFile = file.importFile;
    cleanup.remoteName = file.remoteName;
    CleanupAfterImport(cleanup, ftp, session.reporter);
    return Outcome::Done;
}

}  // namespace velorin::central
