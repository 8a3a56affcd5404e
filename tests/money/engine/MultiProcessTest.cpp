// Several processes on one table file: posted records survive a killed writer,
// and two writers on the same table both succeed.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "accounting/TBFTable.h"
#include "money/TableCreation.h"
#include "support/TempFolder.h"

using namespace money;
using TempDir = velorin::testing::TempFolder;

namespace {

const TableSchema kSchema = {{"Číslo", FieldType::Integer, 0},
                             {"Popis", FieldType::Text, 30},
                             {"Proces", FieldType::Integer, 0}};

// Appends records numbered from `from`; after each Post writes the number to `fd`.
// Returns how many were posted (or never returns when `count` is negative).
int appendRecords(const std::string& file, int process, int from, int count, int fd) {
    auto table = CreateTBFTable();
    if (table->Open(file) != kStatusOk)
        return -1;
    int posted = 0;
    for (int i = from; count < 0 || i < from + count; ++i) {
        table->Append();
        table->SetFieldValue("Číslo", i);
        table->SetFieldValue("Popis", "záznam " + std::to_string(i));
        table->SetFieldValue("Proces", process);
        if (table->Post() != kStatusOk)
            return -1;
        ++posted;
        if (fd >= 0 && write(fd, &i, sizeof i) != sizeof i)
            return -1;
    }
    return posted;
}

TEST(EngineProcesses, PostedRecordsSurviveAKilledWriter) {
    TempDir dir;
    const std::string file = dir.file("SKSEZZAS");
    CreateTableFile(file, kSchema);
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(fds[0]);
        appendRecords(file, 1, 0, -1, fds[1]);  // until killed
        _exit(1);
    }
    close(fds[1]);
    // Let the child post at least 200 records, then kill it mid-stream.
    int last = -1;
    for (int got = 0; got < 200; ++got) ASSERT_EQ(read(fds[0], &last, sizeof last), sizeof last);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    // Everything reported as posted is there (the child may have posted a few more).
    while (read(fds[0], &last, sizeof last) == sizeof last) {
    }
    close(fds[0]);

    auto table = CreateTBFTable();
    ASSERT_EQ(table->Open(file), kStatusOk);
    const int count = table->RecordCount();
    EXPECT_GE(count, last + 1);
    EXPECT_LE(count, last + 2);
    ASSERT_EQ(table->SetIndex("Číslo"), kStatusOk);
    for (int i = 0; i <= last; ++i) {
        ASSERT_EQ(table->Seek(i), kStatusFound) << i;
        EXPECT_EQ(table->Value("Popis").toString(), "záznam " + std::to_string(i));
    }
    // The table takes writes again after the crash.
    EXPECT_EQ(appendRecords(file, 0, 100000, 5, -1), 5);
}

TEST(EngineProcesses, TwoProcessesWriteTheSameTable) {
    TempDir dir;
    const std::string file = dir.file("SKSEZZAS");
    CreateTableFile(file, kSchema);
    auto reader = CreateTBFTable();  // a third connection stays open throughout
    ASSERT_EQ(reader->Open(file), kStatusOk);
    ASSERT_EQ(reader->SetIndex("Proces+Číslo"), kStatusOk);

    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        _exit(appendRecords(file, 2, 0, 300, -1) == 300 ? 0 : 1);
    const int posted = appendRecords(file, 1, 0, 300, -1);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(posted, 300);

    EXPECT_EQ(reader->RecordCount(), 600);
    for (int process : {1, 2}) {
        int n = 0;
        for (int st = reader->Seek(process); st == kStatusFound || st == kStatusOk;
             st = reader->Next()) {
            if (reader->Value("Proces").toInt() != process)
                break;
            EXPECT_EQ(reader->Value("Číslo").toInt(), n);
            ++n;
        }
        EXPECT_EQ(n, 300) << "process " << process;
    }
}

}  // namespace
#endif
