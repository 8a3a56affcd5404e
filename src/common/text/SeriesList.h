// The ";"-separated lists of the shop card and the transfer descriptor
// (number series, store and group filters).
#pragma once

#include <string>
#include <vector>

namespace velorin {

// The items of a ";"-terminated list; a last item without ";" counts when
// `lastWithoutSeparator` is set. An empty text is an empty list.
std::vector<std::string> SplitSeriesList(const std::string& list, bool lastWithoutSeparator);

}  // namespace velorin
