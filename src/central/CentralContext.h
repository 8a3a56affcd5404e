// The central bridge's plug-in context: the shared bridge context with the
// central's own settings, switches and file names.
#pragma once

#include <optional>
#include <string>

#include "bridge/BridgeContext.h"
#include "central/ShopSelection.h"

namespace velorin::central {

inline constexpr const char* kApplicationTitle = "Velorin - centrála";
inline constexpr const char* kModuleName = "[Skladová centrála]";
inline constexpr const char* kLogFileName = "VlrCLog.txt";
inline constexpr const char* kSettingsFileName = "VlrCSet.ini";

struct CentralContext : BridgeContext {
    std::string configurationSettingsFile;
    std::string lastImportFolder;
    int slaveNumber = 0;

    bool changesOnly = false;  // "/JENZMENY"
    int requestedShop = 0;     // "/IDPRODEJNY"
    // An unattended import instead of the export: "/ISOUBOR" names the shop
    // file (with "/FTP" a file on the FTP server).
    std::string automaticImportFile;
    bool automaticImportFromFtp = false;  // "/FTP"
    // Runs for several shops. "/IDPRODEJNY *" or a list: an export for each
    // shop, each as a run of its own.
    std::optional<ShopSelection> exportSelection;
    // An import of every waiting shop file: "/ISLOZKA" names the folder
    // (with "/ISOUBOR" a pattern of names, "*.S3P" without it); "/FTP" with
    // an "/ISOUBOR" pattern takes the matching files of the FTP server.
    std::string automaticImportFolder;
    std::string automaticImportPattern;

    bool severalShops() const { return exportSelection.has_value() || severalShopFiles(); }
    bool severalShopFiles() const { return !automaticImportPattern.empty(); }

    std::string logFile() const { return moneyMainFolder + kLogFileName; }
    std::string settingsFile() const { return agendaFolder + kSettingsFileName; }
};

}  // namespace velorin::central
