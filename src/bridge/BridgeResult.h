// What a bridge run leaves for its result panel, and the Outcome its
// operations return.
#pragma once

#include <string>

#include "common/ui/Outcome.h"

namespace velorin {

// What a run leaves for the result panel (`lblVysledekText1`..3).
struct ResultTexts {
    std::string text1;
    std::string text2;
    std::string text3;
};

}  // namespace velorin
