/*
 * Cuts the text at each ";" and keeps empty items, so "a;;b" gives "a" and "", with "b" added only
 * when lastWithoutSeparator is set.
 */
#include "common/text/SeriesList.h"

namespace velorin {

std::vector<std::string> SplitSeriesList(const std::string& list, bool lastWithoutSeparator) {
    std::vector<std::string> items;
    std::size_t start = 0;
    while (start < list.size()) {
        const std::size_t end = list.find(';', start);
        if (end == std::string::npos) {
            if (lastWithoutSeparator) {
                items.push_back(list.substr(start));
            }
            break;
        }
        items.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return items;
}

}  // namespace velorin
