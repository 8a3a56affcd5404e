// windows-1250 <-> UTF-8. Text is UTF-8 inside the programs; every file they
// write or read holds windows-1250 bytes. These two functions are the only
// place where the conversion happens (the first also appending, for a
// writer that builds a large file piece by piece, the second also into a
// caller's buffer).
#pragma once

#include <string>
#include <string_view>

namespace velorin {

// UTF-8 to windows-1250. A character without a windows-1250 form, and any
// byte that is not valid UTF-8, becomes "?".
std::string toWin1250(std::string_view utf8);
void appendWin1250(std::string& out, std::string_view utf8);

// windows-1250 to UTF-8. The five byte values that windows-1250 leaves
// undefined become "?".
std::string fromWin1250(std::string_view bytes);
// The same into memory of the caller's (a reader that keeps a large document
// in memory of its own): `out` has room for utf8LengthOfWin1250(bytes) bytes;
// returns the end of what was written.
std::size_t utf8LengthOfWin1250(std::string_view bytes);
char* fromWin1250(std::string_view bytes, char* out);

}  // namespace velorin
