// What the export benchmarks share: each phase runs as a child process so
// that its wall time, CPU time and peak memory are its own, and the limit's
// scan reads every row and column of Money tables through the sqlite3 C API.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velorin::bench {

struct ChildResult {
    double seconds = 0;
    long peakKiB = 0;
    double cpuSeconds = 0;  // user + system, all threads: steadier than wall time on a busy machine
    // The most anonymous memory (heap, stacks: RssAnon) seen while sampling
    // every few milliseconds. peakKiB also counts the pages of mapped files
    // (the program and its libraries), which the kernel may drop at any time.
    long peakAnonKiB = 0;
};

// Runs a program (found on PATH) with an argument vector; exits the
// benchmark when it cannot start or fails.
ChildResult runChild(const std::vector<std::string>& args);

// Reads every cell of each "<folder>/<NAME>.DAT"; the number of non-empty
// cells (so the reads cannot be left out). -1 when a table cannot be read.
long long scanTables(const std::vector<std::filesystem::path>& tables);

}  // namespace velorin::bench
