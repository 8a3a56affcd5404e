#include "money/xmlimport/ReceiptListReader.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "common/text/Codec.h"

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

char* putUtf8(std::string_view bytes, bool windows1250, char* out) {
    if (windows1250) {
        return velorin::fromWin1250(bytes, out);
    }
    std::memcpy(out, bytes.data(), bytes.size());
    return out + bytes.size();
}

}  // namespace

ReceiptListReader::ReceiptListReader(const fs::path& file, std::size_t receiptsPerPiece)
    : file_(file), mapped_(file) {
    const std::string_view raw = documentBytes(mapped_, file_);
    windows1250_ = declaresWindows1250(raw);
    findPieces(receiptsPerPiece);
}

ReceiptListReader::~ReceiptListReader() {
    document_.reset();  // its pages are the arena's: gone before the arena
}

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
    const std::boyer_moore_horspool_searcher search(kReceiptEnd.begin(), kReceiptEnd.end());
    for (auto at = raw.begin() + static_cast<std::ptrdiff_t>(start);;) {
        at = std::search(at, raw.end(), search);
        if (at == raw.end()) {
            break;
        }
        at += static_cast<std::ptrdiff_t>(kReceiptEnd.size());
        end = static_cast<std::string_view::size_type>(at - raw.begin());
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

bool ReceiptListReader::parsePiece(std::size_t index) {
    if (text_.size() == 0) {
        // Room for the longest piece in its longest form (three bytes a byte).
        text_ = velorin::LargeBlock(longestPiece_ * (windows1250_ ? 3 : 1));
    }
    char* out = putUtf8(head_, windows1250_, text_.data());
    out = putUtf8(piece(index), windows1250_, out);
    out = putUtf8(tail_, windows1250_, out);
    const auto length = static_cast<std::size_t>(out - text_.data());

    document_.reset();
    arena_.reset();
    const DocumentArena::Use use(arena_);
    if (!document_.load_buffer_inplace(text_.data(), length,
                                       pugi::parse_default | pugi::parse_embed_pcdata,
                                       pugi::encoding_utf8)) {
        return false;
    }
    const pugi::xml_node list = document_.child("MoneyData").child("SeznamProdejka");
    std::size_t receipts = 0;
    for (const pugi::xml_node& node : list.children()) {
        if (node.type() == pugi::node_element && std::strcmp(node.name(), "Prodejka") == 0) {
            ++receipts;
        }
    }
    return receipts == receiptCounts_[index];
}

void ReceiptListReader::check() {
    bool whole = cuts_.empty();
    for (std::size_t i = 0; !whole && i + 1 < cuts_.size(); ++i) {
        whole = !parsePiece(i);
    }
    if (whole) {
        cuts_.clear();
        document_.reset();
        whole_.emplace(file_, mapped_.bytes());
    }
    checked_ = true;
}

void ReceiptListReader::forEachList(const std::function<void(const pugi::xml_node&)>& book) {
    if (!checked_) {
        check();
    }
    if (whole_) {
        book(whole_->root().child("SeznamProdejka"));
        return;
    }
    for (std::size_t i = 0; i + 1 < cuts_.size(); ++i) {
        // Each piece parsed in the check parses again.
        if (!parsePiece(i)) {
            throw DocumentError("Dokument " + file_.string() + " se během importu změnil.");
        }
        book(document_.child("MoneyData").child("SeznamProdejka"));
    }
}

}  // namespace money
