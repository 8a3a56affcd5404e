// mons3 as a process, from the accounting system's program folder: the
// parameter string in one argument or split over several, the exit codes and
// the markers of its report.
#include <gtest/gtest.h>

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

// Without a report file there is nowhere to write the markers, so the reason must come on the
// error output, with status 2 instead of the 1 of a failed sign-in.
TEST_F(Mons3Process, WithoutAReportFileItEndsWithUsageStatus) {
    const Result r = run({"/eXXXML /fcI#P /aCEN /r2016 /p"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_FALSE(r.err.empty());
}

}  // namespace
}  // namespace money::test
