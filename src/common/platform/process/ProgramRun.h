// Starting another program with an argument vector (never through a shell):
// either detached, or waiting for its end while the caller's windows keep
// reacting.
#pragma once

#include <string>
#include <vector>

namespace velorin {

struct ProgramRunResult {
    bool started = false;  // false: the program could not be started
    bool crashed = false;  // ended by a signal or a crash
    int exitCode = -1;     // valid when started and not crashed
};

// Runs `program` in `workingFolder` and waits for its end, turning the event
// loop meanwhile. Its standard output and error go to ours.
ProgramRunResult runProgramAndWait(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& workingFolder);

// Starts `program` and returns at once; false when it could not be started.
bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::string& workingFolder);

}  // namespace velorin
