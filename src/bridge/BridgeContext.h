// What start-up derives from the parameter string and the agenda, common to
// the central and the shop bridge: held by the main form for the whole run.
// Each bridge's own context adds its identity and settings. Folder paths carry
// a trailing separator.
#pragma once

#include <string>

#include "common/context/ParameterTable.h"

namespace velorin {

struct BridgeContext {
    ParameterTable mtParametry;

    std::string programFolder;
    std::string helpFile;              // help folder (HTML pages), trailing separator
    std::string settingsFolder;        // "Setting"
    std::string printTemplatesFolder;  // "PrintFrm"
    std::string tempFolder;            // "Temp"
    std::string lastExportFolder;      // "LastExp"

    std::string moneyMainFolder;
    std::string yearFolder;
    std::string yearName;
    std::string agendaFolder;
    std::string dataRoot;
    std::string agendaName;
    std::string agendaCode;
    std::string yearCode;

    std::string moneyVersionText;
    std::string userPassword;
    std::string userName;
    std::string configurationName;

    // The central this agenda belongs to (on the central: its own GUID).
    std::string centralGuid;
    bool deleteFileAfterImport = false;  // chckSmazatSoubor

    bool automaticMode = false;
    bool closeErrorWindows = false;
};

}  // namespace velorin
