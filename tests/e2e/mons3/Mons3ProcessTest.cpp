// mons3 as a process, from the accounting system's program folder: the
// parameter string in one argument or split over several, the exit codes and
// the markers of its report.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QProcess>
#include <QStringList>
#include <fstream>
#include <sstream>

#include "ImportInstallation.h"
#include "money/installation/Installation.h"
#include "support/ToolRun.h"

namespace money::test {
namespace {

namespace fs = std::filesystem;

// Holds the error output apart from the report, because the program can fail before it has a
// report to write to.
struct Result {
    int exitCode = -1;
    std::string err;
};

// One sale of a single piece, numbered PR0001. The number is what makes a second import
// recognisable, and the identifiers of store and card tie the item to the stock that the first
// test reads.
const char* const kDocument =
    "<?xml version=\"1.0\" encoding=\"windows-1250\" ?>\r\n<MoneyData>\r\n<SeznamProdejka>\r\n"
    "<Prodejka>\r\n<CisloDokla>PR0001</CisloDokla>\r\n<Datum>2016-12-24</Datum>\r\n"
    "<Celkem>21</Celkem>\r\n<Polozka>\r\n<Nazev>Kolo</Nazev>\r\n<PocetMJ>1</PocetMJ>\r\n"
    "<Vratka>0</Vratka>\r\n<Sklad>\r\n<GUID>{10000000-0000-0000-0000-000000000001}</GUID>\r\n"
    "</Sklad>\r\n<KmKarta>\r\n<GUID>{50000000-0000-0000-0000-000000000005}</GUID>\r\n</KmKarta>\r\n"
    "</Polozka>\r\n</Prodejka>\r\n</SeznamProdejka>\r\n</MoneyData>\r\n";

// Each test gets its own installation with a copy of mons3 in the program folder and the document
// ready to import.
class Mons3Process : public ::testing::Test {
  protected:
    void SetUp() override {
        installImportProgram(money.programDir(), fs::path(VELORIN_BIN_DIR) / "mons3");
        std::ofstream(xml(), std::ios::binary) << kDocument;
    }

    Result run(const QStringList& arguments) {
        // Removes the report of an earlier run, so a run that writes none cannot pass on the old
        // text.
        fs::remove(report());
        const velorin::testing::ToolRun run = velorin::testing::runTool(
            QString::fromStdString((money.programDir() / "mons3").string()), arguments,
            {.mergeChannels = false});
        Result r;
        r.exitCode = run.exitCode;
        r.err = run.errors;
        return r;
    }
    QString parameters(const std::string& password) const {
        return QString::fromStdString(ImportParameters(report(), "CEN", "2016", password, xml()));
    }
    std::string reportText() const {
        // A missing report reads as an empty text, and a search for an expected marker then fails.
        std::ifstream in(report(), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
    fs::path xml() const { return money.tempDir() / "#Prodejky.xml"; }
    fs::path report() const { return money.tempDir() / "#IReport.xml"; }

    ImportInstallation money;
};

TEST_F(Mons3Process, APasswordWithBlanksInOneArgumentSignsIn) {
    const Result r = run({parameters(kPassword)});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(reportText().find("<Stav>OK</Stav>"), std::string::npos) << reportText();
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 1);
    // The document sold one piece, and nine are left in store 1 for card 5.
    EXPECT_DOUBLE_EQ(money.stock(1, 5), 9);

    // Run again: the number exists, the report warns and nothing is booked twice.
    const Result again = run({parameters(kPassword)});
    // A number already booked is a warning and not a failure, so the status stays 0.
    EXPECT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(reportText().find("WARNINGERROR"), std::string::npos) << reportText();
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 1);
}

TEST_F(Mons3Process, ParametersSplitOverArgumentsAreJoinedWithBlanks) {
    // A caller that split at single blanks: joined again, the password is whole.
    const QStringList split = parameters("tajné heslo").split(' ');
    // The parameters carry a password and no user name, so a user with exactly this password must
    // exist before the run. Its single blank is where the split cuts it in two.
    UserOptions user;
    user.programDir = money.programDir();
    user.name = "Eva";
    user.password = "tajné heslo";
    addUser(user);
    const Result r = run(split);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 1);
}

// Neither the report nor the error output may show the password. Searching for its first word also
// catches a text that repeats just a part of it.
TEST_F(Mons3Process, AWrongPasswordEndsWithFatalErrorAndWithoutThePassword) {
    const Result r = run({parameters("špatné heslo")});
    EXPECT_EQ(r.exitCode, 1);
    const std::string text = reportText();
    EXPECT_NE(text.find("FATALERROR"), std::string::npos) << text;
    EXPECT_EQ(text.find("špatné"), std::string::npos) << text;
    EXPECT_EQ(r.err.find("špatné"), std::string::npos) << r.err;
    EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), 0);
}

// An installation without users asks nobody to sign in: the empty password
// books; a password nobody has is still refused.
TEST_F(Mons3Process, AnInstallationWithoutUsersTakesTheEmptyPassword) {
    {
        auto users = money.open("PRISTUP");
        while (users->First() == kStatusOk) {
            users->Delete();
        }
        ASSERT_EQ(users->RecordCount(), 0);
    }
    struct Case {
        const char* name;
        std::string password;
        int exitCode;
        int booked;
    };
    const Case cases[] = {
        {"a password nobody has", "heslo", 1, 0},
        {"the empty password", "", 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = run({parameters(c.password)});
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_EQ(money.count("AGENDA.CEN/ROK.2016/SKSEZDOK"), c.booked) << reportText();
    }
    // With a user again, the empty password is no way in.
    UserOptions user;
    user.programDir = money.programDir();
    user.name = "Eva";
    user.password = "x";
    addUser(user);
    EXPECT_EQ(run({parameters("")}).exitCode, 1);
}

// While it runs, the process's command line no longer holds the password.
// The document is a pipe: after signing in, the run waits for its writer.
TEST_F(Mons3Process, ThePasswordIsBlankedInTheRunningProcess) {
    fs::remove(xml());
    ASSERT_EQ(::mkfifo(xml().c_str(), 0600), 0);
    QProcess process;
    process.setProgram(QString::fromStdString((money.programDir() / "mons3").string()));
    process.setArguments(parameters(kPassword).split(' '));  // split at blanks, too
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    const std::string cmdlineFile = "/proc/" + std::to_string(process.processId()) + "/cmdline";
    std::string cmdline;
    // Right at its start the process still shows the password; the run that
    // waits for the pipe must have blanked it.
    for (int i = 0; i < 400 && process.state() == QProcess::Running; ++i) {
        std::ifstream in(cmdlineFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        cmdline = text.str();
        if (cmdline.find("/fmE") != std::string::npos &&
            cmdline.find("heslo") == std::string::npos) {
            break;
        }
        process.waitForFinished(25);
    }
    const bool running = process.state() == QProcess::Running;
    std::ofstream(xml(), std::ios::binary).close();  // an empty document ends the run
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_TRUE(running) << process.readAllStandardError().toStdString();
    EXPECT_EQ(cmdline.find("tajné"), std::string::npos) << cmdline;
    EXPECT_EQ(cmdline.find("heslo"), std::string::npos) << cmdline;
    // "/ptajné heslo  /a" split at blanks: the joining blanks stay, the rest is x.
    EXPECT_NE(cmdline.find("/pxxxxxx"), std::string::npos) << cmdline;
    EXPECT_NE(cmdline.find("/aCEN"), std::string::npos) << cmdline;
}

// Without a report file there is nowhere to write the markers, so the reason must come on the
// error output, with status 2 instead of the 1 of a failed sign-in.
TEST_F(Mons3Process, WithoutAReportFileItEndsWithUsageStatus) {
    const Result r = run({"/eXXXML /fcI#P /aCEN /r2016 /p"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.err.empty());
}

}  // namespace
}  // namespace money::test
