// The sample central (SampleCentral.h) made in the test's own process by the
// installation library, for tests that link it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "money/installation/Installation.h"
#include "money/installation/SampleData.h"
#include "support/SampleCentral.h"
#include "support/TempFolder.h"

namespace velorin::testing {

// Makes the installation in `root` (or makes it again over an earlier one) and
// the central agenda in it. Throws what the installation library throws.
inline SampleCentral buildSampleCentral(const std::filesystem::path& root,
                                        const SampleCentralOptions& options) {
    const SampleCentral central = sampleCentralIn(root, options);
    money::InitOptions init;
    init.programDir = central.program;
    money::initInstallation(init);
    money::AgendaOptions agenda;
    agenda.programDir = central.program;
    agenda.code = "CEN";
    agenda.name = options.name;
    agenda.years = {options.year};
    agenda.years.insert(agenda.years.end(), options.earlierYears.begin(),
                        options.earlierYears.end());
    agenda.config = options.configAsTables ? money::ConfigForm::Table : money::ConfigForm::Ini;
    agenda.ico = options.ico;
    agenda.dic = options.dic;
    agenda.forms.groupNumber = options.groupNumber;
    money::createAgenda(agenda);
    for (const SampleUser& user : options.users) {
        money::UserOptions added;
        added.programDir = central.program;
        added.name = user.name;
        added.password = user.password;
        added.exportRight = user.exportRight;
        added.importRight = user.importRight;
        money::addUser(added);
    }
    if (options.sample) {
        money::generateCentralSample(
            {central.agenda, options.stores, options.cards, options.addresses, options.seed});
    }
    return central;
}

// The same, made once per process for each description and copied into
// `root` for every test that asks for it.
inline SampleCentral copySampleCentral(const std::filesystem::path& root,
                                       const SampleCentralOptions& options) {
    std::string key = options.programFolder + '\n' + options.name + '\n' + options.year + '\n' +
                      options.ico + '\n' + options.dic + '\n' +
                      std::to_string(options.configAsTables) + std::to_string(options.groupNumber) +
                      std::to_string(options.sample) + '\n' + std::to_string(options.stores) + '/' +
                      std::to_string(options.cards) + '/' + std::to_string(options.addresses) +
                      '/' + std::to_string(options.seed);
    for (const std::string& year : options.earlierYears) key += '\n' + year;
    for (const SampleUser& user : options.users)
        key += '\n' + user.name + '\t' + user.password + '\t' + user.exportRight + '\t' +
               user.importRight;
    static std::map<std::string, std::unique_ptr<TempFolder>> made;
    auto found = made.find(key);
    if (found == made.end()) {
        auto folder = std::make_unique<TempFolder>("velorin-central-template-");
        buildSampleCentral(folder->path(), options);
        found = made.emplace(key, std::move(folder)).first;
    }
    const std::filesystem::path program = found->second->path() / options.programFolder;
    std::filesystem::copy(program, root / options.programFolder,
                          std::filesystem::copy_options::recursive);
    return sampleCentralIn(root, options);
}

}  // namespace velorin::testing
