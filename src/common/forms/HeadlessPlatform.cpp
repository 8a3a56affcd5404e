/*
 * Lets programs run with or without a screen. The platform is chosen through environment
 * variables, which Qt reads when the application object is created, so PrepareUnattendedRun
 * belongs before that and SettleProgramApplication after it. The latter records whether the
 * offscreen platform is really in use, and that shared flag is what the dialogs ask about.
 */
#include "common/forms/HeadlessPlatform.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QtGlobal>

#include <cstdio>

#include "common/forms/CzechQtTexts.h"
#include "common/ui/Reporter.h"

namespace velorin {

namespace {

bool& withoutDisplay() {
    static bool on = false;
    return on;
}

QtMessageHandler& previousHandler() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

// Critical and fatal messages still go where Qt sends them.
void quietMessageHandler(QtMsgType type, const QMessageLogContext& context,
                         const QString& message) {
    // Debug, info and warning messages are dropped here.
    if (type != QtCriticalMsg && type != QtFatalMsg) {
        return;
    }
    if (previousHandler() != nullptr) {
        previousHandler()(type, context, message);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message));
    }
}

}  // namespace

void UseOffscreenPlatformWithoutDisplay() {
    // A platform that is already set is respected, even an empty one. For the two display
    // variables, empty counts the same as unset.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

void PrepareUnattendedRun() {
    UseOffscreenPlatformWithoutDisplay();
    // A display that is named but cannot be reached (a variable left over
    // from a session that is gone) would abort the run: Qt falls back to the
    // next platform of the list.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
                                       ? QByteArray("xcb;offscreen")
                                       : QByteArray("wayland;xcb;offscreen"));
    }
    if (qEnvironmentVariableIsEmpty("VELORIN_DEBUG")) {
        // Must run once only: a second call would store the quiet handler as its own predecessor,
        // and a critical message would then call itself without end.
        previousHandler() = qInstallMessageHandler(quietMessageHandler);
    }
}

void SettleProgramPlatform() {
    // Asks Qt for the platform it actually loaded, so a fallback from an unreachable display is
    // noticed too.
    SetRunsWithoutDisplay(QGuiApplication::platformName() == QStringLiteral("offscreen"));
}

std::vector<std::string> SettleProgramApplication(int argc, char** argv) {
    SettleProgramPlatform();
    LoadCzechQtTexts();
    std::vector<std::string> arguments;
    // Starts at 1 because argv[0] is the program's own name.
    for (int i = 1; i < argc; ++i) {
        arguments.emplace_back(argv[i]);
    }
    return arguments;
}

bool RunsWithoutDisplay() {
    return withoutDisplay();
}

void SetRunsWithoutDisplay(bool on) {
    withoutDisplay() = on;
}

void WriteBoxToStandardError(const std::string& text) {
    // The application name is available only while an application object exists; a fixed name
    // stands in otherwise.
    const std::string program = QCoreApplication::instance() != nullptr
                                    ? QCoreApplication::applicationName().toStdString()
                                    : std::string("velorin");
    const std::string line = program + ": " + OneLine(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace velorin
