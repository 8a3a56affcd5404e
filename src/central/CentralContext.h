// The central bridge's plug-in context: everything start-up derives from the
// parameter string and the agenda, held by the main form for the whole run.
// Folder paths carry a trailing separator.
#pragma once

#include <string>

#include "common/context/ParameterTable.h"

namespace velorin::central {

inline constexpr const char* kModuleVersion = "2.04";
inline constexpr int kTransferFormatVersion = 5;
inline constexpr const char* kApplicationTitle = "Velorin - centrála";
inline constexpr const char* kLogFileName = "VlrCLog.txt";
inline constexpr const char* kSettingsFileName = "VlrCSet.ini";

struct CentralContext {
    ParameterTable mtParametry;

    std::string programFolder;
    std::string helpFile;              // program folder + "Vlrcen.chm"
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
    std::string configurationName;
    std::string configurationSettingsFile;

    std::string centralGuid;
    std::string lastImportFolder;
    bool deleteFileAfterImport = false;  // chckSmazatSoubor
    int slaveNumber = 0;

    bool automaticMode = false;
    bool closeErrorWindows = false;
    bool changesOnly = false;  // "/JENZMENY"
    int requestedShop = 0;     // "/IDPRODEJNY"

    std::string logFile() const { return moneyMainFolder + kLogFileName; }
    std::string settingsFile() const { return agendaFolder + kSettingsFileName; }
};

}  // namespace velorin::central
