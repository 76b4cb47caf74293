#include <QApplication>
#include <QLoggingCategory>
#include <gtest/gtest.h>

// The window tests run under a QApplication, as the agent does: on the offscreen platform unless
// another one is asked for (QT_QPA_PLATFORM=xcb to watch them on a display).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The offscreen platform has no notification area; the tray icon's note about it is noise here.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.core.qobject.connect=false"));
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
