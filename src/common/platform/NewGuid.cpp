#include "common/platform/NewGuid.h"

#include <cstddef>
#include <cstdint>
#include <random>

namespace velorin {

money::Guid NewGuid() {
    // random_device reads the operating system's random source (not a seeded generator).
    static thread_local std::random_device device;
    money::Guid guid;
    for (std::size_t i = 0; i < guid.bytes.size(); i += 4) {
        std::uint32_t word = device();
        for (std::size_t k = 0; k < 4; ++k)
            guid.bytes[i + k] = static_cast<std::uint8_t>(word >> (8 * k));
    }
    guid.bytes[6] = static_cast<std::uint8_t>((guid.bytes[6] & 0x0F) | 0x40);  // version 4
    guid.bytes[8] = static_cast<std::uint8_t>((guid.bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
    return guid;
}

}  // namespace velorin
