// A central agenda with sample data (stores, groups, series, centres, orders,
// activities, price levels) made by the installation library, and the
// plug-in context pointing at it.
#pragma once

#include <filesystem>
#include <random>

#include "central/CentralContext.h"
#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"

namespace velorin::central::test {

struct RegistryAgenda {
    RegistryAgenda() {
        std::random_device random;
        root = std::filesystem::temp_directory_path() / ("vlrreg-test-" + std::to_string(random()));
        money::InitOptions init;
        init.programDir = root / "Money";
        money::initInstallation(init);
        money::AgendaOptions agenda;
        agenda.programDir = init.programDir;
        agenda.code = "CEN";
        agenda.name = "Sklad Čechy";
        agenda.years = {"2026"};
        agendaDir = money::createAgenda(agenda);
        money::SampleOptions sample;
        sample.agendaDir = agendaDir;
        sample.cards = 5;
        sample.addresses = 2;
        money::generateCentralSample(sample);
        yearDir = agendaDir / "ROK.2026";
        context.agendaFolder = agendaDir.string() + "/";
        context.yearFolder = yearDir.string() + "/";
        context.yearName = "2026";
        context.dataRoot = (init.programDir / "DATA").string() + "/";
        context.programFolder = (root / "Velorin").string() + "/";
        context.helpFile = context.programFolder + "Vlrcen.chm";
    }
    ~RegistryAgenda() {
        std::error_code ignored;
        std::filesystem::remove_all(root, ignored);
    }

    std::filesystem::path root;
    std::filesystem::path agendaDir;
    std::filesystem::path yearDir;
    CentralContext context;
};

}  // namespace velorin::central::test
