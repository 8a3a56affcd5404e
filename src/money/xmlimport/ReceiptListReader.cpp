#include "money/xmlimport/ReceiptListReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "common/platform/Processors.h"
#include "money/xmlimport/TagSearch.h"

namespace money {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kListStart = "<SeznamProdejka";
constexpr std::string_view kReceiptStart = "<Prodejka";
constexpr std::string_view kReceiptEnd = "</Prodejka>";

bool endsName(char c) {
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Where the first receipt element of the list begins; npos when the
// document has no list or no receipt in it.
std::string_view::size_type firstReceipt(std::string_view raw) {
    std::string_view::size_type at = raw.find(kListStart);
    while (at != std::string_view::npos) {
        at = raw.find(kReceiptStart, at + 1);
        if (at != std::string_view::npos && at + kReceiptStart.size() < raw.size() &&
            endsName(raw[at + kReceiptStart.size()])) {
            return at;
        }
    }
    return std::string_view::npos;
}

}  // namespace

ReceiptListReader::ReceiptListReader(const fs::path& file, std::size_t receiptsPerPiece)
    : file_(file), mapped_(file) {
    const std::string_view raw = documentBytes(mapped_, file_);
    windows1250_ = declaresWindows1250(raw);
    findPieces(receiptsPerPiece);
}

ReceiptListReader::~ReceiptListReader() = default;

// The pieces are cut in the file's own bytes (the markup is ASCII in both
// encodings) after every `receiptsPerPiece`-th "</Prodejka>".
void ReceiptListReader::findPieces(std::size_t receiptsPerPiece) {
    const std::string_view raw = mapped_.bytes();
    const std::string_view::size_type start = firstReceipt(raw);
    if (start == std::string_view::npos || receiptsPerPiece == 0) {
        return;
    }
    std::vector<std::string_view::size_type> cuts{start};
    std::vector<std::size_t> counts;
    std::size_t inPiece = 0;
    std::string_view::size_type end = std::string_view::npos;  // after the last receipt
    // The text is searched in a stretch for each processor at once (up to
    // four stretches of at least a megabyte).
    const std::size_t stretches = std::clamp<std::size_t>(
        std::min<std::size_t>(velorin::usableProcessors(), (raw.size() - start) >> 20), 1, 4);
    for (const std::size_t after : findTagEnds(raw, kReceiptEnd, start, stretches)) {
        end = after;
        if (++inPiece == receiptsPerPiece) {
            cuts.push_back(end);
            counts.push_back(inPiece);
            inPiece = 0;
        }
    }
    if (end == std::string_view::npos) {
        return;
    }
    if (inPiece > 0) {
        cuts.push_back(end);
        counts.push_back(inPiece);
    }
    std::size_t longest = 0;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        longest = std::max(longest, cuts[i + 1] - cuts[i]);
    }
    head_ = raw.substr(0, start);
    tail_ = raw.substr(end);
    cuts_ = std::move(cuts);
    receiptCounts_ = std::move(counts);
    longestPiece_ = head_.size() + longest + tail_.size();
}

std::string_view ReceiptListReader::piece(std::size_t index) const {
    return mapped_.bytes().substr(cuts_[index], cuts_[index + 1] - cuts_[index]);
}

ReceiptListReader::Slot::~Slot() {
    document.reset();  // its pages are the arena's: gone before the arena
}

pugi::xml_node ReceiptListReader::Slot::list() const {
    return document.child("MoneyData").child("SeznamProdejka");
}

bool ReceiptListReader::parsePiece(std::size_t index, Slot& slot) const {
    if (slot.text.size() == 0) {
        // Room for the longest piece in its longest form (three bytes a byte).
        slot.text = velorin::LargeBlock(longestPiece_ * (windows1250_ ? 3 : 1));
    }
    char* out = putAsUtf8(head_, windows1250_, slot.text.data());
    out = putAsUtf8(piece(index), windows1250_, out);
    out = putAsUtf8(tail_, windows1250_, out);
    const auto length = static_cast<std::size_t>(out - slot.text.data());

    slot.document.reset();
    slot.arena.reset();
    slot.piece = kNoPiece;
    if (!parseInPlace(slot.document, slot.arena, slot.text.data(), length)) {
        return false;
    }
    std::size_t receipts = 0;
    for (const pugi::xml_node& node : slot.list().children()) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "Prodejka") == 0) {
            ++receipts;
        }
    }
    if (receipts != receiptCounts_[index]) {
        return false;
    }
    slot.piece = index;
    return true;
}

// The last of them first, so that the slot ends with piece `first`, the
// first piece the booking asks of it.
bool ReceiptListReader::parseEveryNth(std::size_t first, std::size_t n, Slot& slot) const {
    const std::size_t pieces = cuts_.size() - 1;
    for (std::size_t i = first + (pieces - 1 - first) / n * n;; i -= n) {
        if (!parsePiece(i, slot)) {
            return false;
        }
        if (i < n) {
            return true;
        }
    }
}

void ReceiptListReader::check() {
    bool whole = cuts_.empty();
    if (!whole) {
        // Piece k on thread k % n into slot k % n, the first of them this
        // one; the first n pieces are then ready for the booking.
        const std::size_t pieces = cuts_.size() - 1;
        const std::size_t n =
            std::clamp<std::size_t>(velorin::usableProcessors(), 2, slots_.size());
        slotsInUse_ = n;
        std::vector<std::future<bool>> others;
        for (std::size_t first = 1; first < std::min(n, pieces); ++first) {
            others.push_back(std::async(std::launch::async, [this, first, n] {
                return parseEveryNth(first, n, slots_[first]);
            }));
        }
        whole = !parseEveryNth(0, n, slots_[0]);
        for (std::future<bool>& other : others) {
            whole = !other.get() || whole;
        }
    }
    if (whole) {
        cuts_.clear();
        for (Slot& slot : slots_) {
            slot.document.reset();
        }
        whole_.emplace(file_, mapped_.bytes());
    }
    checked_ = true;
}

// Piece k is booked from slot k % n (n the slots of the check, at least two):
// while its receipts are booked, the next piece parses on a second thread
// into the next slot, unless the check left it there.
void ReceiptListReader::forEachList(const std::function<void(const pugi::xml_node&)>& book) {
    if (!checked_) {
        check();
    }
    if (whole_) {
        book(whole_->root().child("SeznamProdejka"));
        return;
    }
    const std::size_t pieces = cuts_.size() - 1;
    const std::size_t n = slotsInUse_;
    const auto changed = [this] {
        return DocumentError("Dokument " + file_.string() + " se během importu změnil.");
    };
    const auto ready = [this, n](std::size_t index) {
        Slot& slot = slots_[index % n];
        return slot.piece == index || parsePiece(index, slot);
    };
    if (pieces > 0 && !ready(0)) {
        throw changed();
    }
    for (std::size_t i = 0; i < pieces; ++i) {
        std::future<bool> next;
        if (i + 1 < pieces) {
            next = std::async(std::launch::async, ready, i + 1);
        }
        book(slots_[i % n].list());  // if it throws, `next` is waited for first
        if (next.valid() && !next.get()) {
            throw changed();
        }
    }
}

}  // namespace money
