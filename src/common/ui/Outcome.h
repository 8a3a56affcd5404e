// The result of an operation or of one of its steps: done, or failed after the
// user has been told why (through ReportError or the step's own box). Every
// operation and step returns it, and the compiler insists that it is looked at.
// Exceptions stay inside the engine and the parsers; their callers turn them
// into a report and Outcome::Failed.
#pragma once

#include <string>
#include <utility>

namespace velorin {

enum class [[nodiscard]] Outcome{Done, Failed};

inline bool succeeded(Outcome outcome) {
    return outcome == Outcome::Done;
}
inline bool failed(Outcome outcome) {
    return outcome == Outcome::Failed;
}

// An Outcome that carries the words saying why it failed, for the steps that
// do not tell the user themselves: a check whose text the caller shows in its
// own box, or a step whose callers word the report around its reason. The one
// form in which a step hands back an error text; `error` is empty when done.
struct [[nodiscard]] OutcomeText {
    Outcome outcome = Outcome::Done;
    std::string error;

    static OutcomeText done() { return {}; }
    static OutcomeText failure(std::string error) { return {Outcome::Failed, std::move(error)}; }
};

inline bool succeeded(const OutcomeText& result) {
    return succeeded(result.outcome);
}
inline bool failed(const OutcomeText& result) {
    return failed(result.outcome);
}

}  // namespace velorin
