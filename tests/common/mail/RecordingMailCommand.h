// A stand-in mail program for tests: a small script that writes each of its
// arguments on a line of a file, so a test sees exactly the argument vector
// the hand-over passed.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace velorin::test {

class RecordingMailCommand {
  public:
    explicit RecordingMailCommand(const std::filesystem::path& folder)
        : script_(folder / "record-mail"), record_(folder / "mail-argv.txt") {
        std::ofstream out(script_, std::ios::trunc);
        out << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << record_.string()
            << ".part\"\nmv \"" << record_.string() << ".part\" \"" << record_.string() << "\"\n";
        out.close();
        std::filesystem::permissions(script_, std::filesystem::perms::owner_all);
    }

    std::string command() const { return script_.string(); }

    // The recorded arguments; waits up to ten seconds for the detached
    // program to finish. Empty when it never ran.
    std::vector<std::string> arguments() const {
        for (int i = 0; i < 200 && !std::filesystem::exists(record_); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        std::vector<std::string> lines;
        std::ifstream in(record_);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    bool ran() const { return std::filesystem::exists(record_); }

  private:
    std::filesystem::path script_;
    std::filesystem::path record_;
};

}  // namespace velorin::test
