/*
 * Collects what happened to each shop and file of an unattended run and turns it into Czech
 * summary lines, failure lines and an exit status. The recording methods gather their texts on one
 * line per shop, kept in the order in which the shops were first mentioned, and the reading
 * methods work everything out from these lines anew. A run that could not start replaces the shop
 * lines in the summary. An interruption counts as a failure even with 0 left, since -1 stands for
 * no interruption.
 */
#include "central/operations/ChainSummary.h"

#include <algorithm>

#include "common/ui/ExitStatus.h"

namespace velorin::central {

namespace {

std::string join(const std::vector<std::string>& parts, const std::string& separator) {
    std::string out;
    for (const std::string& part : parts) {
        // The separator goes in front of a part only when there is text before it, so "a" and "b"
        // with "; " give "a; b".
        out += (out.empty() ? "" : separator) + part;
    }
    return out;
}

// A reason as its run logged it, without the run's own "CHYBA: " in front.
std::string reasonText(const std::string& reason) {
    const std::string prefix = "CHYBA: ";
    // Searching backwards from position 0 matches at the very start only, so the same words inside
    // a reason stay. "CHYBA: disk" becomes "disk", as the summary puts its own "CHYBA - " in
    // front.
    return reason.rfind(prefix, 0) == 0 ? reason.substr(prefix.size()) : reason;
}

std::string transfer(int number) {
    return "přenos č. " + std::to_string(number);
}

}  // namespace

std::string DocumentCount(int documents) {
    if (documents == 1) {
        return "1 doklad";
    }
    // Czech uses one form for 2 to 4 and another for 0 and from 5 up, so the results are "0
    // dokladů", "4 doklady" and "22 dokladů".
    if (documents >= 2 && documents <= 4) {
        return std::to_string(documents) + " doklady";
    }
    return std::to_string(documents) + " dokladů";
}

// Shops are matched by ID alone, and a line begun without a name takes the first name that comes
// later. The returned reference points into lines_ and is valid only until the next line is added,
// so callers use it at once.
ChainSummary::Line& ChainSummary::shopLine(const ShopRef& shop) {
    for (Line& line : lines_) {
        if (line.isShop && line.shop.id == shop.id) {
            if (line.shop.name.empty()) {
                line.shop.name = shop.name;
            }
            return line;
        }
    }
    lines_.push_back(Line{shop, true, {}, {}, {}});
    return lines_.back();
}

void ChainSummary::exported(const ShopRef& shop, int transferNumber, const std::string& where) {
    shopLine(shop).done.push_back(transfer(transferNumber) +
                                  (where.empty() ? "" : " (" + where + ")"));
}

void ChainSummary::exportFailed(const ShopRef& shop, const std::string& reason) {
    shopLine(shop).failed.push_back(reasonText(reason));
}

void ChainSummary::imported(const ShopRef& shop, int transferNumber, int documents) {
    shopLine(shop).done.push_back(transfer(transferNumber) + " (" + DocumentCount(documents) + ")");
}

void ChainSummary::importNote(const ShopRef& shop, const std::string& note) {
    shopLine(shop).notes.push_back(note);
}

void ChainSummary::importFailed(const ShopRef& shop, int transferNumber,
                                const std::string& fileName, const std::string& reason) {
    shopLine(shop).failed.push_back(transfer(transferNumber) + " (soubor " + fileName +
                                    "): " + reasonText(reason));
}

void ChainSummary::fileRefused(const std::string& fileName, const std::string& reason) {
    Line line;
    // Keeps shopLine from matching this entry, so a refused file gets a line of its own; the file
    // name is stored in the place of the shop's name.
    line.isShop = false;
    line.shop.name = fileName;
    line.failed.push_back(reasonText(reason));
    lines_.push_back(std::move(line));
}

void ChainSummary::runFailed(const std::string& reason) {
    runFailure_ = reasonText(reason);
}

void ChainSummary::interrupted(int left) {
    interruptedLeft_ = left;
}

std::string ChainSummary::interruptionText() const {
    return "CHYBA - běh byl přerušen tlačítkem [Přerušit], nezpracováno zůstalo: " +
           std::to_string(interruptedLeft_);
}

void ChainSummary::nothingToDo(const std::string& reason) {
    nothingToDo_ = reason;
}

std::string ChainSummary::Line::text(bool exporting) const {
    if (!isShop) {
        return "Soubor " + shop.name + ": CHYBA - soubor nebyl importován: " + join(failed, "; ");
    }
    std::string out =
        "Prodejna " + shop.id + (shop.name.empty() ? "" : " \"" + shop.name + "\"") + ": ";
    std::vector<std::string> parts;
    if (!done.empty()) {
        parts.push_back((exporting ? "exportováno: " : "importováno: ") + join(done, ", "));
    } else if (failed.empty()) {
        parts.push_back(exporting ? "nic nebylo exportováno" : "nic nebylo importováno");
    }
    if (!notes.empty()) {
        parts.push_back(join(notes, "; "));
    }
    if (!failed.empty()) {
        parts.push_back("CHYBA - " + join(failed, "; "));
    }
    return out + join(parts, "; ");
}

std::vector<std::string> ChainSummary::lines() const {
    const bool exporting = direction_ == Direction::Export;
    std::vector<std::string> out;
    out.push_back(exporting ? "SOUHRN automatického exportu pro více prodejen:"
                            : "SOUHRN automatického importu souborů z více prodejen:");
    if (!runFailure_.empty()) {
        out.push_back("CHYBA - " + std::string(exporting ? "export" : "import") +
                      " nebyl zahájen: " + runFailure_);
        return out;
    }
    if (lines_.empty()) {
        out.push_back(nothingToDo_);
        return out;
    }
    int good = 0;
    for (const Line& line : lines_) {
        // One failure makes the whole shop count as failed even when other transfers succeeded;
        // notes do not.
        if (line.isShop && line.failed.empty()) {
            ++good;
        }
        out.push_back(line.text(exporting));
    }
    if (interruptedLeft_ >= 0) {
        out.push_back(interruptionText());
    }
    const auto shops =
        std::count_if(lines_.begin(), lines_.end(), [](const Line& line) { return line.isShop; });
    // Four lines with three shops, one of them failed, give 2 without an error, 3 - 2 = 1 with an
    // error and 4 - 3 = 1 refused file.
    out.push_back("Prodejen bez chyby: " + std::to_string(good) +
                  ", s chybou: " + std::to_string(shops - good) +
                  ", odmítnutých souborů jiných centrál nebo poškozených: " +
                  std::to_string(static_cast<long>(lines_.size()) - shops));
    return out;
}

std::vector<std::string> ChainSummary::failureLines() const {
    std::vector<std::string> out;
    if (!runFailure_.empty()) {
        // With a failed start, lines() returns right after adding the sentence about it, so that
        // sentence is the last one.
        out.push_back(lines().back());
    }
    for (const Line& line : lines_) {
        if (!line.failed.empty()) {
            out.push_back(line.text(direction_ == Direction::Export));
        }
    }
    if (interruptedLeft_ >= 0) {
        out.push_back(interruptionText());
    }
    return out;
}

bool ChainSummary::anyFailed() const {
    return !runFailure_.empty() || interruptedLeft_ >= 0 ||
           std::any_of(lines_.begin(), lines_.end(),
                       [](const Line& l) { return !l.failed.empty(); });
}

int ChainSummary::exitStatus() const {
    // Failures are tested before the empty list: a run that could not start has no lines, yet must
    // not be reported as having nothing to do.
    if (anyFailed()) {
        return kExitFailed;
    }
    return lines_.empty() ? kExitNothingToDo : kExitDone;
}

}  // namespace velorin::central
