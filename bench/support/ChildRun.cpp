/*
 * Starts a program, polls it until it ends and returns its wall time, CPU time and memory peaks; a
 * separate routine reads tables through SQLite and counts the cells that hold something. The two
 * share no state. A failed child ends the calling process, so a returned result always belongs to
 * a run that exited with 0.
 */
#include "ChildRun.h"

#include <spawn.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

extern char** environ;

namespace velorin::bench {

ChildResult runChild(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which must hold at least the program name;
    // posix_spawnp takes non-const pointers, hence the cast.
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::cerr << "cannot start " << args[0] << "\n";
        std::exit(1);
    }
    int status = 0;
    rusage usage{};
    long peakAnon = 0;
    const std::string statusFile = "/proc/" + std::to_string(pid) + "/status";
    // WNOHANG makes wait4 return 0 while the child runs, leaving time to sample its memory. A
    // child that ends before the first sample reports 0, and the wall time can include one last
    // sleep of 5 ms.
    while (wait4(pid, &status, WNOHANG, &usage) == 0) {
        std::ifstream in(statusFile);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("RssAnon:", 0) == 0) {
                peakAnon = std::max(peakAnon, std::atol(line.c_str() + 8));
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::cerr << args[0] << " " << (args.size() > 1 ? args[1] : "") << " failed\n";
        std::exit(1);
    }
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss,
            seconds(usage.ru_utime) + seconds(usage.ru_stime), peakAnon};
}

long long scanTables(const std::vector<std::filesystem::path>& tables) {
    long long cells = 0;
    for (const auto& table : tables) {
        sqlite3* db = nullptr;
        const std::string file = table.string() + ".DAT";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            return -1;
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT * FROM records", -1, &st, nullptr) != SQLITE_OK)
            return -1;
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                switch (sqlite3_column_type(st, c)) {
                    case SQLITE_INTEGER:
                        // Zero counts as empty here, as do NULL and zero-length text or blobs
                        // under default, so a row of 0, 2.5 and "" adds 1.
                        cells += sqlite3_column_int64(st, c) != 0;
                        break;
                    case SQLITE_FLOAT:
                        cells += sqlite3_column_double(st, c) != 0;
                        break;
                    default:
                        cells += sqlite3_column_bytes(st, c) > 0;
                        break;
                }
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(db);
    }
    return cells;
}

}  // namespace velorin::bench
