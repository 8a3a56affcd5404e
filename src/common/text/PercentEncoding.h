// Percent-encoding of bytes (RFC 3986): what URLs and MIME parameter values
// (RFC 2231) carry for anything but the unreserved ASCII characters.
#pragma once

#include <string>

namespace velorin {

// Every byte but A-Z, a-z, 0-9 and "-._~" as "%XX" (upper-case hex digits).
std::string percentEncoded(const std::string& text);

}  // namespace velorin
