// Runs the real vlrreg program against an agenda made by money-admin.
#include <gtest/gtest.h>

#include <QProcess>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "central/ShopRegistry.h"
#include "common/ui/Reporter.h"
#include "support/ScriptedUserInterface.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// Runs the vlrreg program as a child process and judges it by exit code, standard output and
// standard error. The fixture makes a fresh sample agenda in a temporary folder for each test, so
// cards from one test never reach another. Within a test the runs share that agenda on disk, and
// later commands depend on what earlier ones saved. One test also edits the registry in-process
// between two runs, to give a card a transfer history. The sign-in test builds its own command
// lines, because the fixture's helper passes a password every time.
struct ProgramRun {
    // Stays -1 when the program did not finish, which differs from the 0, 1 and 2 that the tests
    // expect.
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Feeds the whole input at once, waits up to 60 seconds for the exit, then collects both output
// channels. With the default empty input the child sees end of file at once.
ProgramRun run(const QString& program, const QStringList& arguments,
               const std::string& input = {}) {
    QProcess process;
    process.start(program, arguments);
    process.write(input.data(), static_cast<qint64>(input.size()));
    // Without this a child that reads a password from standard input would wait for more until the
    // time limit runs out.
    process.closeWriteChannel();
    const bool finished = process.waitForFinished(60000);
    ProgramRun result;
    result.exitCode = finished ? process.exitCode() : -1;
    // The bytes are taken over unchanged, so the Czech texts in the expectations are compared byte
    // for byte.
    result.out = process.readAllStandardOutput().toStdString();
    result.err = process.readAllStandardError().toStdString();
    return result;
}

class VlrregProcessTest : public ::testing::Test {
  protected:
    // Runs before each test body, since rootFolder and root are already set by the member
    // initializers while agenda is still empty.
    void SetUp() override {
        velorin::testing::SampleCentralOptions central;
        central.programFolder = "Money";
        central.name = "Sklad";
        // The tests tell the two users apart by password: "heslo" may change cards, while "host"
        // may list them but is refused add and delete.
        central.users = {{"Novák", "heslo"}, {"Host", "host", "N"}};
        central.cards = 3;
        central.addresses = 1;
        agenda = velorin::testing::makeSampleCentral(root, central).agenda;
        // Must exist before the tests run: one writes a file straight into it, and an ofstream
        // does not create folders.
        fs::create_directories(root / "out");
    }

    // Puts the agenda, the year folder and the password in front of the command, so callers pass
    // just the subcommand and its own options.
    ProgramRun vlrreg(const QStringList& command, const QString& password = "heslo") {
        QStringList arguments = {QString::fromStdString(agenda.string()), "--year-dir",
                                 QString::fromStdString((agenda / "ROK.2026").string()),
                                 "--password", password};
        return run(QString(VELORIN_BIN_DIR) + "/vlrreg", arguments + command);
    }

    // Has to be declared before root: members are initialized in declaration order, and root takes
    // its path from here.
    velorin::testing::TempFolder rootFolder{"vlrreg-e2e-"};
    fs::path root = rootFolder.path();
    fs::path agenda;
};

// A shop whose last file is older than the quiet limit is marked and fails
// the check; a card that never received a file is not quiet yet.
TEST_F(VlrregProcessTest, StatusMarksAShopThatHasGoneQuiet) {
    const QString out = QString::fromStdString((root / "out").string());
    // The first card added gets ID 1 and the second ID 2. The rest relies on it: SelectShop(1)
    // must pick Prodejna A, and status must name PRENOSP2.S3C for Prodejna B.
    ASSERT_EQ(vlrreg({"add", "--name", "Prodejna A", "--stores", "1", "--series", "PA#YY#;",
                      "--folder", out})
                  .exitCode,
              0);
    ASSERT_EQ(vlrreg({"add", "--name", "Prodejna B", "--stores", "3", "--series", "PB26;", "--ftp"})
                  .exitCode,
              0);
    {
        // The inner block ends the registry's life before vlrreg is started again on the same
        // files.
        velorin::test::ScriptedUserInterface ui;
        velorin::Reporter reporter("", ui);
        velorin::central::ShopRegistry registry(agenda.string() + "/", reporter);
        ASSERT_EQ(registry.Load(), velorin::Outcome::Done);
        ASSERT_TRUE(registry.SelectShop(1));
        velorin::MemTable& cards = registry.mtProdejny();
        cards.edit();
        // The stored text ends in " hod", while status is expected to print just "30.11.2026
        // 22:00".
        cards.field("PoslExport") = std::string("30.11.2026 22:00 hod");
        cards.field("PoslIDExp") = std::int32_t{4};
        cards.field("PoslImport") = std::string("01.12.2026 07:30 hod");
        cards.field("PoslIDImp") = std::int32_t{3};
        cards.post();
        ASSERT_EQ(registry.Save(), velorin::Outcome::Done);
    }
    // Stands for one file waiting in the folder of shop 1; the JSON run below must count it as
    // "waitingInFolder": 1. The temporary stream closes at the end of the statement, so the file
    // is complete before status looks.
    std::ofstream(root / "out" / "PRENOSP1.S3C") << "x";

    ProgramRun r = vlrreg({"status"});
    // Here 1 does not mean that the command broke off: the full table is still printed and checked
    // below.
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    std::istringstream lines(r.out);
    std::string header, a, b;
    std::getline(lines, header);
    std::getline(lines, a);
    std::getline(lines, b);
    // rfind with position 0 can match at the start alone, so this tests that the line begins with
    // the text.
    EXPECT_EQ(header.rfind("ID  Název", 0), 0u) << r.out;
    EXPECT_EQ(a.rfind("1   Prodejna A  složka " + out.toStdString() + "/", 0), 0u) << r.out;
    // Last export number and time, then last import number and time: 4 and 3 come from the fields
    // set above. The padding between the columns is part of the expectation.
    EXPECT_NE(a.find("  4       30.11.2026 22:00  3       01.12.2026 07:30  "), std::string::npos)
        << r.out;
    EXPECT_NE(a.find("BEZ SPOJENÍ"), std::string::npos);
    EXPECT_NE(b.find("FTP PRENOSP2.S3C"), std::string::npos) << r.out;
    EXPECT_NE(b.find("v pořádku"), std::string::npos);

    // A limit of 100000 days is over 270 years, so the same card is no longer quiet and the exit
    // code turns to 0.
    r = vlrreg({"status", "--json", "--quiet-days", "100000"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\"quietDays\": 100000, \"quietShops\": 0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"waitingInFolder\": 1, \"quiet\": false"), std::string::npos) << r.out;

    // A value that is not a number ends with 2, as an unknown subcommand does, and not with the 1
    // of a refused command.
    r = vlrreg({"status", "--quiet-days", "x"});
    EXPECT_EQ(r.exitCode, 2);
    // No FTP server set for the agenda: nothing to ask.
    r = vlrreg({"status", "--ftp"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("není nastaven FTP server"), std::string::npos) << r.err;
}

// Follows two cards through their whole life in one agenda. The steps cannot be reordered: the IDs
// printed by add are used by edit, show and delete.
TEST_F(VlrregProcessTest, AddListEditShowDelete) {
    const QString out = QString::fromStdString((root / "out").string());
    // Several values are stored in another form than typed: show later expects "1,2" as "1;2;",
    // "1$1,2$2" as "1$1;2$2;" and "praha" as "PRAHA".
    ProgramRun r = vlrreg({"add", "--name", "Prodejna A", "--stores", "1,2", "--groups", "1$1,2$2",
                           "--only-groups", "--series", "PA#YY#;", "--folder", out, "--centre",
                           "praha", "--price-level", "MO"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "1\n");
    r = vlrreg({"add", "--name", "Prodejna B", "--stores", "3", "--series", "PB26;", "--ftp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "2\n");
    EXPECT_TRUE(fs::exists(agenda / "VlrProdC.tld"));
    EXPECT_EQ(fs::file_size(agenda / "VlrPC#.tld"), 4u);

    r = vlrreg({"list"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Cards without any transfer show 0 for both numbers and a placeholder text for both times.
    // The folder gains a trailing slash that was not given to add.
    EXPECT_EQ(r.out, "1\tProdejna A\tfolder " + out.toStdString() +
                         "/\t0\t0\t<zatím nebyl proveden>\t<zatím nebyl proveden>\n"
                         "2\tProdejna B\tftp\t0\t0\t<zatím nebyl proveden>\t<zatím nebyl "
                         "proveden>\n");

    // Changes just the options it is given: the show below still expects the stores, groups and
    // price level from add. The form with "=no" switches off what the bare --only-groups switched
    // on.
    r = vlrreg(
        {"edit", "1", "--name", "Prodejna A2", "--email", "a@example.cz", "--only-groups=no"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = vlrreg({"show", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Each line is searched for on its own, so their order and further lines in the output do not
    // matter. PRENOSP1.S3C was never passed on a command line; it is the name the card got by
    // default.
    for (const char* line :
         {"Nazev: Prodejna A2\n", "FiltrSkl: 1;2;\n", "FiltrSkup: 1$1;2$2;\n", "CheckSkup: False\n",
          "UlozitDoSl: False\n", "EmailAdr: a@example.cz\n", "Stredisko: PRAHA\n",
          "KopieCH: True\n", "CenHlad: MO\n", "CisRady: PA#YY#;\n", "Kontrola: False\n",
          "NazevSoub: PRENOSP1.S3C\n"}) {
        EXPECT_NE(r.out.find(line), std::string::npos) << line << r.out;
    }

    // Without --yes the command prints the warning and ends with 1; the card must survive this for
    // the second delete to have something to remove.
    r = vlrreg({"delete", "2"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("VAROVÁNÍ: smazání prodejny je nevratná operace."), std::string::npos);
    r = vlrreg({"delete", "2", "--yes"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = vlrreg({"list"});
    EXPECT_EQ(r.out.find("Prodejna B"), std::string::npos);
    // The highest ID is free again.
    r = vlrreg({"add", "--name", "C", "--stores", "3", "--series", "PC26;", "--ftp"});
    EXPECT_EQ(r.out, "2\n");
}

TEST_F(VlrregProcessTest, RefusalsPrintTheCardsMessage) {
    ProgramRun r = vlrreg({"add", "--name", "A", "--stores", "1", "--series", "PA26;", "--ftp"});
    ASSERT_EQ(r.exitCode, 0) << r.err;

    // Every command here must be refused, so no case saves a card and PB26; can be reused. The
    // second case clashes with card A although the texts differ: PA#YY#; is treated as the same
    // series as PA26;.
    const struct {
        QStringList command;
        std::string message;
    } cases[] = {
        {{"add", "--stores", "1", "--series", "PB26;", "--ftp"},
         "Zadejte libovolný název prodejny."},
        {{"add", "--name", "B", "--stores", "2", "--series", "PA#YY#;", "--ftp"},
         "Číselná řada již byla použita v jiné prodejně. Vyberte jinou číselnou řadu."},
        {{"add", "--name", "B", "--stores", "2", "--series", "PB26;", "--email", "nikdo"},
         "Chcete-li automaticky připojovat soubor k e-mailu, musíte zadet platnou e-mailovou "
         "adresu."},
        {{"add", "--name", "B", "--stores", "2", "--series", "PB26;", "--ftp", "--file", "b.zip"},
         "Název souboru musí mít příponu .S3C"},
        {{"add", "--name", "B", "--stores", "2", "--series", "PB26;", "--ftp", "--order", "z9"},
         "Zadaná zakázka Z9 neexistuje."},
        {{"add", "--name", "B", "--stores", "2", "--groups", "1$3", "--series", "PB26;", "--ftp"},
         "Chcete-li vybrat tuto skupinu, přiřaďte nejprve prodejně sklad \"Sklad Ostrava\"."},
        {{"edit", "7", "--name", "X"}, "Prodejna s ID 7 neexistuje."},
    };
    for (const auto& c : cases) {
        r = vlrreg(c.command);
        EXPECT_EQ(r.exitCode, 1) << c.message;
        // Compares the whole error output, so anything printed besides the message and its newline
        // fails the case.
        EXPECT_EQ(r.err, c.message + "\n");
    }

    // A user without the export right may list but not change.
    r = vlrreg({"list"}, "host");
    EXPECT_EQ(r.exitCode, 0);
    // With --yes given, the missing confirmation cannot be the cause, so the refusal comes from
    // the user's rights. The list after it shows that card A is still there.
    r = vlrreg({"delete", "1", "--yes"}, "host");
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("nemáte v Money dostatečná oprávnění"), std::string::npos);
    r = vlrreg({"list"});
    EXPECT_NE(r.out.find("1\tA\tftp"), std::string::npos);

    r = vlrreg({"frobnicate"});
    EXPECT_EQ(r.exitCode, 2);
}

}  // namespace

TEST_F(VlrregProcessTest, SignsInWithAUsersPasswordOnly) {
    const QStringList base = {QString::fromStdString(agenda.string()), "--year-dir",
                              QString::fromStdString((agenda / "ROK.2026").string())};
    const QString program = QString(VELORIN_BIN_DIR) + "/vlrreg";
    const fs::path file = root / "heslo.txt";
    // The newline belongs to the test: the file must be accepted below, so a line end after the
    // password must not count as part of it.
    std::ofstream(file) << "heslo\n";
    const QString fileArgument = QString::fromStdString(file.string());
    const std::string refused = "CHYBA: neplatné nebo chybějící heslo.";
    // One way of signing in for a harmless list command. An empty message checks nothing, because
    // find("") returns 0 and never npos; such a case rests on its exit code.
    struct Case {
        const char* what;
        QStringList arguments;
        std::string input;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"a password that matches no user", {"--password", "spatne"}, "", 1, refused},
        {"no password and nothing typed", {}, "", 1, refused},
        {"a wrong password typed", {}, "spatne\n", 1, refused},
        {"the right password typed", {}, "heslo\n", 0, ""},
        {"a password file others may read",
         {"--password-file", fileArgument},
         "",
         1,
         "smí číst jen jeho vlastník"},
    };
    // The file holds the right password, so the group's read permission alone must cause the
    // refusal. The mode is replaced as a whole, whatever the umask gave the file.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun r = run(program, base + c.arguments + QStringList{"list"}, c.input);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
    // Same file and same content as in the refused case; taking away the group's read permission
    // is all that changes.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    ProgramRun r = run(program, base + QStringList{"--password-file", fileArgument, "list"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // A user without full rights may look but not change.
    r = run(program,
            base + QStringList{"add", "--name", "X", "--stores", "1", "--series", "PX26;", "--ftp"},
            "host\n");
    // The typed password is valid for the second user, so sign-in passes and the error must be the
    // one about rights, not the one about a wrong password.
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("nemáte v Money dostatečná oprávnění"), std::string::npos) << r.err;
}
