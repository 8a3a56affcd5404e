// Fuzzes the archive reader: any bytes either open or fail with ArchiveError,
// and every member of an archive that opens reads or fails the same way.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/archive/TransferArchive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const auto archive = velorin::TransferArchive::fromMemory(
            std::string(reinterpret_cast<const char*>(data), size));
        (void)archive.unsafeMembers();
        for (const auto& member : archive.members()) {
            try {
                (void)archive.read(member.name, 1u << 20);
            } catch (const velorin::ArchiveError&) {
            }
        }
    } catch (const velorin::ArchiveError&) {
    }
    return 0;
}
