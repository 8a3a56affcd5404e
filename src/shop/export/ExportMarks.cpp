/*
 * Records for each exported document how often and when it was last exported, in a marks table
 * keyed by entity, number and year. The documents are read one at a time and their marks written
 * in a single batch. When writing fails the tables are closed and the failure is reported; an
 * abort by the user commits the marks so far and still returns Failed. The caller must not take
 * Failed as a sign that no mark was written.
 */
#include "shop/export/ExportMarks.h"

#include <exception>

#include "accounting/TableBatch.h"
#include "common/text/DateNumbers.h"
#include "shop/export/SalesSelection.h"

namespace velorin::shop {

namespace {

// Events are handled after marks 1, 11, 21 and so on, because `written` is tested before it is
// increased.
constexpr int kEventStep = 10;

}  // namespace

Outcome WriteExportMarks(const ExportedDocuments& documents, MoneyTableSet& moneyTables,
                         std::size_t slot, const std::string& agendaFolder,
                         const std::string& yearCode, double now, Reporter& reporter) {
    using money::Variant;
    money::TBFTable& marks = moneyTables[slot];
    // Taken once before the loop, so all marks of a run carry the same date and time.
    const Variant date(DateNumbers::toMoneyDay(DateNumbers::datePart(now)));
    const Variant time(money::DayNumber{DateNumbers::timePart(now)});
    int written = 0;
    Outcome ok = Outcome::Done;
    try {
        // One transaction for the run: thousands of marks in a moment. Each
        // mark still counts on its own, as the run's snapshot decides
        // whether the marks stay.
        money::Batch batch(marks);
        ExportedDocuments::Reader reader = documents.read();
        ExportedDocument document;
        while (reader.next(document)) {
            const char* entity = document.receipt ? kReceiptEntity : kCashDocumentEntity;
            const std::string number = std::to_string(document.number);
            // The number is searched as text, just as it is stored in "IDEntita". A document
            // exported twice before goes from ExpNo 2 to 3; one without a mark gets a new record
            // starting at 1.
            if (marks.SeekKeys({Variant(entity), Variant(number), Variant(yearCode)}) ==
                money::kStatusFound) {
                marks.SetFieldValue("ExpNo", Variant(marks.Value("ExpNo").toInt() + 1));
            } else {
                marks.Append();
                marks.SetFieldValue("Entita", Variant(entity));
                marks.SetFieldValue("IDEntita", Variant(number));
                marks.SetFieldValue("RokEntita", Variant(yearCode));
                marks.SetFieldValue("ExpCislo", Variant(0));
                marks.SetFieldValue("ExpNo", Variant(1));
            }
            marks.SetFieldValue("ExpDate", date);
            marks.SetFieldValue("ExpTime", time);
            // Leaves only the loop: the commit below still runs, and `ok` carries the failure to
            // the report at the end.
            if (marks.Post() != money::kStatusOk) {
                ok = Outcome::Failed;
                break;
            }
            if (written++ % kEventStep == 0) {
                reporter.ui().processEvents();
                if (reporter.abortFlag()) {
                    // Without this commit, leaving the block would take back the marks already
                    // posted.
                    batch.commit();
                    reporter.WriteLog("Export byl přerušen uživatelem.", false, LogKind::Error);
                    return Outcome::Failed;
                }
            }
        }
        batch.commit();
    } catch (const ExportedDocumentsError& error) {
        // The marks of the batch are taken back with it.
        moneyTables.closeAll();
        // An error while reading the documents brings its own text; other exceptions share the
        // general message below.
        reporter.ReportError(error.what());
        return Outcome::Failed;
    } catch (const std::exception&) {
        ok = Outcome::Failed;
    }
    if (failed(ok)) {
        moneyTables.closeAll();
        reporter.ReportError("Nastala chyba při ukládání záznamu v " + agendaFolder +
                             "XMLENTEX.DAT");
    }
    return ok;
}

}  // namespace velorin::shop
