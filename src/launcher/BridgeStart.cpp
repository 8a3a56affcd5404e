#include "launcher/BridgeStart.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "common/ini/IniFile.h"
#include "common/platform/FileNames.h"
#include "launcher/AgendaFacts.h"
#include "launcher/MoneyDataLocation.h"

namespace velorin::launcher {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kShopBridge = "VLRPROD.EXE";
constexpr const char* kCentralBridge = "VLRCEN.EXE";
#else
constexpr const char* kShopBridge = "vlrprod";
constexpr const char* kCentralBridge = "vlrcen";
#endif

// The name both opens and closes the item: "AKTROK" with value "x" gives "?AKTROK=x?AKTROK". An
// empty value still gives a complete item.
std::string item(const std::string& name, const std::string& value) {
    return "?" + name + "=" + value + "?" + name;
}

// A switch item when the parameter was given ("?/FTP=?/FTP").
void addFlag(std::string& switches, const LauncherCommandLine& commandLine,
             const std::string& name) {
    if (commandLine.GetParam(name)) {
        switches += item("/" + name, "");
    }
}

// A value item when the parameter has a value.
void addValue(std::string& switches, const LauncherCommandLine& commandLine,
              const std::string& name) {
    const auto value = commandLine.value(name);
    if (value && !value->empty()) {
        switches += item("/" + name, *value);
    }
}

// Creates the file only when no file of that name exists; false otherwise.
bool createNewFile(const fs::path& file) {
    // The "x" mode makes the existence test and the creation one step, so two launchers trying the
    // same number cannot both succeed.
    std::FILE* handle = std::fopen(file.string().c_str(), "wx");
    if (handle == nullptr) {
        return false;
    }
    std::fclose(handle);
    std::error_code ec;
    // Done while the file is still empty, because StartBridge writes the password into it
    // afterwards.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace,
                    ec);
    return true;
}

// Used on paths that report a failure of their own, so an error from the removal is dropped rather
// than thrown over it.
void removeQuietly(const std::string& file) {
    std::error_code ec;
    fs::remove(file, ec);
}

}  // namespace

// `withPassword` decides only about the AKTHESLO item; the others keep their order. StartBridge
// passes false when the password goes into the parameter file.
std::vector<std::string> BuildParameterItems(const LauncherContext& context,
                                             const std::string& today, bool withPassword) {
    std::vector<std::string> items = {item("AKTROK", context.yearFolder)};
    if (withPassword) {
        items.push_back(item("AKTHESLO", context.password));
    }
    items.push_back(item("AKTCFGNAME", context.configurationName));
    items.push_back(item("MAIN", context.programFolder));
    items.push_back(item("MVERZE", context.moneyVersionText));
    items.push_back(item("AKTJMENO", context.userName));
    items.push_back(item("AKTDATUMM", today));
    return items;
}

std::string BuildSwitchString(LauncherKind kind, const LauncherCommandLine& commandLine) {
    std::string switches;
    if (kind == LauncherKind::Shop) {
        addFlag(switches, commandLine, "EXPORT");
        addFlag(switches, commandLine, "FTP");
        addFlag(switches, commandLine, "EMAIL");
        addFlag(switches, commandLine, "DELETE");
        addValue(switches, commandLine, "ISOUBOR");
        addValue(switches, commandLine, "ESOUBOR");
        addValue(switches, commandLine, "ESLOZKA");
    } else {
        addValue(switches, commandLine, "IDPRODEJNY");
        addFlag(switches, commandLine, "JENZMENY");
        // The central's unattended import of a shop's file.
        addFlag(switches, commandLine, "FTP");
        addFlag(switches, commandLine, "DELETE");
        addValue(switches, commandLine, "ISOUBOR");
        // Every waiting shop file of a folder.
        addValue(switches, commandLine, "ISLOZKA");
    }
    switches += item("/ERRORCLOSE", "");
    return switches;
}

std::string BridgeFolder(const LauncherContext& context) {
    return SubFolder(context.programFolder, context.isShop() ? "VLN_PROD" : "VLN_CEN");
}

// The shop's executable is looked for in the program folder itself, the central's in its own
// subfolder. StartBridge passes BridgeFolder to the runner in both cases.
std::string BridgeExecutable(const LauncherContext& context) {
    const fs::path folder =
        context.isShop() ? fs::path(context.programFolder) : fs::path(BridgeFolder(context));
    const fs::path wanted = folder / (context.isShop() ? kShopBridge : kCentralBridge);
    const auto existing = FileNames::findExistingPath(wanted);
    // When nothing is found the expected path is returned, so that the caller's message can name
    // it.
    return (existing ? *existing : wanted).string();
}

// Takes the lowest free number: with "~param1" and "~param2" present it creates "~param3". The
// bare name is returned because the bridge receives it in that form.
std::optional<std::string> CreateParameterFile(const std::string& folder) {
    for (int number = 1; number <= kMaxParameterFiles; ++number) {
        const std::string name = "~param" + std::to_string(number);
        const fs::path file = fs::path(folder) / name;
        // Ignoring letter case also skips "~PARAM1", which the exclusive creation would not notice
        // on a case-sensitive file system.
        if (FileNames::existsIgnoreCase(file)) {
            continue;
        }
        if (createNewFile(file)) {
            return name;
        }
        std::error_code ec;
        // The name looked free but the creation failed. If the file exists now, another launcher
        // took it in between and the next number is tried; if not, higher numbers would fail the
        // same way.
        if (!fs::exists(file, ec)) {
            return std::nullopt;  // not taken, just not writable
        }
    }
    return std::nullopt;
}

BridgeOutcome StartBridge(const LauncherContext& context, const LauncherCommandLine& commandLine,
                          const std::string& today, const BridgeRunner& runner, LauncherLog& log) {
    BridgeOutcome outcome;
    if (context.isShop() && !IsShopAgenda(context.agendaFolder)) {
        log.Fail(
            "CHYBA: aktuálně vybraná agenda není nastavena jako \"Prodejna\".\r\rKlepněte na "
            "\"Změnit aktuálně nastavenou agendu Money\" a vyberte správnou agendu.",
            MessageBoxType::Warning);
        return outcome;
    }
    if (!context.isShop() && IsShopAgenda(context.agendaFolder)) {
        log.Fail("CHYBA: aktuálně vybraná agenda \"" + context.agendaName +
                     "\" je nastavena jako \"Prodejna\".\r\rModul [Skladová centrála] lze "
                     "spustit pouze v agendě, která není opatřena tímto příznakem.",
                 MessageBoxType::Warning);
        return outcome;
    }

    // A bridge that is not installed leaves no parameter file behind.
    const std::string executable = BridgeExecutable(context);
    std::error_code ec;
    if (!fs::is_regular_file(executable, ec)) {
        log.Fail(std::string("CHYBA: nebyl nalezen spouštěcí soubor modulu ") +
                 (context.isShop() ? "[Prodejna]" : "[Skladová centrála]") + "\r\r" + executable);
        return outcome;
    }
    // The bridge's folder is its working folder in both modes (a fresh
    // installation may not have it yet); a start in a folder that is not
    // there fails.
    const std::string bridgeFolder = BridgeFolder(context);
    fs::create_directories(bridgeFolder, ec);

    if (!context.parametric) {
        outcome.started = runner.startDetached(
            executable, BuildParameterItems(context, today, true), bridgeFolder);
        if (!outcome.started) {
            log.Fail("CHYBA: nelze spustit soubor " + executable);
        }
        return outcome;
    }

    const std::optional<std::string> name = CreateParameterFile(bridgeFolder);
    if (!name) {
        log.Fail("CHYBA: ve složce " + bridgeFolder +
                 " nelze vytvořit soubor parametrů (názvy ~param1 až ~param999 jsou obsazené "
                 "nebo do složky nelze zapisovat). Smažte staré soubory ~param*.");
        return outcome;
    }
    const std::string parameterFile = bridgeFolder + *name;
    try {
        // The password travels in the owner-only file, not on the bridge's
        // command line where every local user could read it.
        IniFile(parameterFile)
            .WriteString(
                "MAIN", "PARAM",
                item("AKTHESLO", context.password) + BuildSwitchString(context.kind, commandLine));
    } catch (const std::exception& error) {
        removeQuietly(parameterFile);
        log.Fail("CHYBA: nelze zapsat soubor parametrů " + parameterFile + "\r" + error.what());
        return outcome;
    }
    std::vector<std::string> arguments = BuildParameterItems(context, today, false);
    arguments.push_back(item("/AUTOEXPIMP", *name));

    const ProgramRunResult run = runner.runAndWait(executable, arguments, bridgeFolder);
    if (!run.started) {
        // A bridge that ran has read and deleted the file; afterwards the
        // name may belong to another launcher's run already.
        removeQuietly(parameterFile);
        log.Fail("CHYBA: nelze spustit soubor " + executable);
        return outcome;
    }
    outcome.started = true;
    if (!run.crashed) {
        outcome.exitCode = run.exitCode;
    }
    return outcome;
}

}  // namespace velorin::launcher
