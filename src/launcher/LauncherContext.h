// What a launcher knows about its run: its own folder and mode, where the
// accounting system keeps its data, the chosen agenda and year, and the user
// who signed in. Folder paths carry a trailing separator.
#pragma once

#include <string>

namespace velorin::launcher {

enum class LauncherKind { Shop, Central };

inline constexpr const char* kShopTitle = "Prodejna";
inline constexpr const char* kCentralTitle = "Skladová centrála";
inline constexpr const char* kShopLogFileName = "VlrPLog.txt";
inline constexpr const char* kCentralLogFileName = "VlrCLog.txt";
inline constexpr const char* kInitialUserName = "uživatel bez jména";
inline constexpr const char* kInitialConfigurationName = "Default";

struct LauncherContext {
    LauncherKind kind = LauncherKind::Shop;
    std::string programFolder;
    std::string helpFile;  // shop: help folder "napoveda/vlrprun/" of the program folder
    bool parametric = false;
    std::string logFile;

    std::string dataRoot;
    std::string documentsRoot;
    std::string agendaFolder;
    std::string yearFolder;
    std::string agendaName;
    std::string yearName;
    std::string moneyVersionText;

    std::string password;  // never written anywhere but to the bridge
    std::string configurationName = kInitialConfigurationName;
    std::string userName = kInitialUserName;

    bool isShop() const { return kind == LauncherKind::Shop; }
};

}  // namespace velorin::launcher
