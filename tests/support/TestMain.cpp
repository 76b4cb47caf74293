#include <QCoreApplication>
#include <gtest/gtest.h>

// Tests run with a Qt application object, so that event loops, timers and locales behave as in the agent.
int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
