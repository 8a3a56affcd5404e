// Starting another program with an argument vector (never through a shell):
// either detached, or waiting for its end while the caller's windows keep
// reacting.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velorin {

struct ProgramRunResult {
    bool started = false;   // false: the program could not be started
    bool crashed = false;   // ended by a signal or a crash
    int exitCode = -1;      // valid when started and not crashed
    std::string errorText;  // the system's reason when it could not be started
};

// Runs `program` in `workingFolder` (empty: ours) and waits for its end,
// checking every 10 ms and calling `whileWaiting` in between so the caller's
// windows stay painted; without it the application's pending events are
// processed. Its standard output and error go to ours.
ProgramRunResult runProgramAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder,
                                   const std::function<void()>& whileWaiting = {});

// Starts `program` and returns at once; false when it could not be started.
bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder);

}  // namespace velorin
