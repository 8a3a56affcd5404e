#include "common/archive/DeflatePieces.h"

#include <libdeflate.h>
#include <zlib.h>

#include <memory>

#include "common/archive/TransferArchive.h"

namespace velorin::zip {

namespace {

// Where the header of the last block of a complete raw deflate stream starts
// and where the stream ends, in bits from its start. zlib's inflate stops at
// every block boundary when asked to (Z_BLOCK) and says how many bits of the
// last byte it took are still unread.
struct LastBlock {
    std::uint64_t headerBit = 0;
    std::uint64_t endBit = 0;
};

LastBlock findLastBlock(const std::string& stream) {
    z_stream z{};
    if (inflateInit2(&z, -MAX_WBITS) != Z_OK) {
        throw ArchiveError("nedostatek paměti pro komprimaci");
    }
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stream.data()));
    z.avail_in = static_cast<uInt>(stream.size());
    const auto bitsRead = [&] {
        return static_cast<std::uint64_t>(stream.size() - z.avail_in) * 8 -
               static_cast<unsigned>(z.data_type & 63);
    };
    LastBlock found;
    std::unique_ptr<Bytef[]> scratch(new Bytef[1 << 16]);
    for (;;) {
        z.next_out = scratch.get();
        z.avail_out = 1 << 16;
        const int result = inflate(&z, Z_BLOCK);
        if (result == Z_STREAM_END) {
            break;
        }
        if (result != Z_OK) {
            inflateEnd(&z);
            throw ArchiveError("komprimace vytvořila poškozená data");
        }
        // 128: at the end of a block. Unless it was the last one (64), the
        // next header starts here; after the last one the stream ends here
        // (inflate then stops once more, with the padding bits dropped).
        if (z.data_type & 128) {
            (z.data_type & 64 ? found.endBit : found.headerBit) = bitsRead();
        }
    }
    inflateEnd(&z);
    if (found.endBit == 0) {
        throw ArchiveError("komprimace vytvořila poškozená data");
    }
    return found;
}

// Turns a complete deflate stream into one that continues: its last block is
// no longer final, and an empty stored block (three header bits, padding to
// the byte, LEN 0, NLEN 0xFFFF) ends it on a byte boundary.
void makeContinuable(std::string& stream) {
    const LastBlock last = findLastBlock(stream);
    stream[last.headerBit / 8] =
        static_cast<char>(stream[last.headerBit / 8] & ~(1u << (last.headerBit % 8)));
    stream.resize((last.endBit + 7) / 8);
    if (last.endBit % 8 != 0) {  // the padding bits of the last byte are zero
        stream.back() = static_cast<char>(stream.back() & ((1u << (last.endBit % 8)) - 1));
    }
    stream.resize((last.endBit + 3 + 7) / 8, '\0');  // BFINAL 0, BTYPE 00, padding
    stream.append("\x00\x00\xff\xff", 4);
}

}  // namespace

PieceDeflater::PieceDeflater() : compressor_(libdeflate_alloc_compressor(kDeflateLevel)) {
    if (compressor_ == nullptr) {
        throw ArchiveError("nedostatek paměti pro komprimaci");
    }
}

PieceDeflater::~PieceDeflater() {
    libdeflate_free_compressor(compressor_);
}

DeflatedPiece PieceDeflater::deflate(std::string_view content, bool last, bool only) {
    DeflatedPiece piece;
    piece.size = content.size();
    piece.crc32 = libdeflate_crc32(0, content.data(), content.size());
    if (only && content.empty()) {
        piece.stored = true;
        return piece;
    }
    // The buffer is left uninitialised: its pages that the compressor never
    // reaches (most of them) are never touched and cost no memory.
    const std::size_t room = libdeflate_deflate_compress_bound(compressor_, content.size());
    const std::unique_ptr<char[]> buffer(new char[room]);
    const std::size_t written = libdeflate_deflate_compress(compressor_, content.data(),
                                                            content.size(), buffer.get(), room);
    if (written == 0) {
        throw ArchiveError("komprimace selhala");
    }
    // A deflate stream that is not shorter than the content is not worth
    // keeping: `zip` stores such a member as it is.
    if (only && written >= content.size()) {
        piece.data.assign(content);
        piece.stored = true;
        return piece;
    }
    piece.data.assign(buffer.get(), written);
    if (!last) {
        makeContinuable(piece.data);
    }
    return piece;
}

std::uint32_t combineCrc32(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize) {
    return static_cast<std::uint32_t>(
        crc32_combine64(first, second, static_cast<z_off64_t>(secondSize)));
}

}  // namespace velorin::zip
