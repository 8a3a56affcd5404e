// The result of an operation or of one of its steps: done, or failed after the
// user has been told why (through ReportError or the step's own box). Every
// operation and step returns it, and the compiler insists that it is looked at.
// Exceptions stay inside the engine and the parsers; their callers turn them
// into a report and Outcome::Failed.
#pragma once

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

}  // namespace velorin
