// The shop bridge's plug-in context: the shared bridge context with the
// shop's identity, its folders under "Vln_prod", the settings of the wizard
// read at start and the automatic switches.
#pragma once

#include <string>

#include "bridge/BridgeContext.h"

namespace velorin::shop {

inline constexpr const char* kApplicationTitle = "Velorin - prodejna";
inline constexpr const char* kModuleName = "[Prodejna]";
inline constexpr const char* kLogFileName = "VlrPLog.txt";
inline constexpr const char* kSettingsFileName = "VlrPSet.ini";
inline constexpr const char* kOwnFolderName = "Vln_prod";
// The folder of the automatic parameter file, under the program folder.
inline constexpr const char* kParameterFileFolderName = "VLN_PROD";

// What the wizard's controls start with: "VlrPSet.ini" [SETTING], then the
// automatic switches.
struct ShopWizardSettings {
    std::string ExpSlozka;     // edtExpSlozka, without a trailing separator
    std::string EmailAdresa;   // edtEmailAdresa
    std::string NazevSouboru;  // edtNazevSouboru
    bool UlozitDoSlozky = false;
    bool NahratNaFTP = false;           // wins over the folder, the folder over e-mail
    std::string ImpSoubor;              // edtImpSoubor
    bool SmazatSoubor = false;          // chckSmazatSoubor
    bool exportSelected = false;        // rbExport (automatic "/EXPORT")
    bool exportNotYetExported = false;  // rbExpPouzeNeexp (automatic export)
    // The FTP mark: edtImpSoubor names a file on the server ("/FTP").
    bool importFileOnFtp = false;
};

struct ShopContext : BridgeContext {
    std::string archiveFolder;  // "Vln_prod/Archiv"

    // Identity: "VlrPSet.ini" [MAIN], the central's GUID from "Agenda.ini".
    int shopId = 0;
    std::string shopName;

    ShopWizardSettings wizard;

    std::string logFile() const { return programFolder + kLogFileName; }
    std::string settingsFile() const { return agendaFolder + kSettingsFileName; }
};

}  // namespace velorin::shop
