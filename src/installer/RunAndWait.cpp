/*
 * Passes the call on to the shared program run and keeps only its started flag, so the exit code
 * is dropped.
 */
#include "installer/RunAndWait.h"

#include "common/platform/process/ProgramRun.h"

namespace velorin::installer {

bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void()>& processEvents) {
    return runProgramAndWait(program, arguments, {}, processEvents).started;
}

}  // namespace velorin::installer
