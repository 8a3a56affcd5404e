// The result of a bridge operation: done, or failed after the user has been
// told why (through ReportError or the operation's own box). The operations
// interfaces the wizards call return it, and the compiler insists that it is
// looked at. The steps below them keep the 0 / -1 of the perform step.
#pragma once

#include <string>

namespace velorin {

enum class [[nodiscard]] Outcome{Done, Failed};

inline bool succeeded(Outcome outcome) {
    return outcome == Outcome::Done;
}
inline bool failed(Outcome outcome) {
    return outcome == Outcome::Failed;
}

// The result panel's number: 0 for a finished run, -1 for a failed one.
inline int resultCode(Outcome outcome) {
    return succeeded(outcome) ? 0 : -1;
}

// From the older 0 / -1 results of the steps below the operations layer.
inline Outcome fromResultCode(int result) {
    return result < 0 ? Outcome::Failed : Outcome::Done;
}
inline Outcome fromBool(bool ok) {
    return ok ? Outcome::Done : Outcome::Failed;
}

// What a run leaves for the result panel (`lblVysledekText1`..3).
struct ResultTexts {
    std::string text1;
    std::string text2;
    std::string text3;
};

}  // namespace velorin
