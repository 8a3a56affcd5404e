/*
 * Prepares an unpacked shop file for import and decides whether the import may go on.
 * `BuildSalesPreview` fills the shared `SalesImportState` from the descriptor, the tables and the
 * shop's card; the page description and the removal of a row then work on that state, so it has to
 * run first. One duplicate search fills the state's duplicate list for two entry points: one goes
 * on whatever duplicates it finds, the other, for transfer numbers already passed, ends the import
 * when nothing new is left. The accounting year check reads the same documents but only warns.
 */
#include "central/salesimport/SalesPreview.h"

#include <vector>

#include "accounting/ReadSnapshot.h"
#include "central/ImportNotices.h"
#include "central/registry/ShopChecks.h"
#include "central/transfer/ShopFileReader.h"
#include "common/context/MoneyTableOpening.h"
#include "common/platform/FileNames.h"
#include "common/settings/TS3IniFile.h"
#include "common/text/DateNumbers.h"
#include "common/text/DateTimeFormat.h"
#include "common/text/NumberFormat.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

constexpr const char* kChecking = "Kontrola dokladů\rčekejte prosím...";

void hideWorking(Reporter& reporter) {
    reporter.ui().showWorking(false, "", false);
}

// The card a user deleted comes back with the file's shop ID only; the card
// dialog then lets the user fill it in again.
void RecreateDeletedCard(ShopRegistry& registry, const TransferDescriptor& descriptor,
                         Reporter& reporter, const EditCardAction& editCard) {
    hideWorking(reporter);
    reporter.ReportError(
        "Prodejna \"" + descriptor.NazevProdejny +
            "\" (ID prodejny: " + std::to_string(descriptor.IDProdejny) +
            "), ze které importujete data, byla uživatelsky odstraněna a nelze tedy provést "
            "import dat.\r\rProgram nyní založí novou prodejnu se stejným ID - v následujícím "
            "okně zkontrolujte znovu všechny hodnoty (spojovací klíč, atd.).",
        MessageBoxType::Error);
    MemTable& cards = registry.mtProdejny();
    // Only the ID is filled in. It is the value `SelectShop` looks for, so the next preview of the
    // same file finds this card and goes on to check its codes.
    cards.append();
    cards.field("ID") = static_cast<std::int32_t>(descriptor.IDProdejny);
    cards.post();
    // A card that could not be saved (reported) is not worth editing.
    if (succeeded(registry.Save()) && editCard) {
        editCard();
    }
}

}  // namespace

Outcome BuildSalesPreview(const MoneySession& session, ShopRegistry& registry,
                          const RegionalFormats& formats, const EditCardAction& editCard,
                          SalesImportState& state) {
    session.reporter.ui().showWorking(true, "Načtení přenosového souboru\rčekejte prosím...",
                                      false);
    // The state may still hold an earlier file. Clearing it before the first read keeps that
    // file's rows from staying behind when one of the steps below fails.
    state.tables.clear();
    state.duplicates.clear();
    if (failed(
            ReadShopFileDescriptor(session.context, session.reporter, formats, state.descriptor))) {
        hideWorking(session.reporter);
        return Outcome::Failed;
    }
    // The tables are read through and their values checked before anything,
    // the registry included, is written for the file.
    if (const OutcomeText opened = state.tables.open(session.context.tempFolder); failed(opened)) {
        hideWorking(session.reporter);
        session.reporter.ReportError(opened.error, MessageBoxType::Error);
        return Outcome::Failed;
    }
    if (!registry.SelectShop(state.descriptor.IDProdejny)) {
        // The preview fails even when the new card was saved, because the user has to run it again
        // with the card's values filled in. The working window is taken down inside the call,
        // before its message appears.
        RecreateDeletedCard(registry, state.descriptor, session.reporter, editCard);
        return Outcome::Failed;
    }
    const Record card = registry.mtProdejny().current();
    // The ID and name are taken from the card and not from the descriptor, so the preview shows
    // the shop under the name the central gave it.
    state.shopId = card.asInteger("ID");
    state.shopName = card.asString("Nazev");
    if (failed(CheckAnalyticCodes({session.context, session.tables, session.reporter}, card)) ||
        failed(CheckNumberSeries({session.context, session.tables, session.reporter},
                                 registry.mtProdejny().current()))) {
        hideWorking(session.reporter);
        return Outcome::Failed;
    }
    // The order set here is the one the grid shows, and `RemovePreviewDocument` takes a grid row
    // as an index into it. Sorting again while the preview is open would make a row point at
    // another document.
    state.tables.sortByNumber();
    hideWorking(session.reporter);
    return Outcome::Done;
}

SalesPreviewPage DescribeSalesPreview(const SalesImportState& state,
                                      const RegionalFormats& formats) {
    const TransferDescriptor& d = state.descriptor;
    SalesPreviewPage page;
    page.IDPrenosu = std::to_string(d.IDPrenosu);
    page.DatumCasPrenosu =
        DateToStr(d.DatPrenosu, formats) + " v " + FormatDateTime("hh:mm", d.CasPrenosu) + " hod";
    page.NazevProdejny = state.shopName;
    page.MetodaExportu = d.MetodaExp;
    page.PocetDokladu = "Počet dokladů: " + std::to_string(state.tables.documents().size());
    page.showMessage = d.Zprava;
    page.message = d.message;
    // The rows are read from the file during this call and copied into the page as finished texts,
    // so the page does not depend on the file afterwards.
    state.tables.forEachDocument([&page, &formats](const ShopDocument&, const Record& r) {
        // A document without a date gets an empty cell; its null value is not passed on to
        // `DateToStr`.
        page.rows.push_back(
            {r.asString("Doklad"),
             r.isNull("Datum") ? std::string() : DateToStr(r.asFloat("Datum"), formats),
             FormatFloat(kAmountDisplayFormat, r.asFloat("Celkem"), formats),
             r.asString("Vystavil")});
    });
    return page;
}

// A negative row means that no row is chosen and changes nothing. The test has to come before the
// cast, since -1 would become the largest `std::size_t`.
void RemovePreviewDocument(SalesImportState& state, int row) {
    if (row >= 0) {
        state.tables.removeDocument(static_cast<std::size_t>(row));
    }
}

namespace {

// Fills the duplicate list; shows nothing.
Outcome findDuplicateDocuments(const MoneySession& session, SalesImportState& state) {
    session.reporter.ui().showWorking(true, kChecking, false);
    // Slots 0 and 1 of the shared table set are used below, so whatever an earlier step left open
    // is closed first.
    session.tables.closeAll();
    state.duplicates.clear();
    if (state.tables.documents().empty()) {
        hideWorking(session.reporter);
        session.reporter.ReportError("Nebyly nalezeny žádné doklady k importu.",
                                     MessageBoxType::Warning);
        return Outcome::Failed;
    }
    // The table name is joined to the folder without a separator, so `yearFolder` has to end with
    // one.
    const std::string stockDocuments = session.context.yearFolder + "SKSEZDOK";
    const std::string cashDocuments = session.context.yearFolder + "SZOBDOKL";
    // Each table is opened with the field that holds the document number, as the seeks below look
    // for that number. The second table is not opened when the first one fails.
    if (failed(OpenMoneyTable(session.tables, 0, stockDocuments, "CisloDokla", session.reporter)) ||
        failed(OpenMoneyTable(session.tables, 1, cashDocuments, "Doklad", session.reporter))) {
        return Outcome::Failed;
    }
    // Both snapshots live only inside this block. On success and on an exception alike they are
    // gone before `closeAll` closes the tables they were made from.
    try {
        // One read of each table for all the seeks.
        const money::ReadSnapshot stockSnapshot(session.tables[0]);
        const money::ReadSnapshot cashSnapshot(session.tables[1]);
        for (const ShopDocument& document : state.tables.documents()) {
            const std::string& doklad = document.doklad;
            // The two tests are independent: a number found in both tables is added once as "P"
            // and once as "X", because the notice names the place where each document exists.
            if (session.tables[0].Seek(doklad) == money::kStatusFound) {
                state.duplicates.add(doklad, "P");
            }
            if (session.tables[1].Seek(doklad) == money::kStatusFound) {
                state.duplicates.add(doklad, "X");
            }
        }
    } catch (const std::exception& error) {
        // A read error fails the whole check. The duplicates found up to then are an incomplete
        // list, and importing by it could hand over a number Money already holds.
        session.tables.closeAll();
        hideWorking(session.reporter);
        session.reporter.ReportError(error.what(), MessageBoxType::Error);
        return Outcome::Failed;
    }
    session.tables.closeAll();
    hideWorking(session.reporter);
    return Outcome::Done;
}

void showDuplicateNotice(const MoneySession& session, const SalesImportState& state) {
    std::vector<std::string> lines = {
        "",
        "VAROVÁNÍ: některá čísla dokladů již v Money existují, NÍŽE UVEDENÉ PRODEJKY TEDY "
        "NELZE IMPORTOVAT! - v agendě není možné evidovat 2 doklady se stejným číslem. "
        "Možné příčiny:",
        "",
        "a) číselná řada určená pro prodejnu \"" + state.shopName +
            "\" byla použita také v této centrální agendě Money, případně (máte-li více "
            "prodejen) byla použita v jiné prodejně",
        "",
        "   nebo...",
        "",
        "b) načítáte přenosový soubor, který již byl v minulosti importován",
        "",
        "   nebo...",
        "",
        "c) při vytváření přenosového souboru byla obsluhou prodejny zvolena možnost, která "
        "dovoluje do přenosu zahrnout v minulosti již exportované prodejky - uvědomte si "
        "však, že do Money je možné importovat pouze nové doklady, případné opravy již "
        "přenesených prodejek je nutné provést manuálně",
        "",
        "",
        "Seznam dokladů, které importní funkce vynechá:"};
    // Any mark other than "P" gets the cash desk wording. The search above adds no marks but "P"
    // and "X".
    for (const Record& r : state.duplicates.mtDuplDokl().records()) {
        lines.push_back(r.asString("Doklad") + " - doklad již existuje " +
                        (r.asString("TypDB") == "P"
                             ? "v seznamu skladových dokladů"
                             : "v seznamu vkladů/výběrů provozních pokladen"));
    }
    ShowImportNotice(session.reporter, lines);
}

}  // namespace

Outcome CheckDuplicateDocuments(const MoneySession& session, SalesImportState& state) {
    if (failed(findDuplicateDocuments(session, state))) {
        return Outcome::Failed;
    }
    // Duplicates do not fail the check. They stay in the state, and the XML document leaves them
    // out by that list.
    if (!state.duplicates.empty()) {
        showDuplicateNotice(session, state);
    }
    return Outcome::Done;
}

Outcome CheckPassedShopFile(const MoneySession& session, SalesImportState& state,
                            int lastImported) {
    if (failed(findDuplicateDocuments(session, state))) {
        return Outcome::Failed;
    }
    // Counts the documents of the file that Money does not hold. The count goes by document, so a
    // number listed under both marks is still one duplicate: 5 documents with 3 of them held give
    // 2, and the log then says "2 z 5".
    std::size_t missing = 0;
    for (const ShopDocument& document : state.tables.documents()) {
        missing += state.duplicates.contains(document.doklad) ? 0 : 1;
    }
    Reporter& reporter = session.reporter;
    // Nothing is left to book. `Failed` ends the import here, while `markNothingToDo` tells the
    // reporter that this end came from having no work.
    if (missing == 0) {
        reporter.WriteLog("");
        reporter.WriteLog(kNoNewShopFile, true, LogKind::Information);
        reporter.setErrorFlag(true);
        reporter.markNothingToDo();
        return Outcome::Failed;
    }
    reporter.WriteLog("Přenosový soubor číslo " + std::to_string(state.descriptor.IDPrenosu) +
                      " již byl importován nebo přišel opožděně (číslo naposledy načteného "
                      "přenosu: " +
                      std::to_string(lastImported) +
                      ") - importují se pouze doklady, které v Money dosud nejsou (" +
                      std::to_string(missing) + " z " +
                      std::to_string(state.tables.documents().size()) + ").");
    if (!state.duplicates.empty()) {
        showDuplicateNotice(session, state);
    }
    return Outcome::Done;
}

void CheckAccountingYear(const CentralContext& context, Reporter& reporter,
                         const RegionalFormats& formats, const SalesImportState& state) {
    reporter.ui().showWorking(true, kChecking, false);
    TS3IniFile year(context.yearFolder + "ROK.INI", formats);
    // Both limits are converted from Money's day count to the date numbers the `Datum` field uses,
    // so they can be compared with it directly. A key missing from the file counts as day 0.
    const double first = DateNumbers::fromMoneyDay(
        static_cast<double>(year.ReadInteger("Global", "Hospodářský rok od", 0)));
    const double last = DateNumbers::fromMoneyDay(
        static_cast<double>(year.ReadInteger("Global", "Hospodářský rok do", 0)));
    std::vector<std::string> lines = {
        "",
        "VAROVÁNÍ: datum vystavení u některých dokladů (které se mají importovat) nespadá do "
        "aktuálně nastaveného hospodářského roku v Money. Doporučení: po klepnutí na "
        "[Pokračovat], přerušte import tlačítkem [Zavřít] a zkontrolujte, zda se v Money "
        "nacházíte ve správnem roce.",
        "",
        "Aktuálně nastavený hospodářský rok v Money: od " + DateToStr(first, formats) + " do " +
            DateToStr(last, formats),
        ""};
    bool listed = false;
    // Reading the rows can throw when the table file fails. The check only warns, so the error
    // goes to the log and the import is not stopped by it.
    try {
        state.tables.forEachDocument([&](const ShopDocument&, const Record& r) {
            const double date = r.asFloat("Datum");
            // The comparisons are strict: a document dated exactly on the first or the last day of
            // the year is not listed.
            if (date < first || date > last) {
                lines.push_back("[•] doklad " + r.asString("Doklad") + " datum vystavení " +
                                DateToStr(date, formats));
                listed = true;
            }
        });
    } catch (const std::exception& error) {
        // The warning cannot be complete; the import's own reads report the file.
        reporter.WriteLog(error.what());
    }
    hideWorking(reporter);
    // `lines` already holds the heading, so its size cannot tell whether a document was found;
    // `listed` does. After a read error the notice still shows the documents found before it.
    if (listed) {
        ShowImportNotice(reporter, lines);
    }
}

}  // namespace velorin::central
