// The history of runs beside a log: one copy per run named after its start
// and exit status, the newest 60 kept, other files left alone, and a copy
// that cannot be made never an error.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>

#include "common/text/DateNumbers.h"
#include "common/ui/RunHistory.h"
#include "support/TempFolder.h"

namespace velorin {
namespace {

namespace fs = std::filesystem;

double at(int year, int month, int day, int hour, int minute, int second) {
    return DateNumbers::combine(*DateNumbers::fromDate(year, month, day),
                                *DateNumbers::fromTime(hour, minute, second));
}

std::set<std::string> namesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

class RunHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override { testing::writeBytes(log, "Protokol\r\n"); }

    testing::TempFolder temp;
    fs::path log = temp / "VlrPLog.txt";
    fs::path history = temp / "Logy";
};

TEST_F(RunHistoryTest, TheCopyIsNamedAfterTheStartAndTheStatus) {
    EXPECT_EQ(RunLogName(at(2027, 1, 3, 6, 30, 0), 0, "VlrPLog.txt"),
              "2027-01-03_06-30-00_0_VlrPLog.txt");
    EXPECT_EQ(RunLogName(at(2026, 12, 31, 23, 59, 59), 3, "VlrCLog.txt"),
              "2026-12-31_23-59-59_3_VlrCLog.txt");

    const fs::path copy = KeepRunLog(log, at(2027, 1, 3, 6, 30, 0), 1);
    EXPECT_EQ(copy, history / "2027-01-03_06-30-00_1_VlrPLog.txt");
    EXPECT_EQ(testing::readBytes(copy), "Protokol\r\n");
    // The log itself stays where it is, as it was.
    EXPECT_EQ(testing::readBytes(log), "Protokol\r\n");
}

TEST_F(RunHistoryTest, RunsOfTheSameSecondKeepACopyEach) {
    const double start = at(2027, 1, 3, 6, 30, 0);
    for (int run = 0; run < 3; ++run) {
        testing::writeBytes(log, "běh " + std::to_string(run));
        EXPECT_FALSE(KeepRunLog(log, start, 0).empty());
    }
    EXPECT_EQ(namesIn(history), (std::set<std::string>{"2027-01-03_06-30-00_0_VlrPLog.txt",
                                                       "2027-01-03_06-30-00_0_VlrPLog (2).txt",
                                                       "2027-01-03_06-30-00_0_VlrPLog (3).txt"}));
    EXPECT_EQ(testing::readBytes(history / "2027-01-03_06-30-00_0_VlrPLog (3).txt"), "běh 2");
}

// 61 runs leave the newest 60: the oldest by its start goes, also when it
// sorts after others by status or was numbered within its second.
TEST_F(RunHistoryTest, TheNewestSixtyCopiesOfTheLogAreKept) {
    fs::create_directories(history);
    // What is not a copy of this log stays, however old it looks.
    const std::set<std::string> others = {"2000-01-01_00-00-00_0_VlrCLog.txt", "poznamky.txt",
                                          "2000-01-01_00-00-00_#IReport.xml",
                                          "2000-01-01_00-00-00_x_VlrPLog.txt"};
    for (const std::string& name : others) {
        testing::writeBytes(history / name, "");
    }
    // Two runs in the first second (the second one numbered), then one a minute.
    EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 1, 0, 0, 0), 3).empty());
    EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 1, 0, 0, 0), 3).empty());
    for (int minute = 1; minute < 59; ++minute) {
        EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 1, 0, minute, 0), minute % 4).empty());
    }
    EXPECT_EQ(namesIn(history).size(), 60 + others.size());

    // The 61st run removes the first one; the 62nd the numbered twin.
    EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 1, 1, 0, 0), 0).empty());
    std::set<std::string> names = namesIn(history);
    EXPECT_EQ(names.size(), 60 + others.size());
    EXPECT_FALSE(names.count("2027-01-01_00-00-00_3_VlrPLog.txt"));
    EXPECT_TRUE(names.count("2027-01-01_00-00-00_3_VlrPLog (2).txt"));
    EXPECT_TRUE(names.count("2027-01-01_01-00-00_0_VlrPLog.txt"));

    EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 1, 1, 1, 0), 1).empty());
    names = namesIn(history);
    EXPECT_EQ(names.size(), 60 + others.size());
    EXPECT_FALSE(names.count("2027-01-01_00-00-00_3_VlrPLog (2).txt"));
    EXPECT_TRUE(names.count("2027-01-01_00-01-00_1_VlrPLog.txt"));
    for (const std::string& name : others) {
        EXPECT_TRUE(names.count(name)) << name;
    }
}

TEST_F(RunHistoryTest, ACopyThatCannotBeMadeIsNoError) {
    // No log (a start that failed before naming it): nothing to keep.
    EXPECT_TRUE(KeepRunLog(temp / "chybi.txt", at(2027, 1, 3, 6, 30, 0), 2).empty());
    EXPECT_TRUE(KeepRunLog(fs::path(), at(2027, 1, 3, 6, 30, 0), 2).empty());
    // "Logy" is a file, so no folder can be made there.
    testing::writeBytes(history, "");
    EXPECT_TRUE(KeepRunLog(log, at(2027, 1, 3, 6, 30, 0), 0).empty());
    EXPECT_TRUE(KeepRunFile(log, at(2027, 1, 3, 6, 30, 0), log).empty());
    EXPECT_EQ(testing::readBytes(log), "Protokol\r\n");
}

TEST_F(RunHistoryTest, AnotherFileOfTheRunIsKeptBesideTheLogsUnderItsStart) {
    const fs::path report = temp / "Temp" / "#IReport.xml";
    fs::create_directories(report.parent_path());
    testing::writeBytes(report, "<report/>");
    const fs::path copy = KeepRunFile(log, at(2027, 1, 3, 7, 0, 0), report);
    EXPECT_EQ(copy, history / "2027-01-03_07-00-00_#IReport.xml");
    EXPECT_EQ(testing::readBytes(copy), "<report/>");
    // Its copies are counted apart from the log's.
    for (int minute = 1; minute <= 3; ++minute) {
        EXPECT_FALSE(KeepRunFile(log, at(2027, 1, 3, 7, minute, 0), report, 2).empty());
    }
    EXPECT_FALSE(KeepRunLog(log, at(2027, 1, 3, 6, 0, 0), 0, 2).empty());
    EXPECT_EQ(namesIn(history), (std::set<std::string>{"2027-01-03_07-02-00_#IReport.xml",
                                                       "2027-01-03_07-03-00_#IReport.xml",
                                                       "2027-01-03_06-00-00_0_VlrPLog.txt"}));
}

}  // namespace
}  // namespace velorin
