// The sample central (stores, groups, series, centres, orders, activities,
// price levels) made by the installation library, and the plug-in context
// pointing at it.
#pragma once

#include <filesystem>

#include "central/CentralContext.h"
#include "support/SampleCentralLibrary.h"
#include "support/TempFolder.h"

namespace velorin::central::test {

struct RegistryAgenda {
    RegistryAgenda() {
        velorin::testing::SampleCentralOptions options;
        options.programFolder = "Money";
        options.cards = 5;
        options.addresses = 2;
        const velorin::testing::SampleCentral central =
            velorin::testing::buildSampleCentral(root, options);
        agendaDir = central.agenda;
        yearDir = central.year;
        context.agendaFolder = agendaDir.string() + "/";
        context.yearFolder = yearDir.string() + "/";
        context.yearName = "2026";
        context.dataRoot = central.dataRoot.string() + "/";
        context.programFolder = (root / "Velorin").string() + "/";
        context.helpFile = context.programFolder + "napoveda/vlrcen/";
    }
    velorin::testing::TempFolder rootFolder{"vlrreg-test-"};
    std::filesystem::path root = rootFolder.path();
    std::filesystem::path agendaDir;
    std::filesystem::path yearDir;
    CentralContext context;
};

}  // namespace velorin::central::test
