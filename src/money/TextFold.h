// Case-insensitive comparison of UTF-8 text as the engine does it for field names
// and text keys: ASCII and the Latin letters of Central European text (Czech included).
#pragma once

#include <string>
#include <string_view>

namespace money {

// The upper-case form of one code point: a-z and the lower-case letters of
// Latin-1 and Latin Extended-A (á, č, ď, é, ě, í, ň, ó, ř, š, ť, ú, ů, ý, ž, ...)
// map to their capitals; everything else is returned as it is.
char32_t foldCodePoint(char32_t cp);

// The text with every letter upper-cased by foldCodePoint.
std::string foldCase(std::string_view text);

// Orders two texts by the code points of their upper-cased forms: "abc" ==
// "ABC", "č" == "Č", shorter prefix first. This is not Czech dictionary order:
// "Č" (U+010C) sorts after "Z", since only equality and a stable order matter
// to the engine's keys. Bytes that are not valid UTF-8 sort after every
// character, by byte value.
int compareNoCase(std::string_view a, std::string_view b);

}  // namespace money
