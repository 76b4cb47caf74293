#include "entry/CommandLine.h"

#include <gtest/gtest.h>
#include <sstream>
#include <vector>

namespace orvex::entry {
namespace {

struct Case {
    std::vector<const char*> arguments;
    bool start;
    int exitCode;
    const char* outStarts; // what the standard output begins with
    const char* errStarts;
};

TEST(CommandLineTest, AnswersVersionAndHelpRefusesUnknownOptionsAndLeavesTheRestToQt) {
    const std::string version = "orvex-desktop-app " + versionText() + "\n";
    const Case cases[] = {
        {{}, true, 0, "", ""},
        {{"-platform", "xcb"}, true, 0, "", ""},
        {{"--version"}, false, 0, version.c_str(), ""},
        {{"-platform", "xcb", "--version"}, false, 0, version.c_str(), ""},
        {{"--help"}, false, 0, "Usage: orvex-desktop-app", ""},
        {{"-h"}, false, 0, "Usage: orvex-desktop-app", ""},
        {{"--versio"}, false, 2, "", "orvex-desktop-app: unknown option --versio (see --help)\n"},
        {{"--"}, false, 2, "", "orvex-desktop-app: unknown option --"},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        const CommandLineOutcome outcome = readCommandLine(c.arguments, out, err);
        SCOPED_TRACE(c.arguments.empty() ? "(none)" : c.arguments.back());
        EXPECT_EQ(outcome.start, c.start);
        EXPECT_EQ(outcome.exitCode, c.exitCode);
        EXPECT_TRUE(out.str().starts_with(c.outStarts)) << out.str();
        EXPECT_TRUE(err.str().starts_with(c.errStarts)) << err.str();
        EXPECT_EQ(out.str().empty(), *c.outStarts == '\0') << out.str();
        EXPECT_EQ(err.str().empty(), *c.errStarts == '\0') << err.str();
    }
}

TEST(CommandLineTest, TheVersionNamesTheReleaseAndTheNumberTheServerCompares) {
    EXPECT_EQ(versionText(), ORVEX_VERSION_TEXT " (" ORVEX_VERSION_DIGITS ")");
}

} // namespace
} // namespace orvex::entry
