// The writing half of the ZIP container: members compressed with libdeflate's
// raw deflate and CRC-32, then laid out with local headers, a central directory
// and its end record as Info-ZIP's `zip -9` writes them (deflate flagged
// "maximum", stored when deflate would not shrink the member, sizes in the
// local header, no data descriptor, no extra fields, no ZIP64). The members'
// data come as pieces (DeflatePieces.h), so that they can be compressed on
// several threads with little memory each.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/DeflatePieces.h"

namespace velorin::zip {

class Bytes;

// MS-DOS date and time fields of a header (local time, two-second steps).
struct DosDateTime {
    std::uint16_t time = 0;
    std::uint16_t date = (1 << 5) | 1;  // 1 January 1980, the earliest the format holds

    // From calendar values; years before 1980 become 1 January 1980, years
    // after 2107 the last second the format holds.
    static DosDateTime fromCalendar(int year, int month, int day, int hour, int minute, int second);
};

// One member ready to be written: its name and its data as they go in.
struct PackedMember {
    std::string name;                 // UTF-8, stored unchanged
    std::vector<std::string> pieces;  // the deflate stream (or the content when stored), in order
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;  // uncompressed
    std::uint64_t compressedSize = 0;
    bool deflated = false;
    DosDateTime modified;
};

// A member from its pieces in order (at least one; an empty member is one
// empty piece). The pieces' data move into the member.
PackedMember joinPieces(std::string name, std::vector<DeflatedPiece> pieces, DosDateTime modified);

// A member from content in memory, compressed piece by piece on this thread
// (`pieceSize` is there for tests and fuzzing).
PackedMember packMember(std::string name, std::string_view content, DosDateTime modified,
                        std::size_t pieceSize = kPieceSize);
// The same with the caller's compressor (a compressor's tables are large to
// set up: a caller packing many members keeps one).
PackedMember packMember(std::string name, std::string_view content, DosDateTime modified,
                        std::size_t pieceSize, PieceDeflater& deflater);

// Writes members one after another to `out` and the central directory at
// finish(). Names and sizes are checked against the limits of a ZIP archive
// without ZIP64 (65,535 members, 4 GiB) before anything of the member is
// written; breaking one throws ArchiveError. A failed stream throws too.
class ZipWriter {
  public:
    explicit ZipWriter(std::ostream& out);

    void add(const PackedMember& member);

    // The same member written as its pieces come, in order, so that a large
    // member is never held whole: a header first, the pieces, and at
    // endMember() the header written again with the sizes and CRC (the
    // stream must be seekable). The bytes are those add() writes.
    void beginMember(const std::string& name, DosDateTime modified);
    void addPiece(const DeflatedPiece& piece, bool only);
    void endMember();

    void finish();

  private:
    struct Entry {
        std::string name;
        std::uint32_t crc32 = 0;
        std::uint32_t compressedSize = 0;
        std::uint32_t size = 0;
        std::uint32_t offset = 0;
        std::uint16_t flags = 0;
        std::uint16_t method = 0;
        std::uint16_t versionNeeded = 0;
        DosDateTime modified;
    };

    void write(std::string_view bytes);
    static void describe(Bytes& header, const Entry& entry);

    std::ostream& out_;
    std::streamoff base_ = 0;  // where the archive starts in the stream
    std::uint64_t position_ = 0;
    std::vector<Entry> entries_;
    bool finished_ = false;
    // The member begun and not yet ended.
    bool open_ = false;
    Entry current_;
    std::uint64_t currentSize_ = 0;
    std::uint64_t currentCompressed_ = 0;
    bool currentDeflated_ = true;
};

}  // namespace velorin::zip
