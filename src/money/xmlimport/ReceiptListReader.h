// The receipt list ("SeznamProdejka") of a MoneyData document, read a piece
// at a time. The tree of a whole 40 MB document is some hundred megabytes of
// memory the run would take fresh; a piece of a group's receipts parses into
// the same few megabytes again and again.
//
// A piece is a document of its own: the text before the first receipt, the
// piece's receipts as they stand in the file, the text after the last. The
// file is cut after "</Prodejka>"s, which reads as the whole document does
// only where each such text ends a receipt of the list. It is so when every
// piece parses with exactly as many receipts in its list as it has
// "</Prodejka>"s: one inside a comment, a CDATA section, an attribute or a
// receipt nested in another element leaves a piece that does not parse (the
// cut is inside it) or that counts more than it holds. Otherwise the whole
// document is parsed at once, as it always can be.
//
// check() parses every piece before anything is booked (on up to four threads,
// each into a slot of its own), so a document that cannot be read books
// nothing; its error is the whole document's. While the receipts of one piece
// are booked, the next piece parses on a second thread; the pieces the check
// parsed last are the first ones booked, and are not parsed again.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <pugixml.hpp>
#include <string_view>
#include <vector>

#include "common/platform/LargeBlock.h"
#include "common/platform/MappedFile.h"
#include "money/xmlimport/DocumentArena.h"
#include "money/xmlimport/MoneyDataDocument.h"

namespace money {

class ReceiptListReader {
  public:
    // Maps `file`; throws DocumentError when it cannot be read or is too large.
    ReceiptListReader(const std::filesystem::path& file, std::size_t receiptsPerPiece);
    ReceiptListReader(const ReceiptListReader&) = delete;
    ReceiptListReader& operator=(const ReceiptListReader&) = delete;
    ~ReceiptListReader();

    // Reads the whole document once; throws DocumentError when it cannot be
    // parsed or is no MoneyData document.
    void check();

    // After check(): `book` gets the receipt list of each piece in order (an
    // empty node when the document has none). A list is valid during its call.
    void forEachList(const std::function<void(const pugi::xml_node&)>& book);

    // Whether the document is read in pieces (false: whole).
    bool inPieces() const { return !whole_; }

  private:
    static constexpr std::size_t kNoPiece = static_cast<std::size_t>(-1);

    // Where a piece is parsed: its text, its tree and the tree's memory.
    struct Slot {
        Slot() = default;
        Slot(const Slot&) = delete;
        Slot& operator=(const Slot&) = delete;
        ~Slot();
        pugi::xml_node list() const;

        std::size_t piece = kNoPiece;  // the piece its tree holds

        // In this order: the tree points into the text, and its pages are the arena's.
        DocumentArena arena;
        velorin::LargeBlock text;
        pugi::xml_document document;
    };

    void findPieces(std::size_t receiptsPerPiece);
    std::string_view piece(std::size_t index) const;
    // Parses head + piece `index` + tail into `slot`; false when the text
    // does not parse or the list holds other than the piece's receipts.
    // Two threads may parse at once into different slots.
    bool parsePiece(std::size_t index, Slot& slot) const;
    bool parseEveryNth(std::size_t first, std::size_t n, Slot& slot) const;

    std::filesystem::path file_;
    velorin::MappedFile mapped_;
    bool windows1250_ = false;
    std::string_view head_, tail_;
    std::vector<std::string_view::size_type> cuts_;  // piece k: [cuts_[k], cuts_[k + 1])
    std::vector<std::size_t> receiptCounts_;         // "</Prodejka>"s of each piece
    std::size_t longestPiece_ = 0;                   // with head and tail, in bytes
    // One for each thread of the check (`slotsInUse_` of them, at least two);
    // the booking then takes piece k from slot k % slotsInUse_.
    std::array<Slot, 4> slots_;
    std::size_t slotsInUse_ = 2;
    std::optional<MoneyDataDocument> whole_;
    bool checked_ = false;
};

}  // namespace money
