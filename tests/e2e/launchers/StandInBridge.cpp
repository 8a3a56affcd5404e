// A stand-in for a bridge in the launcher tests: records how it was started
// (its arguments, the parameter file's "PARAM" line and the file's permission
// bits) in "bridge-run.txt" beside itself, deletes the parameter file as the
// bridges do, and ends with the status named by VELORIN_STANDIN_EXIT
// ("crash" ends it by a signal).
#include <sys/stat.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path folder = self.parent_path();
    std::ofstream out(folder / "bridge-run.txt", std::ios::binary);
    out << "program=" << self.filename().string() << "\n";
    out << "cwd=" << fs::current_path().string() << "\n";
    std::string parameterFile;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        out << "arg=" << argument << "\n";
        const std::string marker = "?/AUTOEXPIMP=";
        if (argument.rfind(marker, 0) == 0) {
            parameterFile = argument.substr(marker.size(), argument.size() - 2 * marker.size() + 1);
        }
    }
    if (!parameterFile.empty()) {
        // The shop's file lies in "VLN_PROD", the central's in the bridge's own folder.
        fs::path file = fs::current_path() / parameterFile;
        struct stat info {};
        if (::stat(file.c_str(), &info) == 0) {
            out << "mode=" << std::oct << (info.st_mode & 0777) << std::dec << "\n";
        }
        std::ifstream in(file, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        out << "file=" << text << "\n";
        fs::remove(file);
    }
    out.close();
    const char* exit = std::getenv("VELORIN_STANDIN_EXIT");
    if (exit != nullptr && std::string(exit) == "crash") {
        std::raise(SIGKILL);
    }
    return exit != nullptr ? std::atoi(exit) : 0;
}
