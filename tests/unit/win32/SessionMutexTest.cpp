/*
 * Checks that a named SessionMutex lets one holder claim the name, refuses a second object with
 * the same name, leaves other names free, and releases the name when the holder is destroyed.
 */
#include "platform/win32/SessionMutex.h"

#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

namespace orvex::platform::win32 {
namespace {

TEST(SessionMutex, OneCopyHoldsTheSessionUntilItEnds) {
    // A fresh UUID in the name keeps each run apart from other runs and processes.
    const QString name = QStringLiteral("orvex-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    auto first = std::make_unique<SessionMutex>(name);
    EXPECT_TRUE(first->claim());
    EXPECT_TRUE(first->claim()) << "claiming again keeps the claim";

    SessionMutex second(name);
    EXPECT_FALSE(second.claim());
    SessionMutex otherName(name + QStringLiteral("-other"));
    EXPECT_TRUE(otherName.claim());

    // Destroying the first object frees the name for a new claim.
    first.reset();
    SessionMutex afterTheFirstEnded(name);
    EXPECT_TRUE(afterTheFirstEnded.claim());
}

} // namespace
} // namespace orvex::platform::win32
