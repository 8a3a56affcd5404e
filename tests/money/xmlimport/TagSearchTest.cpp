// A text searched in stretches at once finds every place of the tag once,
// wherever the stretches meet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "money/xmlimport/TagSearch.h"

namespace money::test {
namespace {

std::vector<std::size_t> oneAfterAnother(const std::string& text, const std::string& tag,
                                         std::size_t from) {
    std::vector<std::size_t> ends;
    for (std::size_t at = text.find(tag, from); at != std::string::npos;
         at = text.find(tag, at + tag.size())) {
        ends.push_back(at + tag.size());
    }
    return ends;
}

TEST(TagSearch, StretchesFindWhatOneSearchFindsWhereverTheyMeet) {
    const std::string tag = "</Prodejka>";
    // Tags at every distance from each other and from the ends, so that the
    // stretches' borders fall before, inside and after tags.
    std::string text = "<SeznamProdejka>";
    for (int gap = 0; gap < 14; ++gap) {
        text += std::string(static_cast<std::size_t>(gap), 'x') + tag;
    }
    text += "</SeznamProdejka></Prodejka";  // a tag cut off at the end is none
    for (std::size_t from = 0; from < 30; ++from) {
        const std::vector<std::size_t> expected = oneAfterAnother(text, tag, from);
        for (std::size_t stretches = 1; stretches <= 9; ++stretches) {
            EXPECT_EQ(findTagEnds(text, tag, from, stretches), expected)
                << "from " << from << ", " << stretches << " stretches";
        }
    }
    EXPECT_TRUE(findTagEnds(text, tag, text.size(), 4).empty());
    EXPECT_TRUE(findTagEnds("", tag, 0, 4).empty());
    EXPECT_EQ(findTagEnds(tag, tag, 0, 4), std::vector<std::size_t>{tag.size()});
}

}  // namespace
}  // namespace money::test
