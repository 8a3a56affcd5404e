// Starting a setup program and waiting for its end while the caller's
// windows stay alive: the shared program run (argument vector, no shell,
// polled every 10 ms with the caller's pending events processed between).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace velorin::installer {

// False when the program cannot be started; otherwise true after it ended.
bool RunAndWait(const std::string& program, const std::vector<std::string>& arguments,
                const std::function<void()>& processEvents = {});

}  // namespace velorin::installer
