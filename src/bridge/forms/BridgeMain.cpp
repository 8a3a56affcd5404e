#include "bridge/forms/BridgeMain.h"

#include <QApplication>

#include "bridge/BridgeStartup.h"
#include "common/forms/HeadlessPlatform.h"
#include "common/platform/ArgumentSecrets.h"
#include "common/platform/ProgramGuard.h"

namespace velorin {

int RunBridgeMain(std::string_view name, int argc, char** argv, const BridgeProgram& program) {
    if (RequestsAutomaticMode(std::vector<std::string>(argv + 1, argv + argc))) {
        PrepareUnattendedRun();
    }
    QApplication app(argc, argv);
    const std::vector<std::string> arguments = SettleProgramApplication(argc, argv);
    // Read now: from here on `ps` shows no password.
    hidePluginPassword(argc, argv);
    // Exit code 1: the run ended in an error, as for a reported one.
    return runGuarded(name, 1, [&] {
        return program(QCoreApplication::applicationDirPath().toStdString(), arguments);
    });
}

}  // namespace velorin
