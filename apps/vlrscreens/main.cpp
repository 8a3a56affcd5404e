// vlrscreens: saves a PNG of each window of the programs, filled with typical
// content, into a folder (default "screens"). Runs without a display.
//   vlrscreens [folder]
#include <QApplication>

#include <iostream>
#include <string_view>

#include "CentralScreens.h"
#include "CommonScreens.h"
#include "FtpScreens.h"
#include "InstallerScreens.h"
#include "LauncherScreens.h"
#include "PrintScreens.h"
#include "ShopCardScreens.h"
#include "ShopScreens.h"
#include "common/forms/CzechQtTexts.h"
#include "common/platform/ProgramGuard.h"

int main(int argc, char** argv) {
    // An option is never taken for the folder.
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        const bool help = argc == 2 && (std::string_view(argv[1]) == "--help" ||
                                        std::string_view(argv[1]) == "-h");
        (help ? std::cout : std::cerr)
            << "usage: vlrscreens [folder]   (default folder: screens)\n";
        return help ? 0 : 2;
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    velorin::LoadCzechQtTexts();
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("screens");

    return velorin::runGuarded("vlrscreens", 1, [&] {
        std::vector<velorin::Screen> screens = commonScreens();
        for (auto&& group : {ftpScreens(), centralScreens(), shopCardScreens(), launcherScreens(),
                             printScreens(), installerScreens(), shopScreens()}) {
            for (const velorin::Screen& screen : group) {
                screens.push_back(screen);
            }
        }
        return velorin::saveScreens(screens, folder) == 0 ? 0 : 1;
    });
}
