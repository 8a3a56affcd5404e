// What a bridge run leaves for its result panel, and the Outcome its
// operations return.
#pragma once

#include <string>

#include "common/ui/Outcome.h"

namespace velorin {

// From the 0 / -1 results of the sales import's steps, until they return
// Outcome themselves.
inline Outcome fromResultCode(int result) {
    return result < 0 ? Outcome::Failed : Outcome::Done;
}

// What a run leaves for the result panel (`lblVysledekText1`..3).
struct ResultTexts {
    std::string text1;
    std::string text2;
    std::string text3;
};

}  // namespace velorin
