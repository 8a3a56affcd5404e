// The accounting system's side of an end-to-end test, built with the tools of
// the build (money-admin for installations, agendas, users, sample data and
// the sample central; vlrreg for the central's shop cards), and the
// environment a scheduler gives the launchers and bridges it starts. A helper
// whose tool fails fails the running test.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "common/text/Codec.h"
#include "support/SampleCentral.h"
#include "support/TempFolder.h"
#include "support/ToolRun.h"

namespace velorin::testing {

inline std::filesystem::path buildProgram(const std::string& name) {
    return std::filesystem::path(VELORIN_BIN_DIR) / name;
}

inline void moneyAdmin(const std::vector<std::string>& arguments) {
    const ToolRun run = runProgram(buildProgram("money-admin"), arguments, {.timeoutMs = 120000});
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
}

// The sample central (SampleCentral.h) made by money-admin: the installation
// (made again over one that is there), the agenda, its users and, with
// `options.sample`, the sample data, which addSampleCentralData adds later.
inline void addSampleCentralData(const SampleCentral& central,
                                 const SampleCentralOptions& options) {
    moneyAdmin({"sample", "central", central.agenda.string(), "--stores",
                std::to_string(options.stores), "--cards", std::to_string(options.cards),
                "--addresses", std::to_string(options.addresses), "--seed",
                std::to_string(options.seed)});
}

inline SampleCentral makeSampleCentral(const std::filesystem::path& root,
                                       const SampleCentralOptions& options) {
    const SampleCentral central = sampleCentralIn(root, options);
    const std::string program = central.program.string();
    moneyAdmin({"init", program});
    std::vector<std::string> agenda = {"agenda", program,      "--code", "CEN",
                                       "--name", options.name, "--year", options.year};
    if (options.configAsTables) {
        agenda.insert(agenda.end(), {"--config", "dat"});
    }
    if (!options.ico.empty()) {
        agenda.insert(agenda.end(), {"--ico", options.ico});
    }
    if (!options.dic.empty()) {
        agenda.insert(agenda.end(), {"--dic", options.dic});
    }
    if (!options.groupNumber) {
        agenda.push_back("--groups-without-cislo-skup");
    }
    moneyAdmin(agenda);
    for (const SampleUser& user : options.users) {
        moneyAdmin({"user", program, "--name", user.name, "--password", user.password, "--export",
                    user.exportRight});
    }
    if (options.sample) {
        addSampleCentralData(central, options);
    }
    return central;
}

// The records of a Money table, as money-admin dumps them (after a header
// line).
inline std::size_t tableRowCount(const std::filesystem::path& table) {
    const ToolRun dump =
        runProgram(buildProgram("money-admin"), {"dump", table.string()}, {.mergeChannels = false});
    EXPECT_TRUE(dump.finished && dump.exitCode == 0) << dump.output << dump.errors;
    const auto lines = std::count(dump.output.begin(), dump.output.end(), '\n');
    return lines > 0 ? static_cast<std::size_t>(lines - 1) : 0;
}

// A shop card in the central's agenda, its transfer files delivered to
// `folder`; the receipt series "PA#YY#;". `addresses`: the address book
// travels to the shop.
struct ShopCard {
    std::string name;
    std::string stores;
    std::filesystem::path folder;
    bool addresses = false;
};

inline void addShopCard(const std::filesystem::path& agenda, const std::filesystem::path& year,
                        const std::string& password, const ShopCard& card) {
    std::filesystem::create_directories(card.folder);
    std::vector<std::string> arguments = {
        agenda.string(), "--year-dir", year.string(), "--password",        password,
        "add",           "--name",     card.name,     "--stores",          card.stores,
        "--series",      "PA#YY#;",    "--folder",    card.folder.string()};
    if (card.addresses) {
        arguments.push_back("--addresses");
    }
    const ToolRun run = runProgram(buildProgram("vlrreg"), arguments, {.timeoutMs = 120000});
    ASSERT_TRUE(run.finished && run.exitCode == 0) << run.output;
}

// What a scheduler (cron, a systemd timer) or an ssh session without X gives
// the programs it starts: no display and no Qt platform chosen, so they must
// run without windows by themselves. Protocol windows close at once; the
// system's common documents folder of Money 13 and later is in the test's
// folder.
inline QProcessEnvironment headlessRunEnvironment(const std::filesystem::path& documents) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        environment.remove(variable);
    }
    environment.insert("VELORIN_AUTOCLOSE_SECONDS", "0");
    environment.insert("VELORIN_COMMON_DOCUMENTS", QString::fromStdString(documents.string()));
    environment.insert("LANG", "cs_CZ.UTF-8");
    return environment;
}

// A log the launchers and bridges write (windows-1250), as UTF-8.
inline std::string readLog(const std::filesystem::path& file) {
    return fromWin1250(readBytes(file));
}

}  // namespace velorin::testing
