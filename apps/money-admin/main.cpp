// money-admin: builds accounting-system installations for the stand-in
// platform (program folder, data root, agendas, years, users), fills sample
// data, dumps tables and holds the "NET.ACC" lock of a running station.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#include "accounting/TBFTable.h"
#include "common/cli/CommandLine.h"
#include "common/cli/NumberArgument.h"
#include "common/cli/UsageError.h"
#include "common/platform/ProgramGuard.h"
#include "money/installation/Installation.h"
#include "money/installation/InstallationCheck.h"
#include "money/installation/SampleData.h"
#include "money/installation/ShopSampleData.h"
#include "money/installation/TableDump.h"
#include "money/netacc/NetAccLock.h"

namespace fs = std::filesystem;
using velorin::CommandLine;
using velorin::parseCommandLine;
using velorin::readNumberArgument;
using velorin::UsageError;

namespace {

// Shown on stdout when help is asked for and on stderr after a usage error. The option names
// repeat the lists that each run function gives to parseCommandLine, so an option added there
// needs its line here too.
constexpr const char* kUsage = R"(usage: money-admin COMMAND ...

  init DIR [--version TEXT] [--data-root DIR] [--documents-root DIR]
      program folder DIR with MonS3.ini and the version record MonS3.version,
      the data root (default DIR/DATA) with an empty PRISTUP and the XMLDE
      folders; the XML import run mons3 found beside money-admin is copied
      into DIR
  agenda DIR --code CODE --name NAME --year YEAR [--year YEAR...]
         [--config ini|dat] [--shop] [--ico ICO] [--dic DIC] [--last]
         [--groups-without-cislo-skup] [--documents-without-mena]
      agenda AGENDA.CODE in the data root of the installation DIR, with its
      configuration, years ROK.YEAR and every table, created empty
  user DIR --name NAME --password PW [--export A|N] [--import A|N]
       [--config NAME] [--default-agenda CODE --default-year CODE]
      a user in PRISTUP with the scrambled password
  sample central AGENDA_DIR [--stores N] [--cards N] [--addresses N] [--seed S]
      deterministic sample data for a stock export
  sample shop AGENDA_DIR [--receipts N] [--cash-documents N] [--lines N] [--seed S]
              [--series CODE] [--cash-series CODE]
      deterministic sales receipts and cash documents for a sales export
  dump TABLE [--index EXPR]
      the table as tab-separated UTF-8 text
  hold DATA_ROOT
      holds the NET.ACC lock until SIGINT or SIGTERM
  check DIR
      SQLite's integrity check of every table file (.DAT) below DIR, with the
      engine's collation registered; exit 1 when any file has problems
)";

using Arguments = std::vector<std::string>;

// `program` is how money-admin was started (argv[0]).
int runInit(const std::string& program, const Arguments& arguments) {
    const auto args = parseCommandLine(
        arguments, {.withValue = {"--version", "--data-root", "--documents-root"}});
    money::InitOptions options;
    options.programDir = args.onePositional("the program folder");
    if (auto v = args.value("--version"))
        options.version = *v;
    if (auto v = args.value("--data-root"))
        options.dataRoot = *v;
    if (auto v = args.value("--documents-root"))
        options.documentsRoot = *v;
    const fs::path dataRoot = money::initInstallation(options);
    // The accounting system's XML import run lives in its program folder.
    const fs::path importProgram = fs::absolute(program).parent_path() / money::kImportProgramName;
    // fs::absolute completes a relative argv[0] with the working directory: bin/money-admin
    // started in /opt gives the folder /opt/bin. When the import program is not there, the copy is
    // skipped without a message and the command still succeeds.
    if (fs::exists(importProgram)) {
        money::installImportProgram(options.programDir, importProgram);
    }
    std::cout << "installation " << options.programDir.string() << ", data root "
              << dataRoot.string() << "\n";
    return 0;
}

// The options are read and tested before createAgenda is called, so a missing option or a wrong
// --config ends the command while no agenda has been started.
int runAgenda(const Arguments& arguments) {
    const auto args = parseCommandLine(
        arguments, {.withValue = {"--code", "--name", "--year", "--config", "--ico", "--dic"},
                    .switches = {"--shop", "--last", "--groups-without-cislo-skup",
                                 "--documents-without-mena"}});
    money::AgendaOptions options;
    options.programDir = args.onePositional("the program folder");
    options.code = args.required("--code");
    options.name = args.required("--name");
    // --year may be repeated, so its values are collected in a list: --year 2025 --year 2026 gives
    // two years. A command without any year shows up as an empty list, which is refused by hand.
    options.years = args.values("--year");
    if (options.years.empty())
        throw UsageError("missing --year");
    const std::string config = args.value("--config").value_or("ini");
    if (config == "ini") {
        options.config = money::ConfigForm::Ini;
    } else if (config == "dat") {
        options.config = money::ConfigForm::Table;
    } else {
        throw UsageError("--config must be ini or dat");
    }
    options.shop = args.flag("--shop").value_or(false);
    options.ico = args.value("--ico").value_or("");
    options.dic = args.value("--dic").value_or("");
    options.setLastDirs = args.flag("--last").value_or(false);
    // These two switches turn something off while the fields say what is present, hence the
    // negation: without --groups-without-cislo-skup groupNumber is true, with it false.
    options.forms.groupNumber = !args.flag("--groups-without-cislo-skup").value_or(false);
    options.forms.currencyFields = !args.flag("--documents-without-mena").value_or(false);
    const fs::path agenda = money::createAgenda(options);
    std::cout << "agenda " << agenda.string() << (options.shop ? " (shop)" : "") << "\n";
    return 0;
}

int runUser(const Arguments& arguments) {
    const auto args = parseCommandLine(
        arguments, {.withValue = {"--name", "--password", "--export", "--import", "--config",
                                  "--default-agenda", "--default-year"}});
    money::UserOptions options;
    options.programDir = args.onePositional("the program folder");
    options.name = args.required("--name");
    options.password = args.required("--password");
    options.exportRight = args.value("--export").value_or("A");
    options.importRight = args.value("--import").value_or("A");
    options.configName = args.value("--config").value_or("Default");
    options.defaultAgenda = args.value("--default-agenda").value_or("");
    options.defaultYear = args.value("--default-year").value_or("");
    money::addUser(options);
    std::cout << "user " << options.name << "\n";
    return 0;
}

// The counts go to stdout and the elapsed time to stderr. The sample data is deterministic for a
// given seed, so saved counts can be compared between runs without the varying time getting in the
// way.
void printSummary(const money::SampleSummary& summary,
                  std::chrono::steady_clock::time_point start) {
    // Read only after the `summary` argument has been produced, so the span from `start` covers
    // the whole generation. steady_clock does not jump when the system time is changed.
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [table, count] : summary) std::cout << table << "\t" << count << "\n";
    std::cerr << "sample data written in " << seconds << " s\n";
}

// Relies on runSample having checked that there are exactly two positionals, because positional[1]
// is read without another test. Options not given keep the defaults of SampleOptions.
int runCentralSample(const CommandLine& args) {
    money::SampleOptions options;
    options.agendaDir = args.positional[1];
    if (auto v = args.value("--stores"))
        options.stores = readNumberArgument(*v, "--stores", 1, 999);
    if (auto v = args.value("--cards"))
        options.cards = readNumberArgument(*v, "--cards", 0, 10000000);
    if (auto v = args.value("--addresses"))
        options.addresses = readNumberArgument(*v, "--addresses", 0, 10000000);
    // The upper limit 2147483647 is the largest signed 32-bit number, so the conversion to
    // uint32_t changes no value within the limits.
    if (auto v = args.value("--seed"))
        options.seed = static_cast<std::uint32_t>(readNumberArgument(*v, "--seed", 0, 2147483647));
    const auto start = std::chrono::steady_clock::now();
    printSummary(money::generateCentralSample(options), start);
    return 0;
}

// Has the same precondition as runCentralSample. The lower limits differ on purpose of use:
// --lines starts at 1, while either document count may be 0, so --receipts 0 --cash-documents 5
// asks for cash documents alone.
int runShopSample(const CommandLine& args) {
    money::ShopSampleOptions options;
    options.agendaDir = args.positional[1];
    if (auto v = args.value("--receipts"))
        options.receipts = readNumberArgument(*v, "--receipts", 0, 10000000);
    if (auto v = args.value("--cash-documents"))
        options.cashDocuments = readNumberArgument(*v, "--cash-documents", 0, 10000000);
    if (auto v = args.value("--lines"))
        options.lines = readNumberArgument(*v, "--lines", 1, 1000);
    if (auto v = args.value("--seed"))
        options.seed = static_cast<std::uint32_t>(readNumberArgument(*v, "--seed", 0, 2147483647));
    if (auto v = args.value("--series"))
        options.series = *v;
    if (auto v = args.value("--cash-series"))
        options.cashSeries = *v;
    const auto start = std::chrono::steady_clock::now();
    printSummary(money::generateShopSample(options), start);
    return 0;
}

int runSample(const Arguments& arguments) {
    // The kind has to be known before parsing, as it decides which options are accepted, so it
    // must be the first argument. In `--seed 1 shop DIR` this stays false, the positionals become
    // shop and DIR, and the test below refuses them.
    const bool shop = !arguments.empty() && arguments.front() == "shop";
    const auto args = parseCommandLine(
        arguments,
        {.withValue =
             shop ? std::vector<std::string>{"--receipts", "--cash-documents", "--lines", "--seed",
                                             "--series", "--cash-series"}
                  : std::vector<std::string>{"--stores", "--cards", "--addresses", "--seed"}});
    if (args.positional.size() != 2 || (args.positional[0] != "central" && !shop))
        throw UsageError("expected: sample central AGENDA_DIR, or sample shop AGENDA_DIR");
    return shop ? runShopSample(args) : runCentralSample(args);
}

int runDump(const Arguments& arguments) {
    const auto args = parseCommandLine(arguments, {.withValue = {"--index"}});
    const std::string table = args.onePositional("a table path");
    // Frees the C++ streams from keeping step with C stdio, which speeds up the output of large
    // tables. It has to come before the first output, and this command has written nothing yet.
    std::ios::sync_with_stdio(false);
    money::dumpTable(table, args.value("--index").value_or(""), std::cout);
    std::cout.flush();
    return 0;
}

int runCheck(const Arguments& arguments) {
    const fs::path folder = parseCommandLine(arguments, {}).onePositional("a folder");
    // The result is reduced to 0 or 1 because a Unix exit status keeps only the low eight bits:
    // 256 returned as it is would read as success.
    return money::checkInstallation(folder, std::cout) == 0 ? 0 : 1;
}

int runHold(const Arguments& arguments) {
    const fs::path dataRoot = parseCommandLine(arguments, {}).onePositional("the data root");
    if (!fs::is_directory(dataRoot))
        throw std::runtime_error("the data root " + dataRoot.string() + " does not exist");
    // Comes before the lock is taken, so that a SIGINT or SIGTERM arriving between locking and
    // waiting stays pending for waitForTerminationSignal instead of ending the process at once.
    money::blockTerminationSignals();
    auto lock = money::NetAccLock::tryLock(dataRoot);
    if (!lock)
        throw std::runtime_error("cannot lock " + (dataRoot / money::kNetAccFileName).string());
    // std::endl also flushes, so a script reading this line through a pipe learns that the lock is
    // held before the wait begins.
    std::cout << "holding " << (dataRoot / money::kNetAccFileName).string() << std::endl;
    money::waitForTerminationSignal();
    return 0;
}

}  // namespace

// Turns every outcome of a command into an exit code: 0 for success, 2 for wrong usage, 1 for a
// failure or for a check that found problems.
static int runCommand(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << kUsage;
        return 2;
    }
    const std::string command = argv[1];
    if (command == "--help" || command == "-h" || command == "help") {
        std::cout << kUsage;
        return 0;
    }
    // Searches the arguments before a command is chosen, so `init DIR --help` prints the usage and
    // creates nothing.
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    const Arguments arguments(argv + 2, argv + argc);
    try {
        if (command == "init")
            return runInit(argv[0], arguments);
        if (command == "agenda")
            return runAgenda(arguments);
        if (command == "user")
            return runUser(arguments);
        if (command == "sample")
            return runSample(arguments);
        if (command == "dump")
            return runDump(arguments);
        if (command == "hold")
            return runHold(arguments);
        if (command == "check")
            return runCheck(arguments);
        throw UsageError("unknown command " + command);
    } catch (const UsageError& error) {
        std::cerr << "money-admin: " << error.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        // bad_alloc derives from std::exception, so it needs this handler ahead of the general
        // one, which would otherwise take it and return 1.
        throw;  // runGuarded says it plainly
    } catch (const std::exception& error) {
        std::cerr << "money-admin: " << error.what() << "\n";
        return 1;
    }
}

int main(int argc, char** argv) {
    return velorin::runGuarded("money-admin", 1, [&] { return runCommand(argc, argv); });
}
