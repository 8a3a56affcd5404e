// The unattended runs of TfrmMain for several shops: every shop's export, or
// every waiting shop file's import, each run as the one-shop unattended run
// runs (the same presses from the welcome page, the same checks and the same
// log), the protocol window held back until the summary closes the log.
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "central/forms/TfrmMain.h"
#include "central/registry/ShopFileQueue.h"
#include "common/text/TextCase.h"
#include "common/ui/ExitStatus.h"

namespace velorin::central {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFailedTitle = "Požadovaná operace nebyla dokončena.";

// Returns the first line that is not blank after trimming, or an empty string. Carriage return and
// line feed each end a line, so "\r\nChyba\r\nDetail" gives two empty pieces, which are skipped,
// and then "Chyba".
std::string firstLine(const std::string& text) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string line = trim(std::string_view(text).substr(start, end - start));
        if (!line.empty()) {
            return line;
        }
        start = end + 1;
    }
    return {};
}

// Names the gap between the last imported transfer and the one just imported. With 4 imported,
// number 6 names transfer 5 alone (4 + 2 == 6), while number 8 names 5 to 7. The caller must make
// sure that there is a gap.
std::string missingTransfers(int lastImported, int number) {
    if (lastImported + 2 == number) {
        return "chybí přenos č. " + std::to_string(lastImported + 1);
    }
    return "chybí přenosy č. " + std::to_string(lastImported + 1) + " až " +
           std::to_string(number - 1);
}

}  // namespace

// Chooses between the ordinary one-shop run and the loop over several. A named import file rules
// out the several exports, even when an export selection is present.
void TfrmMain::RunAutomatic() {
    const bool severalFiles = context_.severalShopFiles();
    const bool severalExports =
        context_.exportSelection.has_value() && context_.automaticImportFile.empty();
    if (!severalFiles && !severalExports) {
        BridgeWizard::RunAutomatic();
        return;
    }
    RunSeveralShops();
}

// Runs one shop from the welcome page and tells whether it really worked. performed_ is set in
// DispatchFinal, so a run stopped by an earlier page's check counts as failed although
// performResult_ still holds its initial Done. The size of the error list is noted first, so that
// FailureReason can tell this run's entries from older ones.
bool TfrmMain::RunAsOwnRun() {
    performed_ = false;
    performResult_ = Outcome::Done;
    errorsBefore_ = reporter_.errorEntries().size();
    ShowPage(tsVitejte);
    BridgeWizard::RunAutomatic();
    return performed_ && succeeded(performResult_) && !reporter_.errorFlag();
}

// Searches the entries added since errorsBefore_ from the newest back and returns the first usable
// line. With 5 entries and errorsBefore_ 3 it looks at the fifth and the fourth. The general title
// is passed over because it gives no cause; it is returned when nothing better is found. The min
// keeps the iterator in range should the list have become shorter.
std::string TfrmMain::FailureReason() const {
    const std::vector<std::string>& entries = reporter_.errorEntries();
    const auto since =
        entries.rend() - static_cast<std::ptrdiff_t>(std::min(errorsBefore_, entries.size()));
    for (auto it = entries.rbegin(); it != since; ++it) {
        const std::string line = firstLine(*it);
        if (!line.empty() && line != kFailedTitle) {
            return line;
        }
    }
    return kFailedTitle;
}

// Prefers the name on the registry's card; the fallback, such as the name read from a transfer
// file, serves for a shop without a card.
ShopRef TfrmMain::ShopOf(int id, const std::string& fallbackName) const {
    for (const ShopSummary& shop : shops_) {
        if (shop.ID == id) {
            return {std::to_string(id), shop.Nazev};
        }
    }
    return {std::to_string(id), fallbackName};
}

// Frames the whole unattended run: hold the protocol window, load rights and registry through the
// welcome page, take the lock, work through the shops and write the summary. A failed beginning
// also ends in FinishSeveralShops, which is what releases the held protocols and sets the status.
void TfrmMain::RunSeveralShops() {
    const bool exporting = !context_.severalShopFiles();
    ChainSummary summary(exporting ? ChainSummary::Direction::Export
                                   : ChainSummary::Direction::Import);
    reporter_.setProtocolsHeld(true);
    // The rights and the registry, as every run begins; the plan needs the cards.
    reporter_.setErrorFlag(false);
    errorsBefore_ = reporter_.errorEntries().size();
    ShowPage(tsVitejte);
    // Acts as the press of the next button on the welcome page; arriving at tsVyberOperace is the
    // proof that DispatchWelcome loaded the registry.
    btnDalsiClick();
    // One run lock for the whole run, from the plan to the last shop.
    const bool began = !reporter_.errorFlag() && currentPage() == tsVyberOperace &&
                       succeeded(operations_.beginRun());
    if (!began) {
        summary.runFailed(FailureReason());
    } else {
        FillShopGrid();  // the cards as the lock found them
        if (exporting) {
            RunSeveralExports(summary);
        } else {
            RunSeveralImports(summary);
        }
    }
    FinishSeveralShops(summary);
}

void TfrmMain::RunSeveralExports(ChainSummary& summary) {
    // Worked out once, before the first export. The loop goes through the plan and not through
    // shops_, because each run that gets past the welcome page refills shops_.
    const std::vector<PlannedExport> plan = PlanExports(shops_, *context_.exportSelection);
    // An empty plan is an error when particular shops were asked for, but merely nothing to do
    // when the whole registry was meant and it holds no shop.
    if (plan.empty() && !context_.exportSelection->everyShop) {
        summary.runFailed("parametr /IDPRODEJNY neurčuje žádnou prodejnu.");
        return;
    }
    if (plan.empty()) {
        summary.nothingToDo("V registru prodejen není žádná prodejna - nebylo co exportovat.");
        return;
    }
    for (std::size_t at = 0; at < plan.size(); ++at) {
        if (reporter_.abortFlag()) {
            // Counts the shop at hand as not done: with 5 planned and an abort seen at index 2, 3
            // are reported.
            summary.interrupted(static_cast<int>(plan.size() - at));
            return;
        }
        const PlannedExport& planned = plan[at];
        // The card's name is looked up when the label is just the shop's number, as with id 7 and
        // label "7". Otherwise the label is shown as it stands.
        const ShopRef shop = planned.shopId != 0 && planned.label == std::to_string(planned.shopId)
                                 ? ShopOf(planned.shopId, "")
                                 : ShopRef{planned.label, ""};
        reporter_.WriteLog("");
        reporter_.WriteLog("=== Prodejna " + shop.id +
                           (shop.name.empty() ? "" : " - " + shop.name) + " ===");
        context_.requestedShop = planned.shopId;
        rbExport->setChecked(true);
        // Set again for each shop, because DispatchOptions unticks the box in automatic mode when
        // a shop has no valid date, and the next shop would inherit that.
        chckExpZasOd->setChecked(context_.changesOnly);
        chckZprava->setChecked(false);
        if (!RunAsOwnRun()) {
            summary.exportFailed(shop, FailureReason());
            continue;
        }
        int number = 0;
        for (const ShopSummary& card : shops_) {  // the grid was filled after the run
            if (card.ID == planned.shopId) {
                number = card.PoslIDExp;
            }
        }
        summary.exported(shop, number, operations_.resultTexts().text3);
    }
}

// Gathers the files from the server or from the folder into one ordered list. Failed tells the
// caller that there is nothing to import; whether that was an error or an empty queue has already
// been put into the summary.
Outcome TfrmMain::CollectWaitingFiles(ChainSummary& summary, std::vector<QueuedShopFile>& files) {
    const fs::path scratch = fs::path(context_.tempFolder) / "Fronta";
    if (context_.automaticImportFromFtp) {
        std::vector<FtpFetch> fetched;
        errorsBefore_ = reporter_.errorEntries().size();
        if (!fetchMatchingImportFiles ||
            failed(fetchMatchingImportFiles(context_.automaticImportPattern, fetched))) {
            summary.runFailed(FailureReason());
            return Outcome::Failed;
        }
        for (const FtpFetch& one : fetched) {
            QueuedShopFile file = ReadQueuedFile(one.localFile, scratch);
            // The user knows the file by its name on the server, not by that of the local copy. A
            // filled remoteName also marks the entry as fetched, which RunSeveralImports relies on
            // for the FTP mark and for the clean-up.
            file.name = one.remoteName;
            file.remoteName = one.remoteName;
            files.push_back(std::move(file));
        }
    } else {
        std::error_code ec;
        if (!fs::is_directory(context_.automaticImportFolder, ec)) {
            summary.runFailed("složka " + context_.automaticImportFolder +
                              " neexistuje nebo není přístupná.");
            return Outcome::Failed;
        }
        for (const std::string& path :
             ListMatchingFiles(context_.automaticImportFolder, context_.automaticImportPattern)) {
            files.push_back(ReadQueuedFile(path, scratch));
        }
    }
    std::error_code ec;
    // The scratch folder served the reading above and goes before the first import; an error in
    // removing it does not stop the run.
    fs::remove_all(scratch, ec);
    if (files.empty()) {
        summary.nothingToDo(std::string(context_.automaticImportFromFtp
                                            ? "Na FTP serveru"
                                            : "Ve složce " + context_.automaticImportFolder) +
                            " není žádný přenosový soubor z prodejny (" +
                            context_.automaticImportPattern + ") - nebylo co importovat.");
        return Outcome::Failed;
    }
    // The order matters to the gap check in the import loop, which compares with the card as the
    // previous import left it. After transfer 4, taking 6 before 5 would report 5 as missing.
    OrderShopFiles(files, context_.centralGuid);
    return Outcome::Done;
}

void TfrmMain::RunSeveralImports(ChainSummary& summary) {
    std::vector<QueuedShopFile> files;
    if (failed(CollectWaitingFiles(summary, files))) {
        return;
    }
    for (std::size_t at = 0; at < files.size(); ++at) {
        if (reporter_.abortFlag()) {
            summary.interrupted(static_cast<int>(files.size() - at));
            break;
        }
        const QueuedShopFile& file = files[at];
        const bool ours = file.isFor(context_.centralGuid);
        const ShopRef shop = ShopOf(file.shopId, file.shopName);
        // Read before the run, because AfterRun refills shops_ and the card would then show the
        // number of this very file. It stays 0 for a shop without a card.
        int lastImported = 0;
        for (const ShopSummary& card : shops_) {
            if (card.ID == file.shopId) {
                lastImported = card.PoslIDImp;
            }
        }
        reporter_.WriteLog("");
        reporter_.WriteLog(
            "=== Soubor " + file.name +
            (ours ? " - prodejna " + shop.id + ", přenos č. " + std::to_string(file.transferNumber)
                  : std::string()) +
            " ===");
        // The previous file's FTP state must not carry over, since importFileFromFtp_ decides how
        // DispatchChoiceImport checks a file and whether it remembers its folder.
        RestoreFtpImportFile();
        rbImport->setChecked(true);
        edtImpSoubor->setText(QString::fromStdString(file.path));
        chckSmazatSoubor->setChecked(context_.deleteFileAfterImport);
        if (!file.remoteName.empty()) {
            // Marks the file as already fetched; otherwise DispatchChoiceImport would take the
            // local path for a server name and try to fetch it.
            SetFtpMark(file.remoteName, file.path);
        }
        const bool booked = RunAsOwnRun();
        // A file not meant for this central still goes through a run, so that the refusal and its
        // reason come from the usual checks.
        if (!ours) {
            if (booked) {  // its own run found nothing wrong with it after all
                summary.imported(shop, file.transferNumber, 0);
            } else {
                summary.fileRefused(file.name, FailureReason());
            }
            continue;
        }
        if (!booked) {
            summary.importFailed(shop, file.transferNumber, file.name,
                                 file.transferNumber <= lastImported
                                     ? "tento přenos již byl importován (naposledy importovaný "
                                       "přenos: č. " +
                                           std::to_string(lastImported) + ")"
                                     : FailureReason());
            continue;
        }
        const ImportSummary documents = operations_.importSummary();
        // Duplicates are taken off the count: 12 documents with 3 duplicates are reported as 9.
        summary.imported(shop, file.transferNumber, documents.documents - documents.duplicates);
        if (file.transferNumber > lastImported + 1) {
            summary.importNote(shop, missingTransfers(lastImported, file.transferNumber));
        }
    }
    RestoreFtpImportFile();
    // Copies fetched from the server that no run took away.
    for (const QueuedShopFile& file : files) {
        // Reached after an abort too, so copies not yet tried are removed as well. Files from a
        // folder have no remoteName and stay. The error code keeps a copy that is already gone
        // from raising an exception.
        std::error_code ec;
        if (!file.remoteName.empty()) {
            fs::remove(file.path, ec);
        }
    }
}

void TfrmMain::FinishSeveralShops(const ChainSummary& summary) {
    // Released before the summary is written, so that its last line can close the log with the
    // protocol.
    reporter_.setProtocolsHeld(false);
    const int status = summary.exitStatus();
    const LogKind kind = status == kExitFailed        ? LogKind::Error
                         : status == kExitNothingToDo ? LogKind::Information
                                                      : LogKind::Success;
    // The failed lines are error entries, so standard error shows them after
    // the failures of the shops' own runs.
    const std::vector<std::string> failed = summary.failureLines();
    const std::vector<std::string> lines = summary.lines();
    reporter_.WriteLog("");
    for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        const bool failedLine = std::find(failed.begin(), failed.end(), lines[i]) != failed.end();
        // In a failed run the failed shops' lines are errors and the others plain information:
        // with one failure among three shops, one line is an error and two are not. Without a
        // failed status the remaining lines take the kind of the whole run.
        reporter_.WriteLog(
            lines[i], false,
            failedLine ? LogKind::Error : (kind == LogKind::Error ? LogKind::Information : kind));
    }
    reporter_.WriteLog(lines.back(), true, kind);
    // The run's status is the summary's, whatever a shop's own run left.
    reporter_.setErrorFlag(status == kExitFailed);
    // Set or cleared explicitly, because the last shop's own run may have left its mark.
    if (status == kExitNothingToDo) {
        reporter_.markNothingToDo();
    } else {
        reporter_.clearNothingToDo();
    }
    severalShopsExitStatus_ = status;
}

}  // namespace velorin::central
