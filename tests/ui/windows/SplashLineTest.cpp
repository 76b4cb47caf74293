#include "Windows.h"

#include <QFontMetrics>
#include <QLabel>
#include <gtest/gtest.h>

namespace orvex::ui::testing {
namespace {

// A failed step's text with the damage it names stays whole on the splash panel's status line, the
// longest of them included.
TEST(SplashPanel, TheLongestDamageLinesFitTheStatusLine) {
    Windows w;
    for (const QString& line : {
             QStringLiteral("Problem with loading login data: data.orvex has no table credentials"),
             QStringLiteral("Problem with loading login data: data.orvex is not a database file"),
             QStringLiteral("Problem with loading libraries: data.orvex is from an older version"),
             QStringLiteral("Problem with loading libraries: cut_after_praccas is not a number"),
             QStringLiteral("Problem with loading libraries: dwnl_set_interval is not a number"),
         }) {
        w.screen().LabelSplashStatus = line;
        w.render();
        const QLabel& label = *w.main.FrameSplash1->LabelSplashStatus;
        EXPECT_EQ(label.text(), line);
        EXPECT_LE(label.fontMetrics().horizontalAdvance(line), label.width()) << qPrintable(line);
    }
}

} // namespace
} // namespace orvex::ui::testing
