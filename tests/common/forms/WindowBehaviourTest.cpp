// Every window opens centred on the screen; minimising one minimises all.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "common/forms/QtTestSupport.h"
#include "common/forms/TfrmFreeText.h"
#include "common/forms/TfrmParamErrorZprava.h"
#include "common/forms/TfrmWorking.h"

namespace velorin {
namespace {

TEST(WindowBehaviour, WindowsOpenCentred) {
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    TfrmParamErrorZprava protocol;
    TfrmWorking working;
    for (QWidget* w : std::initializer_list<QWidget*>{&protocol, &working}) {
        w->show();
        // The Manhattan length adds the x and y offsets, so being one pixel off on both axes (1 +
        // 1 = 2) still passes. frameGeometry includes title bar and borders, so the outer frame is
        // what must be centred.
        EXPECT_LE((w->frameGeometry().center() - centre).manhattanLength(), 2)
            << w->objectName().toStdString();
    }
}

TEST(WindowBehaviour, MinimisingOneWindowMinimisesTheApplication) {
    TfrmFreeText main(TfrmFreeText::Variant::Central);
    TfrmParamErrorZprava protocol;
    main.show();
    protocol.show();
    // The OR keeps the window's other state bits. Only the protocol is minimised here, so the main
    // window must have followed it.
    protocol.setWindowState(protocol.windowState() | Qt::WindowMinimized);
    EXPECT_TRUE(main.windowState() & Qt::WindowMinimized);
}

}  // namespace
}  // namespace velorin
