// Deflate for whole buffers (libdeflate) made to serve members of any size:
// the content is cut into pieces that are compressed on their own (on several
// threads, with little memory each) and joined into one deflate stream. Every
// piece but the last has the final mark of its last block cleared and ends
// with an empty stored block, so that the next piece starts on a byte
// boundary; readers see one ordinary deflate stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct libdeflate_compressor;

namespace velorin::zip {

// The level handed to libdeflate: the level that `zip -9` means.
inline constexpr int kDeflateLevel = 9;
// Content is compressed in pieces of this size. Large enough that the lost
// 32 KiB of history at each joint costs nothing measurable, small enough that
// two threads hold little memory.
inline constexpr std::size_t kPieceSize = std::size_t{4} << 20;

// One piece of a member's content, compressed.
struct DeflatedPiece {
    std::string data;
    std::uint32_t crc32 = 0;
    std::uint64_t size = 0;
    bool stored = false;  // a member's only piece that deflate would not shrink
};

// Compresses pieces; one per thread. Throws ArchiveError when memory for the
// compressor cannot be had.
class PieceDeflater {
  public:
    PieceDeflater();
    ~PieceDeflater();
    PieceDeflater(const PieceDeflater&) = delete;
    PieceDeflater& operator=(const PieceDeflater&) = delete;

    // `last`: the member's last piece (its deflate stream ends the member's);
    // `only`: its only piece, which is kept as it is (stored) when deflate
    // does not shrink it.
    DeflatedPiece deflate(std::string_view content, bool last, bool only);

  private:
    libdeflate_compressor* compressor_;
};

// The CRC-32 of two pieces in a row, from theirs and the second one's size.
std::uint32_t combineCrc32(std::uint32_t first, std::uint32_t second, std::uint64_t secondSize);

}  // namespace velorin::zip
