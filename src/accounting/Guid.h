// 128-bit GUIDs and their 38-character braced text form (new ones come from
// velorin::NewGuid, common/platform/NewGuid.h).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace money {

struct Guid {
    std::array<std::uint8_t, 16> bytes{};

    static Guid null() { return Guid{}; }
    // Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" in any letter case; the
    // braces may be left out. Anything else gives nullopt.
    static std::optional<Guid> parse(std::string_view text);

    bool isNull() const { return *this == Guid{}; }
    // Braced upper-case text, 38 characters.
    std::string toString() const;

    bool operator==(const Guid&) const = default;
};

inline constexpr std::string_view kNullGuidText = "{00000000-0000-0000-0000-000000000000}";

}  // namespace money
