// Upload and download of a 50 MB file over loopback: the FTP module (connect,
// list, transfer, as modes 4 and 5 run it) beside the curl program doing the
// same transfer against the same pyftpdlib server.
#include <benchmark/benchmark.h>

#include <QProcess>
#include <fstream>

#include "common/ftp/FtpModule.h"
#include "common/ini/IniFile.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/TestServers.h"

namespace velorin {
namespace {

// 50 * 1,048,576 = 52,428,800 bytes. Both the served down.bin and the local source.bin have this
// size, so setBytes can use one figure for both directions.
constexpr std::size_t kFileSize = std::size_t{50} << 20;

struct Setup {
    test::FtpTestServer server;
    testing::TempFolder folder;
    test::ScriptedUserInterface ui;
    // Members are initialised in declaration order. The reporter takes its log path from folder
    // and keeps company with ui, so both must stay declared above it.
    Reporter reporter{folder.path() / "log.txt", ui};
    std::filesystem::path settings = folder.path() / "VlrCSet.ini";
    std::filesystem::path source = folder.path() / "source.bin";
    std::filesystem::path target = folder.path() / "target.bin";

    Setup() {
        server.putFile("down.bin", kFileSize);
        std::ofstream(source, std::ios::binary) << std::string(kFileSize, 'x');
        FtpSettings s;
        s.server = "127.0.0.1";
        s.port = server.port();
        s.user = server.user();
        s.password = server.password();
        IniFile ini(settings);
        // runModule passes this file to each module, which is how the port and login of the
        // running server reach it.
        static_cast<void>(saveFtpSettings(ini, s, nullptr));
    }

    // The login goes into the URL as it stands, without escaping, and name becomes the path after
    // the port.
    std::string url(const std::string& name) const {
        return "ftp://" + server.user() + ":" + server.password() +
               "@127.0.0.1:" + std::to_string(server.port()) + "/" + name;
    }
};

}  // namespace

// The instance is built by the first call, which main makes before it runs the benchmarks. Later
// calls return the same server and files.
Setup& setup() {
    static Setup instance;
    return instance;
}

namespace {

// A new module is made for each call, so every iteration pays for connecting and listing as well
// as for the transfer. Mode 4 reads source.bin; the other mode used here, 5, writes target.bin.
bool runModule(int mode, const std::string& remote) {
    Setup& s = setup();
    FtpModule module(s.reporter, nullptr);
    module.setMode(mode);
    module.setSettingsFile(s.settings);
    module.setLocalPath(mode == 4 ? s.source : s.target);
    module.setRemoteName(remote);
    return module.start() == FtpModule::Step::Ok;
}

// Gives the transfer up to 120,000 ms. A program that can't be started, a timeout and a non-zero
// exit code all return false. "-s -S" hides the progress meter but keeps error messages.
bool runCurl(const QStringList& args) {
    QProcess curl;
    curl.start("curl", QStringList{"-s", "-S"} + args);
    return curl.waitForFinished(120000) && curl.exitCode() == 0;
}

// Five iterations give 5 * 52,428,800 = 262,144,000 bytes, from which the library derives the
// throughput.
void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(kFileSize));
}

void BM_ModuleUpload(benchmark::State& state) {
    for (auto _ : state) {
        if (!runModule(4, "up.bin")) {
            state.SkipWithError("upload failed");
        }
    }
    setBytes(state);
}

void BM_CurlUpload(benchmark::State& state) {
    // The arguments are built before the loop, so the string conversions are not timed. The remote
    // name differs from the module's up.bin, so neither upload replaces the other's file.
    const QStringList args{"-T", QString::fromStdString(setup().source.string()),
                           QString::fromStdString(setup().url("up-curl.bin"))};
    for (auto _ : state) {
        if (!runCurl(args)) {
            state.SkipWithError("curl upload failed");
        }
    }
    setBytes(state);
}

void BM_ModuleDownload(benchmark::State& state) {
    for (auto _ : state) {
        if (!runModule(5, "down.bin")) {
            state.SkipWithError("download failed");
        }
    }
    setBytes(state);
}

void BM_CurlDownload(benchmark::State& state) {
    const QStringList args{"-o", QString::fromStdString(setup().target.string()),
                           QString::fromStdString(setup().url("down.bin"))};
    for (auto _ : state) {
        if (!runCurl(args)) {
            state.SkipWithError("curl download failed");
        }
    }
    setBytes(state);
}

// Real time is needed for a fair comparison: curl works in a child process, whose CPU time would
// not show up in this process's own figure.
BENCHMARK(BM_ModuleUpload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlUpload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ModuleDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_CurlDownload)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace
}  // namespace velorin

// The server and the 50 MB files are made before any timing starts.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (!velorin::setup().server.running()) {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
