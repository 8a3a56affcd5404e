// Finds every place of a tag in a large text, the text cut into stretches
// that are searched at once, each on a thread of its own.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace money {

// Where each occurrence of `tag` that begins at `from` or later ends (the
// position after it), in order. The text from `from` on is cut into
// `stretches` stretches (at least one), each searched on a thread of its own
// for the occurrences that begin in it. The tag must not overlap itself (no
// beginning of it is also its end, as with an end tag): then no occurrence is
// found twice or missed where two stretches meet.
std::vector<std::size_t> findTagEnds(std::string_view text, std::string_view tag, std::size_t from,
                                     std::size_t stretches);

}  // namespace money
