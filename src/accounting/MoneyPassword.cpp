// Password scramble of the user table.
#include "accounting/MoneyPassword.h"

#include "common/text/Codec.h"

namespace money {

std::string ScrambleMoneyPasswordBytes(std::string_view win1250Bytes) {
    std::string out(win1250Bytes);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const auto key = static_cast<std::uint8_t>(kPasswordScrambleBase + i);
        out[i] = static_cast<char>(static_cast<std::uint8_t>(out[i]) ^ key);
    }
    return out;
}

std::string ScrambleMoneyPassword(std::string_view utf8Password) {
    return velorin::fromWin1250(ScrambleMoneyPasswordBytes(velorin::toWin1250(utf8Password)));
}

}  // namespace money
