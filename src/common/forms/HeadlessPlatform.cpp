/*
 * Picks the offscreen platform through the environment; an empty DISPLAY counts as none, but a
 * QT_QPA_PLATFORM set to nothing still counts as set.
 */
#include "common/forms/HeadlessPlatform.h"

#include <QByteArray>
#include <QtGlobal>

namespace velorin {

void UseOffscreenPlatformWithoutDisplay() {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
}

}  // namespace velorin
