// Runs the real vlrcen program against an installation made by money-admin.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "accounting/TBFTable.h"
#include "common/archive/TransferArchive.h"
#include "common/table/MemTable.h"
#include "common/text/Codec.h"
#include "support/StandInMoney.h"
#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;

// A file that can't be opened gives an empty string, because the iterator over the failed stream
// is at its end at once. Callers use this: the help-question test accepts a missing log and an
// empty one alike.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// finished is false when the program fails to start or outlives the timeout, so the tests check it
// before they trust exitCode.
struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    std::string output;
};

ProcessRun runProgram(
    const QString& program, const QStringList& arguments,
    const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment(),
    int timeoutMs = 60000) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setProcessEnvironment(environment);
    // Standard error is merged into output, so a failed assertion prints everything the program
    // said. It also means that comparing output exactly leaves no room for a warning.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start();
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs);
    // After a timeout the process is killed and waited for again, so that it is gone before its
    // partial output is read below.
    if (!run.finished) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.output = process.readAll().toStdString();
    return run;
}

// Each test gets a new fixture, and so its own temporary root with a fresh installation. Money and
// the program folder are siblings under that root.
class VlrcenProcessTest : public ::testing::Test {
  protected:
    // The program folder must exist before the copy, since copy_file creates no directories. The
    // year folder is known only once the central has been made. A failed ASSERT here keeps the
    // test body from running.
    void SetUp() override {
        money = root / "Money";
        program = root / "Velorin";
        fs::create_directories(program);
        // The program folder holds the bridge's own folders, so it runs from a copy.
        fs::copy_file(fs::path(VELORIN_BIN_DIR) / "vlrcen", program / "vlrcen");
        yearFolder = velorin::testing::makeSampleCentral(root, central()).year;
        ASSERT_TRUE(fs::is_directory(yearFolder));
    }

    // The central agenda with its user, without sample data.
    static velorin::testing::SampleCentralOptions central() {
        // The folder name has to match the money path set in SetUp, and the user has to match the
        // name and password that parameters() passes. The export test starts from the same options
        // and changes only the amount of data.
        velorin::testing::SampleCentralOptions options;
        options.programFolder = "Money";
        options.users = {{"Novák", "heslo"}};
        options.sample = false;
        return options;
    }

    // Each value stands between "?NAME=" and "?NAME". With withConfig false only AKTCFGNAME is
    // left out, which is the missing parameter of the help-question test.
    QStringList parameters(bool withConfig = true) const {
        QStringList list = {"?MAIN=" + QString::fromStdString(money.string()) + "?MAIN",
                            "?AKTROK=" + QString::fromStdString(yearFolder.string()) + "?AKTROK",
                            "?MVERZE=17,100?MVERZE",
                            "?AKTDATUMM=14.12.2026?AKTDATUMM",
                            "?AKTHESLO=heslo?AKTHESLO",
                            "?AKTJMENO=Novák?AKTJMENO"};
        if (withConfig) {
            list << "?AKTCFGNAME=Hlavní?AKTCFGNAME";
        }
        return list;
    }

    // Starts from the system environment, so that PATH and the like survive, then overrides three
    // values. The offscreen platform lets Qt run without a display.
    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("VELORIN_AUTOCLOSE_SECONDS", "0");
        env.insert("LANG", "cs_CZ.UTF-8");
        return env;
    }

    // Members are initialised in the order they are declared, so rootFolder must stay above root,
    // whose initialiser calls it.
    velorin::testing::TempFolder rootFolder{"vlrcen-e2e-"};
    fs::path root = rootFolder.path();
    fs::path money, program, yearFolder;
};

TEST_F(VlrcenProcessTest, AnAutomaticRunWritesItsLogAndReportsTheErrorInItsExitStatus) {
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the program starts.
    std::ofstream(program / "~param1", std::ios::binary)
        << "[MAIN]\r\nPARAM=?/IDPRODEJNY=1?/IDPRODEJNY ?/ERRORCLOSE=?/ERRORCLOSE\r\n";
    QStringList arguments = parameters();
    // The file is given by its bare name while runProgram sets no working directory, so the
    // program has to look for it in its own folder.
    arguments << "?/AUTOEXPIMP=~param1?/AUTOEXPIMP";
    const ProcessRun run =
        runProgram(QString::fromStdString((program / "vlrcen").string()), arguments, environment());
    ASSERT_TRUE(run.finished) << run.output;
    // The agenda has no shop yet, so the export stops with an error.
    EXPECT_EQ(run.exitCode, 1) << run.output;
    // The parameter file is used up by the run, even when the export fails.
    EXPECT_FALSE(fs::exists(program / "~param1"));
    // SetUp puts nothing but the executable into the program folder, so these three folders come
    // from the run itself.
    for (const char* folder : {"Setting", "Temp", "LastExp"}) {
        EXPECT_TRUE(fs::is_directory(program / folder)) << folder;
    }

    const std::string bytes = readBytes(money / "VlrCLog.txt");
    ASSERT_FALSE(bytes.empty());
    // windows-1250 on disk: "Č" is one byte 0xC8.
    EXPECT_NE(
        bytes.find("Agenda: " + velorin::toWin1250("Sklad Čechy") + " (CEN) Rok: 2026 (2026)\r\n"),
        std::string::npos)
        << velorin::fromWin1250(bytes);
    // The decoded text can be compared with the literals of this source, accented letters
    // included.
    const std::string text = velorin::fromWin1250(bytes);
    // Searching backwards from position 0 can match only there, so this is a "starts with" check:
    // nothing may precede the first heading.
    EXPECT_EQ(text.rfind("Agenda: ", 0), 0u) << text;
    EXPECT_NE(text.find("\r\nDatum a čas: "), std::string::npos);
    EXPECT_NE(text.find(" hod\r\n"), std::string::npos);
    EXPECT_NE(text.find("Automatický EXPORT zásob ze skladové centrály na prodejnu"),
              std::string::npos);
    EXPECT_NE(text.find("Nejprve musíte založit prodejnu"), std::string::npos);
}

TEST_F(VlrcenProcessTest, AnAutomaticExportDeliversTheTransferFileToTheShopsFolder) {
    const fs::path agenda = money / "DATA" / "AGENDA.CEN";
    velorin::testing::SampleCentralOptions sample = central();
    // Two stores are made but the shop is registered for store 2 alone, so records of store 1
    // would show up as a filtering error.
    sample.stores = 2;
    sample.cards = 300;
    sample.addresses = 30;
    sample.seed = 7;
    velorin::testing::addSampleCentralData(velorin::testing::sampleCentralIn(root, sample), sample);
    const fs::path out = root / "Prodejna";
    // The destination folder is made before the shop is registered with it.
    fs::create_directories(out);
    {
        QStringList arguments = {QString::fromStdString(agenda.string()),
                                 "--year-dir",
                                 QString::fromStdString(yearFolder.string()),
                                 "--password",
                                 "heslo",
                                 "add",
                                 "--name",
                                 "Prodejna Brno",
                                 "--stores",
                                 "2",
                                 "--series",
                                 "PA#YY#;",
                                 "--folder",
                                 QString::fromStdString(out.string()),
                                 "--addresses"};
        const ProcessRun run = runProgram(QString(VELORIN_BIN_DIR) + "/vlrreg", arguments);
        // Without a registered shop the export would stop with an error, as in the test above, so
        // there is no point in going on.
        ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
    }
    std::ofstream(program / "~param2", std::ios::binary)
        << "[MAIN]\r\nPARAM=?/IDPRODEJNY=1?/IDPRODEJNY ?/JENZMENY=?/JENZMENY\r\n";
    QStringList arguments = parameters();
    arguments << "?/AUTOEXPIMP=~param2?/AUTOEXPIMP";
    const ProcessRun run =
        runProgram(QString::fromStdString((program / "vlrcen").string()), arguments, environment());
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_EQ(run.exitCode, 0) << run.output
                               << velorin::fromWin1250(readBytes(money / "VlrCLog.txt"));

    // The shop's file, as Info-ZIP lists it: the twelve entries in order, no folders.
    const fs::path file = out / "PRENOSP1.S3C";
    ASSERT_TRUE(fs::exists(file));
    // -Z1 prints bare member names, one per line, so the comparison fixes both the set of entries
    // and their order.
    const ProcessRun listing = runProgram("unzip", {"-Z1", QString::fromStdString(file.string())});
    EXPECT_EQ(listing.output,
              "ImpPopl.dat\nImpSady.dat\nImpSkl.dat\nImpSkup.dat\nImpZas.dat\nImpPla2.dat\n"
              "ImpPla3.dat\nImpAdr.dat\nImpASkup.dat\nImpHlad.dat\nPrenos.def\nzprava.txt\n");
    EXPECT_TRUE(fs::exists(program / "LastExp" / "EXPFILE.S3C"));

    // Only store 2 travels; no last export date means a full export despite /JENZMENY.
    velorin::TransferArchive archive(file);
    const velorin::MemTable stores =
        velorin::MemTable::fromBuffer(archive.read("ImpSkl.dat", 1 << 20));
    // This is an ASSERT because the next line indexes the first record.
    ASSERT_EQ(stores.recordCount(), 1u);
    EXPECT_EQ(stores.records()[0].asInteger("IDSkladu"), 2);
    const velorin::MemTable items =
        velorin::MemTable::fromBuffer(archive.read("ImpZas.dat", 64 << 20));
    auto moneyItems = money::CreateTBFTable();
    ASSERT_EQ(moneyItems->Open((agenda / "SKSEZZAS").string()), 0);
    int inStore2 = 0;
    // The loop reads a record before it asks for the next one, so an empty table must not enter
    // it.
    if (moneyItems->RecordCount() > 0) {
        moneyItems->First();
        do {
            inStore2 += moneyItems->Value("Sklad").toInt() == 2 ? 1 : 0;
        } while (moneyItems->Next() != money::kStatusEnd);
    }
    EXPECT_GT(items.recordCount(), 0u);
    // The source table gives only an upper limit, so the export may leave some of the store's
    // records out. With 170 records in store 2, anything from 1 to 170 passes.
    EXPECT_LE(items.recordCount(), static_cast<std::size_t>(inStore2));
    for (const velorin::Record& item : items.records()) {
        EXPECT_EQ(item.asInteger("Sklad"), 2);
    }
    const std::string log = velorin::fromWin1250(readBytes(money / "VlrCLog.txt"));
    // The message about the date is logged although the run ends with status 0 and reports success
    // further down.
    EXPECT_NE(log.find("Zadejte platné datum nebo zrušte zaškrtnutí přepínače"), std::string::npos);
    EXPECT_NE(
        log.find("Celkový počet vyexportovaných zásob: " + std::to_string(items.recordCount())),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("Požadovaná operace proběhla úspěšně."), std::string::npos);

    // The card now counts the transfer.
    const velorin::MemTable registry = velorin::MemTable::fromFile(agenda / "VlrProdC.tld");
    EXPECT_EQ(registry.records()[0].asInteger("PoslIDExp"), 1);
}

TEST_F(VlrcenProcessTest, AMissingParameterEndsTheProcessAfterTheHelpQuestion) {
    const QString xvfb = QStandardPaths::findExecutable("xvfb-run");
    const QString xdotool = QStandardPaths::findExecutable("xdotool");
    if (xvfb.isEmpty() || xdotool.isEmpty()) {
        GTEST_SKIP() << "xvfb-run and xdotool are needed to answer the box like a user";
    }
    // Under a real X server a user answers the box with "No" (Escape).
    const QString script =
        "\"$@\" & pid=$!; "
        "xdotool search --sync --onlyvisible --name 'Velorin' >/dev/null; "
        "for i in $(seq 1 40); do sleep 0.5; kill -0 $pid 2>/dev/null || break; "
        "xdotool key Escape; done; wait $pid";
    // Bash takes "vlrcen" as $0 and the rest as "$@", the command to start. The script waits for
    // the window, then presses Escape every half second, up to 40 times or about 20 seconds, until
    // the process is gone. The final wait passes on the program's exit status.
    QStringList arguments = {"-a",     "bash",
                             "-c",     script,
                             "vlrcen", QString::fromStdString((program / "vlrcen").string())};
    arguments << parameters(false);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // An inherited offscreen setting would keep the window off the X server, where xdotool could
    // never find it. For the same reason environment() is not used here.
    env.remove("QT_QPA_PLATFORM");
    const ProcessRun run = runProgram(xvfb, arguments, env, 60000);
    ASSERT_TRUE(run.finished) << run.output;
    EXPECT_NE(run.exitCode, 0);
    // Nothing is logged, and the rest of start-up never ran.
    const std::string log = readBytes(money / "VlrCLog.txt");
    EXPECT_TRUE(log.empty()) << log;
}

}  // namespace

// QProcess is used directly because runProgram returns only after the program has ended, and the
// arguments must be read while it is alive.
TEST_F(VlrcenProcessTest, ThePasswordIsNotInTheArgumentsOfTheRunningBridge) {
    QProcess process;
    process.setProgram(QString::fromStdString((program / "vlrcen").string()));
    process.setArguments(parameters());
    process.setProcessEnvironment(environment());
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    // The log is written by start-up, after the arguments were read: from then
    // on the bridge waits on its wizard page.
    const fs::path log = money / "VlrCLog.txt";
    // waitForFinished doubles as a pause of 100 ms, so the log has up to 600 × 100 ms, or 60
    // seconds, to appear. If the process ends early the pauses return at once.
    for (int i = 0; i < 600 && !fs::exists(log); ++i) {
        process.waitForFinished(100);
    }
    ASSERT_TRUE(fs::exists(log)) << process.readAll().toStdString();
    // The command line can be read from /proc only while the process lives.
    ASSERT_EQ(process.state(), QProcess::Running);
    const std::string cmdline =
        readBytes("/proc/" + std::to_string(process.processId()) + "/cmdline");
    process.kill();
    process.waitForFinished();
    // Proves that the command line was really read. On an empty string the next check would pass
    // without showing anything.
    EXPECT_NE(cmdline.find("?AKTJMENO=Novák?AKTJMENO"), std::string::npos);
    EXPECT_EQ(cmdline.find("heslo?"), std::string::npos);
    // The mask has five characters, as many as the password it replaces, and the markers around it
    // stay.
    EXPECT_NE(cmdline.find("?AKTHESLO=xxxxx?AKTHESLO"), std::string::npos);
}
