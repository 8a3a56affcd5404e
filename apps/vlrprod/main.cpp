// vlrprod: the shop bridge.
#include <QApplication>

#include <string>
#include <vector>

#include "bridge/BridgeStartup.h"
#include "common/forms/CzechQtTexts.h"
#include "common/forms/HeadlessPlatform.h"
#include "common/platform/ArgumentSecrets.h"
#include "common/platform/ProgramGuard.h"
#include "shop/forms/ShopProgram.h"

int main(int argc, char** argv) {
    if (velorin::RequestsAutomaticMode(std::vector<std::string>(argv + 1, argv + argc))) {
        velorin::PrepareUnattendedRun();
    }
    QApplication app(argc, argv);
    velorin::SettleProgramPlatform();
    velorin::LoadCzechQtTexts();
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    // Read now: from here on `ps` shows no password.
    velorin::hidePluginPassword(argc, argv);
    // Exit code 1: the run ended in an error, as for a reported one.
    return velorin::runGuarded("vlrprod", 1, [&] {
        return velorin::shop::RunShopProgram(QCoreApplication::applicationDirPath().toStdString(),
                                             arguments);
    });
}
