#include <QCoreApplication>
#include <QLocale>
#include <gtest/gtest.h>

// Tests run with a Qt application object, so that event loops, timers and locales behave as in the agent.
// Texts made with the user's locale are those of the C locale, whatever the system's is (under wine it
// follows wine's settings, not LC_ALL).
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale::c());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
