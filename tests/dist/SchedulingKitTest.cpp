// The scheduling kit that `cmake --install` puts beside the programs: the
// systemd units and timers of the four daily jobs pass systemd's verifier in
// a root where the launchers lie where the units name them, every job reads
// its password from a file and counts "nothing to do" as success, and the
// crontab's jobs are the same four.
#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace {

namespace fs = std::filesystem;
using velorin::testing::readBytes;
using velorin::testing::runProgram;
using velorin::testing::TempFolder;
using velorin::testing::ToolRun;

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// "Key=value" lines of a unit file, by key (the last one counts).
std::map<std::string, std::string> unitKeys(const fs::path& unit) {
    std::map<std::string, std::string> keys;
    for (const std::string& line : linesOf(readBytes(unit))) {
        const std::size_t equals = line.find('=');
        if (!line.empty() && line[0] != '#' && line[0] != '[' && equals != std::string::npos) {
            keys[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return keys;
}

class SchedulingKitTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        kit = new TempFolder("velorin-kit-");
        const ToolRun install =
            runProgram(VELORIN_CMAKE_COMMAND,
                       {"--install", VELORIN_BUILD_ROOT, "--prefix", kit->path().string()});
        installOutput = new std::string(install.finished && install.exitCode == 0
                                            ? ""
                                            : "cmake --install failed: " + install.output);
    }
    static void TearDownTestSuite() {
        delete kit;
        delete installOutput;
    }
    void SetUp() override { ASSERT_EQ(*installOutput, ""); }

    static fs::path units() { return kit->path() / "planovani" / "systemd"; }

    // A root for the verifier: the units in its /etc/systemd/system, the
    // kit's launchers where the units start them, the system's targets.
    fs::path makeRoot() {
        const fs::path unitFolder = root / "etc" / "systemd" / "system";
        fs::create_directories(unitFolder);
        for (const auto& entry : fs::directory_iterator(units())) {
            fs::copy_file(entry.path(), unitFolder / entry.path().filename());
        }
        fs::create_directories(root / "srv" / "money");
        for (const char* program : {"vlrcrun", "vlrprun"}) {
            fs::copy_file(kit->path() / program, root / "srv" / "money" / program);
        }
        const fs::path system = root / "usr" / "lib" / "systemd" / "system";
        fs::create_directories(system);
        for (const auto& entry : fs::directory_iterator("/usr/lib/systemd/system")) {
            const fs::path name = entry.path().filename();
            if ((name.extension() == ".target" || name.extension() == ".slice") &&
                !entry.is_symlink() && entry.is_regular_file()) {
                fs::copy_file(entry.path(), system / name);
            }
        }
        return unitFolder;
    }

    // systemd-analyze verify on `unit` (an instance name for a template):
    // its exit status and everything it said.
    ToolRun verify(const fs::path& unitFolder, const std::string& unit) {
        return runProgram("systemd-analyze", {"verify", "--root=" + root.path().string(),
                                              (unitFolder / unit).string()});
    }

    static TempFolder* kit;
    static std::string* installOutput;
    TempFolder root{"velorin-systemd-root-"};
};

TempFolder* SchedulingKitTest::kit = nullptr;
std::string* SchedulingKitTest::installOutput = nullptr;

const std::vector<std::string> kUnits = {
    "velorin-centrala-export@1.service", "velorin-centrala-export@1.timer",
    "velorin-centrala-import@1.service", "velorin-centrala-import@1.timer",
    "velorin-prodejna-import.service",   "velorin-prodejna-import.timer",
    "velorin-prodejna-export.service",   "velorin-prodejna-export.timer"};

TEST_F(SchedulingKitTest, TheUnitsPassSystemdsVerifier) {
    const fs::path unitFolder = makeRoot();
    for (const std::string& unit : kUnits) {
        SCOPED_TRACE(unit);
        const ToolRun r = verify(unitFolder, unit);
        ASSERT_TRUE(r.finished);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        EXPECT_EQ(r.output, "");
    }
    // The verifier in this root does see a fault: a misspelt key, a
    // launcher that is not where the unit starts it.
    std::ofstream(unitFolder / "velorin-chyba.timer")
        << "[Unit]\nDescription=x\n\n[Timer]\nOnCalendar=*-*-* 22:00:00\nPersistant=true\n"
           "\n[Install]\nWantedBy=timers.target\n";
    std::ofstream(unitFolder / "velorin-chyba.service")
        << "[Service]\nType=oneshot\nExecStart=/srv/money/vlrxrun /AGENDA CEN\n";
    EXPECT_NE(verify(unitFolder, "velorin-chyba.timer").output.find("Persistant"),
              std::string::npos);
    EXPECT_NE(verify(unitFolder, "velorin-chyba.service").exitCode, 0);
}

TEST_F(SchedulingKitTest, EveryJobReadsItsPasswordFromAFileAndTakesAQuietDayAsSuccess) {
    std::set<std::string> services;
    std::set<std::string> timers;
    for (const auto& entry : fs::directory_iterator(units())) {
        const std::string name = entry.path().filename().string();
        (entry.path().extension() == ".timer" ? timers : services)
            .insert(entry.path().stem().string());
        if (entry.path().extension() != ".service") {
            continue;
        }
        SCOPED_TRACE(name);
        const std::map<std::string, std::string> keys = unitKeys(entry.path());
        ASSERT_TRUE(keys.count("ExecStart"));
        const std::string command = keys.at("ExecStart");
        EXPECT_TRUE(command.rfind("/srv/money/vlrcrun ", 0) == 0 ||
                    command.rfind("/srv/money/vlrprun ", 0) == 0)
            << command;
        EXPECT_NE(command.find(" /HESLOSOUBOR /etc/velorin/"), std::string::npos) << command;
        EXPECT_EQ(command.find(" /HESLO "), std::string::npos) << command;
        EXPECT_EQ(keys.count("SuccessExitStatus") ? keys.at("SuccessExitStatus") : "", "3");
        EXPECT_EQ(keys.count("Type") ? keys.at("Type") : "", "oneshot");
        EXPECT_TRUE(keys.count("User"));
    }
    // Four jobs, each with its timer.
    EXPECT_EQ(services.size(), 4u);
    EXPECT_EQ(services, timers);
}

TEST_F(SchedulingKitTest, TheCrontabRunsTheSameFourJobs) {
    const fs::path crontab = kit->path() / "planovani" / "cron" / "velorin.crontab";
    ASSERT_TRUE(fs::exists(crontab));
    // Minute, hour, day, month, weekday, then a launcher of the Money folder.
    const std::regex job(R"(^\S+\s+\S+\s+\S+\s+\S+\s+\S+\s+(/srv/money/vlr[cp]run) (.*)$)");
    std::vector<std::string> commands;
    for (const std::string& line : linesOf(readBytes(crontab))) {
        if (line.empty() || line[0] == '#' || line.find('=') < line.find(' ')) {
            continue;
        }
        std::smatch match;
        ASSERT_TRUE(std::regex_match(line, match, job)) << line;
        const std::string arguments = match[2];
        EXPECT_NE(arguments.find("/HESLOSOUBOR /etc/velorin/"), std::string::npos) << line;
        // cron ends the command at an unescaped "%", the shell a word at "#".
        EXPECT_EQ(std::regex_search(arguments, std::regex(R"((^|[^\\])%)")), false) << line;
        EXPECT_EQ(arguments.find(" #A#"), std::string::npos) << line;
        commands.push_back(match[1].str() + " " + arguments);
    }
    ASSERT_EQ(commands.size(), 4u);

    // The same command lines as the units (with '#A#' unquoted, shop 1).
    std::set<std::string> fromUnits;
    for (const auto& entry : fs::directory_iterator(units())) {
        if (entry.path().extension() == ".service") {
            std::string command = unitKeys(entry.path()).at("ExecStart");
            command = std::regex_replace(command, std::regex("%i"), "1");
            fromUnits.insert(command);
        }
    }
    std::set<std::string> fromCrontab;
    for (std::string command : commands) {
        fromCrontab.insert(std::regex_replace(command, std::regex("'#A#'"), "#A#"));
    }
    EXPECT_EQ(fromCrontab, fromUnits);
}

}  // namespace
