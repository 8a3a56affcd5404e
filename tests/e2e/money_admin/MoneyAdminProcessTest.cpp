// The money-admin program as a process: init, agenda, user, sample and dump
// through its command line, its errors and the "NET.ACC" hold.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "accounting/MoneyPassword.h"
#include "money/netacc/NetAccLock.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;

namespace {

// Drives the built money-admin program as a child process and judges it by exit status and printed
// text. Each test builds its tables under its own temporary folder, passes command lines to run()
// and cuts the tab-separated dumps apart with lines() and columns(). The hold test keeps its own
// process object instead, because it must look at the lock while the program is still running.
struct Result {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Arguments go to the program as a list with no shell between, so a path such as "Money S3" stays
// one argument despite its space.
Result run(const std::vector<std::string>& args) {
    QProcess process;
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    process.start(QString(VELORIN_BIN_DIR) + "/money-admin", list);
    process.waitForFinished(120000);
    // A crash becomes -1, which cannot be mistaken for the statuses 0, 1 and 2 that the tests
    // expect.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

// The newline that ends the text adds no empty last line: "a\nb\n" gives two entries, so a dump of
// one record counts as 2 with its header.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// Empty fields are kept, so positions match the header: "a\t\tb" gives "a", "" and "b".
std::vector<std::string> columns(const std::string& line) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        out.push_back(line.substr(start, tab - start));
    // What follows the last tab is a column too, even when empty; a line with n tabs gives n + 1
    // columns.
    out.push_back(line.substr(start));
    return out;
}

class MoneyAdminProcess : public ::testing::Test {
  protected:
    fs::path program() const { return root_ / "Money S3"; }
    fs::path data() const { return program() / "DATA"; }
    // Must stay declared before root_, whose initializer reads its path; members are initialized
    // in the order of declaration.
    velorin::testing::TempFolder temp_{"velorin-money-admin-"};
    fs::path root_ = temp_.path();
};

// The steps build on each other: init, then the agendas, the user and the sample data, then the
// dumps. The setup steps are asserted, since nothing after a failed one would mean anything.
TEST_F(MoneyAdminProcess, BuildsAnInstallationWithSampleDataAndDumpsIt) {
    ASSERT_EQ(run({"init", program().string(), "--version", "17.100"}).exitCode, 0);
    ASSERT_EQ(run({"agenda", program().string(), "--code", "CEN", "--name", "Centrála Plzeň",
                   "--year", "2024", "--year", "2025"})
                  .exitCode,
              0);
    ASSERT_EQ(run({"agenda", program().string(), "--code", "PROD1", "--name", "Prodejna 1",
                   "--year", "2025", "--config", "dat", "--shop"})
                  .exitCode,
              0);
    ASSERT_EQ(
        run({"user", program().string(), "--name", "Správce", "--password", "tajné", "--export",
             "A", "--import", "N", "--default-agenda", "CEN", "--default-year", "2024"})
            .exitCode,
        0);
    const Result sample = run({"sample", "central", (data() / "AGENDA.CEN").string(), "--stores",
                               "2", "--cards", "40", "--addresses", "12", "--seed", "3"});
    ASSERT_EQ(sample.exitCode, 0) << sample.err;
    EXPECT_NE(sample.out.find("SKKMKART\t40"), std::string::npos) << sample.out;

    // Users: header, one record with the scrambled password.
    const Result users = run({"dump", (data() / "PRISTUP.DAT").string()});
    ASSERT_EQ(users.exitCode, 0) << users.err;
    const auto userLines = lines(users.out);
    ASSERT_EQ(userLines.size(), 2u);
    EXPECT_EQ(userLines[0],
              "Jmeno\tPassword\tSkRegExpor\tSkRegImpor\tUseAgRok\tDefAgenda\tDefRok\tKonfigName");
    // Indexes follow the header checked above: 3 is SkRegImpor, given as "--import N", and 5 is
    // DefAgenda, where the code CEN is stored as the folder name AGENDA.CEN.
    const auto user = columns(userLines[1]);
    EXPECT_EQ(user[0], "Správce");
    EXPECT_EQ(user[1], money::ScrambleMoneyPassword("tajné"));
    EXPECT_EQ(user[3], "N");
    EXPECT_EQ(user[4], "1");
    EXPECT_EQ(user[5], "AGENDA.CEN");

    // Stores in the order of an index, without ".DAT".
    const Result stores =
        run({"dump", (data() / "AGENDA.CEN" / "SKSEZSKL").string(), "--index", "Název"});
    ASSERT_EQ(stores.exitCode, 0) << stores.err;
    const auto storeLines = lines(stores.out);
    ASSERT_EQ(storeLines.size(), 3u);
    EXPECT_EQ(columns(storeLines[0])[0], "Číslo");
    // The index on the name decides this order: "Hlavní sklad Praha" sorts before "Sklad Brno".
    EXPECT_EQ(columns(storeLines[1])[1], "Hlavní sklad Praha");
    EXPECT_EQ(columns(storeLines[2])[1], "Sklad Brno");
    EXPECT_EQ(columns(storeLines[1])[12], "2024-01-01");  // PlatnoOd

    // Stock items: 40 cards in 2 stores give at least 40 records; the header
    // names the ten price levels.
    const Result items =
        run({"dump", (data() / "AGENDA.CEN" / "SKSEZZAS.DAT").string(), "--index", "Sklad+Cislo"});
    ASSERT_EQ(items.exitCode, 0);
    const auto itemLines = lines(items.out);
    // 40 records and the header make 41 lines; more are allowed because a card may be kept in both
    // stores.
    EXPECT_GE(itemLines.size(), 41u);
    EXPECT_NE(itemLines[0].find("\tCena91"), std::string::npos);
    EXPECT_EQ(columns(itemLines[1])[1], "1");

    // The shop's configuration table.
    const Result shop = run({"dump", (data() / "AGENDA.PROD1" / "Agenda.DAT").string()});
    ASSERT_EQ(shop.exitCode, 0);
    // Searched in the raw text, where the two tabs in a row show an empty column between "Stav"
    // and "SLAVE".
    EXPECT_NE(shop.out.find("Export/Import\tStav\t\tSLAVE"), std::string::npos) << shop.out;
    EXPECT_NE(shop.out.find("VLN_PROD\tProdejna\t"), std::string::npos);
}

TEST_F(MoneyAdminProcess, ReportsErrorsWithNonZeroExit) {
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // Status 2 stands for a wrong command line, 1 for a well-formed command that fails on what it
    // finds on disk. No case runs a successful init, which the "run init first" case relies on.
    // The sample case names a folder the test never creates and still expects 2, so the bad number
    // must be reported before the folder.
    const Case cases[] = {
        {{"frobnicate"}, 2, "unknown command"},
        {{"agenda", program().string(), "--name", "X", "--year", "2024"}, 2, "missing --code"},
        {{"agenda", program().string(), "--code", "X", "--name", "X", "--year", "2024"},
         1,
         "run init first"},
        {{"init", program().string(), "--bogus"}, 2, "unknown option --bogus"},
        {{"dump", (root_ / "NOSUCH").string()}, 1, "NOSUCH"},
        {{"sample", "central", (root_ / "none").string(), "--cards", "x"}, 2, "--cards"},
        {{"hold", (root_ / "none").string()}, 1, "does not exist"},
    };
    for (const auto& c : cases) {
        const Result result = run(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.args[0];
        EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
        // rfind with position 0 matches only at the start, so this is a prefix test.
        EXPECT_EQ(result.err.rfind("money-admin: ", 0), 0u) << result.err;
    }
    const Result help = run({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("sample central AGENDA_DIR"), std::string::npos);
}

TEST_F(MoneyAdminProcess, HoldKeepsNetAccLockedUntilTerminated) {
    // hold refuses a folder that does not exist, and no init runs here to create it.
    fs::create_directories(data());
    QProcess hold;
    hold.start(QString(VELORIN_BIN_DIR) + "/money-admin",
               {"hold", QString::fromStdString(data().string())});
    // The first output is the signal that the lock can be tested; checking earlier would race with
    // the program's start.
    ASSERT_TRUE(hold.waitForReadyRead(10000));
    EXPECT_NE(hold.readAllStandardOutput().toStdString().find("holding"), std::string::npos);
    EXPECT_TRUE(money::isNetAccHeld(data()));
    EXPECT_FALSE(money::deleteNetAccIfFree(data()));

    hold.terminate();  // SIGTERM
    ASSERT_TRUE(hold.waitForFinished(10000));
    // A process killed by an unhandled SIGTERM would count as a crash, so a normal exit with 0
    // shows that the program catches the signal and ends by itself.
    EXPECT_EQ(hold.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(hold.exitCode(), 0);
    EXPECT_FALSE(money::isNetAccHeld(data()));
    EXPECT_TRUE(money::deleteNetAccIfFree(data()));
}

}  // namespace

TEST_F(MoneyAdminProcess, CheckVerifiesEveryTableWithTheCollationAndNamesDamagedOnes) {
    ASSERT_EQ(run({"init", program().string()}).exitCode, 0);
    ASSERT_EQ(run({"agenda", program().string(), "--code", "CEN", "--name", "Centrála", "--year",
                   "2025", "--config", "dat"})
                  .exitCode,
              0);
    ASSERT_EQ(
        run({"sample", "central", (data() / "AGENDA.CEN").string(), "--cards", "400"}).exitCode, 0);
    // Text indexes use the engine's collation, which a plain sqlite3 shell lacks.
    const Result sound = run({"check", program().string()});
    EXPECT_EQ(sound.exitCode, 0) << sound.out << sound.err;
    EXPECT_NE(sound.out.find("SKSEZZAS.DAT: ok\n"), std::string::npos) << sound.out;
    EXPECT_NE(sound.out.find("Agenda.DAT: ok\n"), std::string::npos) << sound.out;
    EXPECT_NE(sound.out.find(" with problems\n"), std::string::npos) << sound.out;

    // Damage the stock items' file in the middle; plant a file that is no table.
    const fs::path items = data() / "AGENDA.CEN" / "SKSEZZAS.DAT";
    {
        // Opening for both reading and writing keeps the existing content; output alone would
        // empty the file. The enclosing block closes the stream, so the damage is written out
        // before check runs.
        std::fstream file(items, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(fs::file_size(items) / 2));
        const std::string garbage(8192, '\xA5');
        file.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
    }
    // The temporary stream closes at the end of this statement, so the file is complete for the
    // next run.
    std::ofstream(data() / "NOTE.DAT") << "not a table";
    const Result damaged = run({"check", data().string()});
    EXPECT_EQ(damaged.exitCode, 1) << damaged.out;
    EXPECT_EQ(damaged.out.find("SKSEZZAS.DAT: ok"), std::string::npos) << damaged.out;
    EXPECT_NE(damaged.out.find("NOTE.DAT: not a table file"), std::string::npos) << damaged.out;
    // The two are SKSEZZAS.DAT and NOTE.DAT. The leading comma and space keep a count such as 12
    // from matching.
    EXPECT_NE(damaged.out.find(", 2 with problems\n"), std::string::npos) << damaged.out;
}
