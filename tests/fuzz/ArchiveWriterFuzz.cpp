// Fuzzes the archive writer with any table file contents: the input is cut
// into up to four members, each compressed in small pieces (so that every
// input crosses joints), packed in memory, and what our reader
// gives back must be the same members with the same bytes, in the same order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "common/archive/TransferArchive.h"
#include "common/archive/ZipWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t count = 1 + data[0] % 4;
    // Pieces from one byte to a few KiB, at most about 16 per member (each
    // piece sets up the compressor's tables anew), all from one compressor as
    // the packing threads use theirs.
    const std::size_t pieceSize = std::max<std::size_t>(1 + (data[0] >> 2) * 64u, size / 16);
    static velorin::zip::PieceDeflater deflater;
    const char* const names[] = {"ImpZas.dat", "ImpSkl.dat", "Prenos.def", "zprava.txt"};
    std::vector<std::string> contents;
    std::ostringstream out;
    velorin::zip::ZipWriter writer(out);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t from = bytes.size() * i / count;
        const std::size_t to = bytes.size() * (i + 1) / count;
        contents.emplace_back(bytes.substr(from, to - from));
        writer.add(velorin::zip::packMember(names[i], contents.back(), {}, pieceSize, deflater));
    }
    writer.finish();

    const auto archive = velorin::TransferArchive::fromMemory(out.str());
    if (archive.members().size() != count) {
        std::abort();
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (archive.members()[i].name != names[i] || archive.read(names[i]) != contents[i]) {
            std::abort();  // what we write must read back
        }
    }
    return 0;
}
