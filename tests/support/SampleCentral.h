// The sample central of the tests: an installation of the accounting system
// with one central agenda "AGENDA.CEN" of one accounting year, its users and
// the generated sample data (stores, stock, groups, price levels, payment
// means, number series, address book). One description, made either in the
// test's own process by the installation library (SampleCentralLibrary.h) or,
// for end-to-end tests, by the money-admin program (StandInMoney.h).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace velorin::testing {

struct SampleUser {
    std::string name;
    std::string password;
    std::string exportRight = "A";  // "A" full access, "N" none
    std::string importRight = "A";
};

struct SampleCentralOptions {
    std::string programFolder = "Money S3";  // below the test's folder
    std::string name = "Sklad Čechy";        // the agenda's company name
    std::string year = "2026";
    std::vector<std::string> earlierYears;  // more year folders, not the current one
    std::string ico;
    std::string dic;
    bool configAsTables = false;  // "Agenda.ini", "Rok.ini" as ".DAT" tables
    bool groupNumber = true;      // `SKSEZSKP` has its `CisloSkup`
    std::vector<SampleUser> users;
    // The sample data; none when `sample` is off.
    bool sample = true;
    int stores = 3;
    int cards = 200;
    int addresses = 50;
    std::uint32_t seed = 1;
};

// Where the parts of a sample central are.
struct SampleCentral {
    std::filesystem::path program;  // the accounting system's program folder
    std::filesystem::path dataRoot;
    std::filesystem::path agenda;  // ".../AGENDA.CEN"
    std::filesystem::path year;    // ".../AGENDA.CEN/ROK.<year>"
};

inline SampleCentral sampleCentralIn(const std::filesystem::path& root,
                                     const SampleCentralOptions& options) {
    SampleCentral central;
    central.program = root / options.programFolder;
    central.dataRoot = central.program / "DATA";
    central.agenda = central.dataRoot / "AGENDA.CEN";
    central.year = central.agenda / ("ROK." + options.year);
    return central;
}

}  // namespace velorin::testing
