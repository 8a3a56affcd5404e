/*
 * Runs the probe as a separate process, since the call under test restarts the program that makes
 * it, and compares the probe's whole output with what each case expects. A case goes through
 * probeOutput, which prepares the environment, starts the probe and returns its text.
 * VELORIN_LARGE_PAGE_HEAP marks a program that has already restarted, and this mark is what keeps
 * it from restarting again and again.
 */
#include "common/platform/LargePageHeap.h"

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <string>

#include "support/ToolRun.h"

namespace {

using velorin::testing::runTool;
using velorin::testing::ToolRunOptions;

struct Case {
    const char* name;
    const char* tunables;  // nullptr: not set
    bool restartedBefore;  // VELORIN_LARGE_PAGE_HEAP already set
    const char* expected;  // what the program runs with
};

std::string probeOutput(const Case& c) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Values inherited from the machine that runs the tests would change the outcome, so both
    // variables are cleared before the case sets its own.
    environment.remove("GLIBC_TUNABLES");
    environment.remove("VELORIN_LARGE_PAGE_HEAP");
    if (c.tunables != nullptr) {
        environment.insert("GLIBC_TUNABLES", c.tunables);
    }
    if (c.restartedBefore) {
        environment.insert("VELORIN_LARGE_PAGE_HEAP", "1");
    }
    ToolRunOptions options;
    options.environment = environment;
    options.mergeChannels = false;
    // A blank, an empty argument and non-ASCII letters are what a command line joined into one
    // string and split again would damage.
    const auto run = runTool(VELORIN_BIN_DIR "/large_page_heap_probe",
                             {"/pHeslo s mezerou", "", "ěščř"}, options);
    EXPECT_EQ(run.exitCode, 0) << c.name;
    return run.output;
}

TEST(LargePageHeap, TheProgramRestartsOnceWithTheRequestAndItsArgumentsUnchanged) {
    const Case cases[] = {
        {"nothing set", nullptr, false, "glibc.malloc.hugetlb=1"},
        {"other tunables kept", "glibc.malloc.arena_max=2", false,
         "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        {"already requested", "glibc.malloc.hugetlb=1", false, "glibc.malloc.hugetlb=1"},
        {"restarted before, request dropped", nullptr, true, "(none)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(probeOutput(c), std::string("GLIBC_TUNABLES=") + c.expected +
                                      "\n[/pHeslo s mezerou]\n[]\n[ěščř]\n")
            << c.name;
    }
}

}  // namespace
