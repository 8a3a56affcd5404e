/*
 * Writes ZIP archives to an output stream: a local header and data for each member, then the
 * central directory and the end record. A member comes either ready-made, through packMember() or
 * joinPieces() and then add(), or piece by piece through beginMember(), addPiece() and
 * endMember(), which goes back to fill in the header. Both ways append to entries_, from which
 * finish() writes the directory, so it has to be called last. position_ counts the bytes written
 * and supplies the offsets stored in the headers.
 */
#include "common/archive/ZipWriter.h"

#include <algorithm>

#include "common/archive/TransferArchive.h"
#include "common/text/TextCase.h"

namespace velorin::zip {

namespace {

constexpr std::uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr std::uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr std::uint32_t kEndSignature = 0x06054b50;

constexpr std::uint16_t kMethodStored = 0;
constexpr std::uint16_t kMethodDeflated = 8;
// General purpose bits: 1 = deflate at maximum compression (what `zip -9`
// sets), 11 = the name is UTF-8.
constexpr std::uint16_t kFlagMaximum = 0x0002;
constexpr std::uint16_t kFlagUtf8 = 0x0800;
// Version 2.0 of the format (deflate) made on Unix, as Info-ZIP states it.
constexpr std::uint16_t kVersionMadeBy = (3 << 8) | 20;
constexpr std::uint16_t kVersionDeflate = 20;
// A stored member asks less of the reader than a deflated one, so it states the lower version.
constexpr std::uint16_t kVersionStored = 10;
// A regular file, rw-r--r--, in the Unix half of the external attributes.
constexpr std::uint32_t kExternalAttributes = 0100644u << 16;

// The largest value of a 32-bit size or offset field. Values are compared with it before they are
// cast, so a larger one raises ArchiveError instead of being cut to its low bits.
constexpr std::uint64_t kMaxSize = 0xFFFFFFFFu;
// The end record holds the member count in 16 bits.
constexpr std::size_t kMaxMembers = 0xFFFF;
constexpr std::size_t kMaxNameLength = 0xFFFF;

}  // namespace

// Little-endian header fields.
class Bytes {
  public:
    // Low byte first, whatever the byte order of the machine. u32() sends its low half first
    // through here, so 0x04034b50 becomes 50 4b 03 04, the "PK\3\4" at the start of a member.
    Bytes& u16(std::uint16_t v) {
        text_.push_back(static_cast<char>(v & 0xFF));
        text_.push_back(static_cast<char>(v >> 8));
        return *this;
    }
    Bytes& u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v & 0xFFFF));
        return u16(static_cast<std::uint16_t>(v >> 16));
    }
    Bytes& text(std::string_view s) {
        text_.append(s);
        return *this;
    }
    const std::string& str() const { return text_; }

  private:
    std::string text_;
};

// Packs a calendar time into the two 16-bit DOS fields; the values are expected to be in their
// calendar ranges, as the bit fields are not masked. 2024-03-15 13:45:31 gives date (44 << 9) | (3
// << 5) | 15 = 0x586F and time (13 << 11) | (45 << 5) | 15 = 0x6DAF. Years before 1980 cannot be
// expressed and give a default DosDateTime.
DosDateTime DosDateTime::fromCalendar(int year, int month, int day, int hour, int minute,
                                      int second) {
    DosDateTime result;
    if (year < 1980) {
        return result;
    }
    // Seven bits hold the year, so 1980 + 127 = 2107 is the last one; later times become its last
    // moment.
    if (year > 2107) {
        year = 2107, month = 12, day = 31, hour = 23, minute = 59, second = 59;
    }
    result.date = static_cast<std::uint16_t>(((year - 1980) << 9) | (month << 5) | day);
    // Seconds are kept in steps of two, so odd ones round down. A leap second of 60 is cut to 59,
    // which gives 29; 30 would not be a valid count.
    result.time =
        static_cast<std::uint16_t>((hour << 11) | (minute << 5) | (std::min(second, 59) / 2));
    return result;
}

// The pieces must be in content order, since both the checksum and the joined data depend on it.
// The member is stored only if its single piece is; in every other case the data is one deflate
// stream.
PackedMember joinPieces(std::string name, std::vector<DeflatedPiece> pieces, DosDateTime modified) {
    PackedMember member;
    member.name = std::move(name);
    member.modified = modified;
    member.deflated = !(pieces.size() == 1 && pieces.front().stored);
    for (DeflatedPiece& piece : pieces) {
        member.crc32 = combineCrc32(member.crc32, piece.crc32, piece.size);
        member.size += piece.size;
        // Read before the move on the next line, which leaves piece.data unspecified.
        member.compressedSize += piece.data.size();
        member.pieces.push_back(std::move(piece.data));
    }
    return member;
}

// Allocates a compressor for this one call; callers packing many members can keep a PieceDeflater
// and use the other overload.
PackedMember packMember(std::string name, std::string_view content, DosDateTime modified,
                        std::size_t pieceSize) {
    PieceDeflater deflater;
    return packMember(std::move(name), content, modified, pieceSize, deflater);
}

PackedMember packMember(std::string name, std::string_view content, DosDateTime modified,
                        std::size_t pieceSize, PieceDeflater& deflater) {
    std::vector<DeflatedPiece> pieces;
    std::size_t from = 0;
    // Runs at least once, so empty content still yields a piece, marked as both last and only.
    // With pieces of 4 MiB, 10 MiB is cut into 4, 4 and 2, and 8 MiB into 4 and 4 with the second
    // one marked last. pieceSize must not be 0, or `from` would never advance.
    do {
        const std::size_t length = std::min(pieceSize, content.size() - from);
        const bool last = from + length == content.size();
        pieces.push_back(deflater.deflate(content.substr(from, length), last, last && from == 0));
        from += length;
    } while (from < content.size());
    return joinPieces(std::move(name), std::move(pieces), modified);
}

// The archive may start in the middle of a stream: base_ is where it begins, and the stored
// offsets count from there.
ZipWriter::ZipWriter(std::ostream& out) : out_(out), base_(out.tellp()) {}

// The fields that the local header and the central directory share, from the
// version needed to the length of the (empty) extra field.
void ZipWriter::describe(Bytes& header, const Entry& e) {
    // The cast of the name length loses nothing, because add() and beginMember() refuse names
    // longer than kMaxNameLength.
    header.u16(e.versionNeeded)
        .u16(e.flags)
        .u16(e.method)
        .u16(e.modified.time)
        .u16(e.modified.date)
        .u32(e.crc32)
        .u32(e.compressedSize)
        .u32(e.size)
        .u16(static_cast<std::uint16_t>(e.name.size()))
        .u16(0);  // no extra field
}

void ZipWriter::write(std::string_view bytes) {
    out_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out_) {
        throw ArchiveError("archiv nelze zapsat");
    }
    // Advances only after a successful write. Bytes rewritten in endMember() bypass this method,
    // as they were counted the first time.
    position_ += bytes.size();
}

// Everything is checked before the first byte goes out, so a refused member leaves the stream as
// it was. The entry is recorded only once header and data are written.
void ZipWriter::add(const PackedMember& member) {
    if (finished_) {
        throw ArchiveError("archiv je již uzavřen");
    }
    if (entries_.size() >= kMaxMembers) {
        throw ArchiveError("příliš mnoho položek pro jeden archiv");
    }
    if (member.name.empty() || member.name.size() > kMaxNameLength) {
        throw ArchiveError("název položky \"" + member.name + "\" nelze uložit");
    }
    if (member.size > kMaxSize || member.compressedSize > kMaxSize || position_ > kMaxSize) {
        throw ArchiveError("položka " + member.name + " se nevejde do archivu o velikosti 4 GiB");
    }
    Entry entry;
    entry.name = member.name;
    entry.crc32 = member.crc32;
    entry.compressedSize = static_cast<std::uint32_t>(member.compressedSize);
    entry.size = static_cast<std::uint32_t>(member.size);
    entry.offset = static_cast<std::uint32_t>(position_);
    // The UTF-8 bit is set just for names that need it; a pure ASCII name reads the same either
    // way.
    entry.flags = static_cast<std::uint16_t>((member.deflated ? kFlagMaximum : 0) |
                                             (isAscii(member.name) ? 0 : kFlagUtf8));
    entry.method = member.deflated ? kMethodDeflated : kMethodStored;
    entry.versionNeeded = member.deflated ? kVersionDeflate : kVersionStored;
    entry.modified = member.modified;

    Bytes header;
    header.u32(kLocalHeaderSignature);
    describe(header, entry);
    write(header.text(entry.name).str());
    for (const std::string& piece : member.pieces) {
        write(piece);
    }
    entries_.push_back(std::move(entry));
}

// Starts a member whose sizes and checksum are not known yet. The offset is fixed now, as later
// writes move position_ on.
void ZipWriter::beginMember(const std::string& name, DosDateTime modified) {
    if (finished_ || open_) {
        throw ArchiveError("archiv je již uzavřen");
    }
    if (entries_.size() >= kMaxMembers) {
        throw ArchiveError("příliš mnoho položek pro jeden archiv");
    }
    if (name.empty() || name.size() > kMaxNameLength) {
        throw ArchiveError("název položky \"" + name + "\" nelze uložit");
    }
    if (position_ > kMaxSize) {
        throw ArchiveError("položka " + name + " se nevejde do archivu o velikosti 4 GiB");
    }
    current_ = Entry{};
    current_.name = name;
    current_.modified = modified;
    current_.offset = static_cast<std::uint32_t>(position_);
    currentSize_ = 0;
    currentCompressed_ = 0;
    currentDeflated_ = true;
    open_ = true;
    // A header of the final length; its fields follow at endMember().
    Bytes header;
    header.u32(kLocalHeaderSignature);
    describe(header, current_);
    write(header.text(current_.name).str());
}

// Pieces must arrive in content order, because the checksum is combined step by step. `only` has
// to match what was given to PieceDeflater::deflate(), as it decides whether the data is declared
// stored or deflated.
void ZipWriter::addPiece(const DeflatedPiece& piece, bool only) {
    if (!open_) {
        throw ArchiveError("archiv je již uzavřen");
    }
    currentDeflated_ = !(only && piece.stored);
    current_.crc32 = combineCrc32(current_.crc32, piece.crc32, piece.size);
    currentSize_ += piece.size;
    currentCompressed_ += piece.data.size();
    write(piece.data);
}

void ZipWriter::endMember() {
    if (!open_) {
        throw ArchiveError("archiv je již uzavřen");
    }
    open_ = false;
    // The totals are known only now, so a member that is too large is refused after its data has
    // been written.
    if (currentSize_ > kMaxSize || currentCompressed_ > kMaxSize) {
        throw ArchiveError("položka " + current_.name + " se nevejde do archivu o velikosti 4 GiB");
    }
    Entry entry = std::move(current_);
    entry.compressedSize = static_cast<std::uint32_t>(currentCompressed_);
    entry.size = static_cast<std::uint32_t>(currentSize_);
    entry.flags = static_cast<std::uint16_t>((currentDeflated_ ? kFlagMaximum : 0) |
                                             (isAscii(entry.name) ? 0 : kFlagUtf8));
    entry.method = currentDeflated_ ? kMethodDeflated : kMethodStored;
    entry.versionNeeded = currentDeflated_ ? kVersionDeflate : kVersionStored;
    Bytes header;
    header.u32(kLocalHeaderSignature);
    // Produces the same 30 bytes as in beginMember(), now with real values. The name that follows
    // them is already in place and is not written again.
    describe(header, entry);
    // Needs a seekable stream, and the archive must be the last thing in it, since writing resumes
    // at the stream's end. A failed seek or write leaves the stream in a failed state, so the one
    // test below covers all three steps.
    out_.seekp(base_ + static_cast<std::streamoff>(entry.offset));
    out_.write(header.str().data(), static_cast<std::streamsize>(header.str().size()));
    out_.seekp(0, std::ios::end);
    if (!out_) {
        throw ArchiveError("archiv nelze zapsat");
    }
    entries_.push_back(std::move(entry));
}

// A second call does nothing; a call that failed does not set finished_.
void ZipWriter::finish() {
    if (finished_) {
        return;
    }
    // The directory begins where the member data ends; the end record states this offset and the
    // directory's length so that readers can find it.
    const std::uint64_t start = position_;
    for (const Entry& e : entries_) {
        Bytes header;
        header.u32(kCentralHeaderSignature).u16(kVersionMadeBy);
        describe(header, e);
        header
            .u16(0)  // comment
            .u16(0)  // disk number
            .u16(0)  // internal attributes
            .u32(kExternalAttributes)
            .u32(e.offset)
            .text(e.name);
        write(header.str());
    }
    const std::uint64_t size = position_ - start;
    if (start > kMaxSize || size > kMaxSize) {
        throw ArchiveError("archiv se nevejde do 4 GiB");
    }
    // Fits in 16 bits, since no more than kMaxMembers entries are accepted. It is written twice:
    // members on this disk and members in total.
    const auto count = static_cast<std::uint16_t>(entries_.size());
    Bytes end;
    end.u32(kEndSignature)
        .u16(0)  // this disk
        .u16(0)  // disk of the central directory
        .u16(count)
        .u16(count)
        .u32(static_cast<std::uint32_t>(size))
        .u32(static_cast<std::uint32_t>(start))
        .u16(0);  // no comment
    write(end.str());
    // Forces buffered bytes out, so that a write error surfaces here and not after the archive has
    // been reported as finished.
    out_.flush();
    if (!out_) {
        throw ArchiveError("archiv nelze zapsat");
    }
    finished_ = true;
}

}  // namespace velorin::zip
