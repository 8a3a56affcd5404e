// money-admin: builds accounting-system installations for the stand-in
// platform (program folder, data root, agendas, years, users), fills sample
// data, dumps tables and holds the "NET.ACC" lock of a running station.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/ProgramGuard.h"
#include "money/TBFTable.h"
#include "money/installation/Installation.h"
#include "money/installation/InstallationCheck.h"
#include "money/installation/SampleData.h"
#include "money/installation/ShopSampleData.h"
#include "money/installation/TableDump.h"
#include "money/netacc/NetAccLock.h"

namespace fs = std::filesystem;

namespace {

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
      deterministic sales receipts and cash documents for a sales export
  dump TABLE [--index EXPR]
      the table as tab-separated UTF-8 text
  hold DATA_ROOT
      holds the NET.ACC lock until SIGINT or SIGTERM
  check DIR
      SQLite's integrity check of every table file (.DAT) below DIR, with the
      engine's collation registered; exit 1 when any file has problems
)";

class UsageError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Arguments after the command: positional ones, and options with or without a
// value. An option given twice keeps every value.
struct Arguments {
    std::vector<std::string> positional;
    std::map<std::string, std::vector<std::string>> options;

    bool flag(const std::string& name) const { return options.count(name) > 0; }
    std::optional<std::string> value(const std::string& name) const {
        const auto it = options.find(name);
        if (it == options.end())
            return std::nullopt;
        return it->second.back();
    }
    std::string required(const std::string& name) const {
        auto v = value(name);
        if (!v)
            throw UsageError("missing " + name);
        return *v;
    }
    std::vector<std::string> all(const std::string& name) const {
        const auto it = options.find(name);
        return it == options.end() ? std::vector<std::string>{} : it->second;
    }
};

Arguments parse(int argc, char** argv, int first, const std::vector<std::string>& withValue,
                const std::vector<std::string>& flags) {
    Arguments args;
    auto listed = [](const std::vector<std::string>& list, const std::string& name) {
        for (const auto& item : list)
            if (item == name)
                return true;
        return false;
    };
    for (int i = first; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg.rfind("--", 0) == 0) {
            if (listed(withValue, arg)) {
                if (i + 1 >= argc)
                    throw UsageError(arg + " needs a value");
                args.options[arg].push_back(argv[++i]);
            } else if (listed(flags, arg)) {
                args.options[arg].push_back("");
            } else {
                throw UsageError("unknown option " + arg);
            }
        } else {
            args.positional.push_back(arg);
        }
    }
    return args;
}

const std::string& onePositional(const Arguments& args, const char* what) {
    if (args.positional.size() != 1)
        throw UsageError(std::string("expected ") + what);
    return args.positional.front();
}

int number(const std::string& text, const char* what, long long low, long long high) {
    try {
        std::size_t used = 0;
        const long long value = std::stoll(text, &used);
        if (used == text.size() && value >= low && value <= high)
            return static_cast<int>(value);
    } catch (const std::exception&) {
    }
    throw UsageError(std::string(what) + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high));
}

int runInit(int argc, char** argv) {
    const auto args = parse(argc, argv, 2, {"--version", "--data-root", "--documents-root"}, {});
    money::InitOptions options;
    options.programDir = onePositional(args, "the program folder");
    if (auto v = args.value("--version"))
        options.version = *v;
    if (auto v = args.value("--data-root"))
        options.dataRoot = *v;
    if (auto v = args.value("--documents-root"))
        options.documentsRoot = *v;
    const fs::path dataRoot = money::initInstallation(options);
    // The accounting system's XML import run lives in its program folder.
    const fs::path importProgram = fs::absolute(argv[0]).parent_path() / money::kImportProgramName;
    if (fs::exists(importProgram)) {
        money::installImportProgram(options.programDir, importProgram);
    }
    std::cout << "installation " << options.programDir.string() << ", data root "
              << dataRoot.string() << "\n";
    return 0;
}

int runAgenda(int argc, char** argv) {
    const auto args =
        parse(argc, argv, 2, {"--code", "--name", "--year", "--config", "--ico", "--dic"},
              {"--shop", "--last", "--groups-without-cislo-skup", "--documents-without-mena"});
    money::AgendaOptions options;
    options.programDir = onePositional(args, "the program folder");
    options.code = args.required("--code");
    options.name = args.required("--name");
    options.years = args.all("--year");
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
    options.shop = args.flag("--shop");
    options.ico = args.value("--ico").value_or("");
    options.dic = args.value("--dic").value_or("");
    options.setLastDirs = args.flag("--last");
    options.forms.groupNumber = !args.flag("--groups-without-cislo-skup");
    options.forms.currencyFields = !args.flag("--documents-without-mena");
    const fs::path agenda = money::createAgenda(options);
    std::cout << "agenda " << agenda.string() << (options.shop ? " (shop)" : "") << "\n";
    return 0;
}

int runUser(int argc, char** argv) {
    const auto args = parse(argc, argv, 2,
                            {"--name", "--password", "--export", "--import", "--config",
                             "--default-agenda", "--default-year"},
                            {});
    money::UserOptions options;
    options.programDir = onePositional(args, "the program folder");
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

void printSummary(const money::SampleSummary& summary,
                  std::chrono::steady_clock::time_point start) {
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const auto& [table, count] : summary) std::cout << table << "\t" << count << "\n";
    std::cerr << "sample data written in " << seconds << " s\n";
}

int runCentralSample(const Arguments& args) {
    money::SampleOptions options;
    options.agendaDir = args.positional[1];
    if (auto v = args.value("--stores"))
        options.stores = number(*v, "--stores", 1, 999);
    if (auto v = args.value("--cards"))
        options.cards = number(*v, "--cards", 0, 10000000);
    if (auto v = args.value("--addresses"))
        options.addresses = number(*v, "--addresses", 0, 10000000);
    if (auto v = args.value("--seed"))
        options.seed = static_cast<std::uint32_t>(number(*v, "--seed", 0, 2147483647));
    const auto start = std::chrono::steady_clock::now();
    printSummary(money::generateCentralSample(options), start);
    return 0;
}

int runShopSample(const Arguments& args) {
    money::ShopSampleOptions options;
    options.agendaDir = args.positional[1];
    if (auto v = args.value("--receipts"))
        options.receipts = number(*v, "--receipts", 0, 10000000);
    if (auto v = args.value("--cash-documents"))
        options.cashDocuments = number(*v, "--cash-documents", 0, 10000000);
    if (auto v = args.value("--lines"))
        options.lines = number(*v, "--lines", 1, 1000);
    if (auto v = args.value("--seed"))
        options.seed = static_cast<std::uint32_t>(number(*v, "--seed", 0, 2147483647));
    const auto start = std::chrono::steady_clock::now();
    printSummary(money::generateShopSample(options), start);
    return 0;
}

int runSample(int argc, char** argv) {
    const bool shop = argc > 2 && std::string(argv[2]) == "shop";
    const auto args =
        shop ? parse(argc, argv, 2, {"--receipts", "--cash-documents", "--lines", "--seed"}, {})
             : parse(argc, argv, 2, {"--stores", "--cards", "--addresses", "--seed"}, {});
    if (args.positional.size() != 2 || (args.positional[0] != "central" && !shop))
        throw UsageError("expected: sample central AGENDA_DIR, or sample shop AGENDA_DIR");
    return shop ? runShopSample(args) : runCentralSample(args);
}

int runDump(int argc, char** argv) {
    const auto args = parse(argc, argv, 2, {"--index"}, {});
    const std::string table = onePositional(args, "a table path");
    std::ios::sync_with_stdio(false);
    money::dumpTable(table, args.value("--index").value_or(""), std::cout);
    std::cout.flush();
    return 0;
}

int runCheck(int argc, char** argv) {
    const auto args = parse(argc, argv, 2, {}, {});
    const fs::path folder = onePositional(args, "a folder");
    return money::checkInstallation(folder, std::cout) == 0 ? 0 : 1;
}

int runHold(int argc, char** argv) {
    const auto args = parse(argc, argv, 2, {}, {});
    const fs::path dataRoot = onePositional(args, "the data root");
    if (!fs::is_directory(dataRoot))
        throw std::runtime_error("the data root " + dataRoot.string() + " does not exist");
    money::blockTerminationSignals();
    auto lock = money::NetAccLock::tryLock(dataRoot);
    if (!lock)
        throw std::runtime_error("cannot lock " + (dataRoot / money::kNetAccFileName).string());
    std::cout << "holding " << (dataRoot / money::kNetAccFileName).string() << std::endl;
    money::waitForTerminationSignal();
    return 0;
}

}  // namespace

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
    for (int i = 2; i < argc; ++i) {
        if (std::string(argv[i]) == "--help") {
            std::cout << kUsage;
            return 0;
        }
    }
    try {
        if (command == "init")
            return runInit(argc, argv);
        if (command == "agenda")
            return runAgenda(argc, argv);
        if (command == "user")
            return runUser(argc, argv);
        if (command == "sample")
            return runSample(argc, argv);
        if (command == "dump")
            return runDump(argc, argv);
        if (command == "hold")
            return runHold(argc, argv);
        if (command == "check")
            return runCheck(argc, argv);
        throw UsageError("unknown command " + command);
    } catch (const UsageError& error) {
        std::cerr << "money-admin: " << error.what() << "\n\n" << kUsage;
        return 2;
    } catch (const std::bad_alloc&) {
        throw;  // runGuarded says it plainly
    } catch (const std::exception& error) {
        std::cerr << "money-admin: " << error.what() << "\n";
        return 1;
    }
}

int main(int argc, char** argv) {
    return velorin::runGuarded("money-admin", 1, [&] { return runCommand(argc, argv); });
}
