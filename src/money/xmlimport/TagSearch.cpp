/*
 * Splits the text from `from` on into stretches and collects the ends of a tag in all of them at
 * once. findTagEnds searches the first stretch on the calling thread and the others through
 * asynchronous calls of endsIn, then joins the results in stretch order, so the positions ascend.
 * The threads share the text and tag as views, whose bytes must stay in place until the call
 * returns.
 */
#include "money/xmlimport/TagSearch.h"

#include <algorithm>
#include <functional>
#include <future>

namespace money {

namespace {

// The ends of the occurrences that begin in [from, to).
std::vector<std::size_t> endsIn(std::string_view text, std::string_view tag, std::size_t from,
                                std::size_t to) {
    std::vector<std::size_t> ends;
    // An empty tag would match at the same place forever, since the loop moves on by the tag's
    // length.
    if (tag.empty() || from >= text.size()) {
        return ends;
    }
    // One that begins just before `to` reaches a tag's length beyond it.
    const std::size_t reach = std::min(text.size(), to + tag.size() - 1);
    // With a tag of 11 characters and `to` at 100 the search stops at 110: a tag beginning at 99
    // still fits, one beginning at 100 is left to the next stretch.
    const std::boyer_moore_horspool_searcher searcher(tag.begin(), tag.end());
    const auto last = text.begin() + static_cast<std::ptrdiff_t>(reach);
    for (auto at = text.begin() + static_cast<std::ptrdiff_t>(from);;) {
        at = std::search(at, last, searcher);
        if (at == last) {
            return ends;
        }
        at += static_cast<std::ptrdiff_t>(tag.size());
        ends.push_back(static_cast<std::size_t>(at - text.begin()));
    }
}

}  // namespace

std::vector<std::size_t> findTagEnds(std::string_view text, std::string_view tag, std::size_t from,
                                     std::size_t stretches) {
    if (from >= text.size()) {
        return {};
    }
    const std::size_t length = text.size() - from;
    stretches = std::clamp<std::size_t>(stretches, 1, std::max<std::size_t>(length, 1));
    const std::size_t step = length / stretches;
    const auto bound = [&](std::size_t k) {
        // The last stretch takes the remainder: 10 characters in 3 stretches give 3, 3 and 4.
        return k == stretches ? text.size() : from + k * step;
    };
    std::vector<std::future<std::vector<std::size_t>>> others;
    for (std::size_t k = 1; k < stretches; ++k) {
        others.push_back(std::async(std::launch::async, endsIn, text, tag, bound(k), bound(k + 1)));
    }
    std::vector<std::size_t> ends = endsIn(text, tag, from, bound(1));
    for (auto& other : others) {
        const std::vector<std::size_t> more = other.get();
        ends.insert(ends.end(), more.begin(), more.end());
    }
    return ends;
}

}  // namespace money
