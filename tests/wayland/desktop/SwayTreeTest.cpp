// Which process sway's get_tree answer names for the focused window (no compositor needed): nested and
// floating windows, XWayland windows by class, and answers that name none.
#include "platform/wayland/SwayIpc.h"

#include <gtest/gtest.h>

using orvex::platform::wayland::focusedProcessInTree;

namespace {

// One row: a raw get_tree answer, the app id of the window taken as focused, and the pid expected
// back, where 0 means none.
struct TreeCase {
    const char* label;
    const char* tree;
    const char* appId;
    std::int64_t pid;
};

void PrintTo(const TreeCase& c, std::ostream* os) {
    *os << c.label;
}

class SwayTreeTable : public ::testing::TestWithParam<TreeCase> {};

TEST_P(SwayTreeTable, NamesTheFocusedWindowsProcess) {
    const TreeCase& c = GetParam();
    // focusedProcessInTree takes the JSON text and an app id and returns the focused window's pid,
    // or 0.
    EXPECT_EQ(focusedProcessInTree(c.tree, QString::fromUtf8(c.appId)), c.pid);
}

// A root, an output and a workspace, as sway nests them, around the windows given.
#define WORKSPACE(windows, floating)                                                                         \
    R"({"type":"root","focused":false,"nodes":[{"type":"output","focused":false,"nodes":[)"                  \
    R"({"type":"workspace","focused":false,"nodes":[)" windows R"(],"floating_nodes":[)" floating            \
    R"(]}]}]})"

// The focused window is found at any depth and also among floating_nodes. An XWayland window with
// a null app_id is matched by window_properties.class. The result is 0 when the focused window has
// another app id, when no node is focused, when the focused node has no pid, and when the text is
// not JSON or is empty.
INSTANTIATE_TEST_SUITE_P(
    Trees, SwayTreeTable,
    ::testing::Values(
        TreeCase{
            "tiled",
            WORKSPACE(R"({"app_id":"w1","pid":101,"focused":false},{"app_id":"w2","pid":102,"focused":true})",
                      ""),
            "w2", 102},
        TreeCase{
            "nested in a split",
            WORKSPACE(R"({"type":"con","focused":false,"nodes":[{"app_id":"w1","pid":7,"focused":true}]})",
                      ""),
            "w1", 7},
        TreeCase{"floating",
                 WORKSPACE(R"({"app_id":"w1","pid":5,"focused":false})",
                           R"({"app_id":"w2","pid":6,"focused":true})"),
                 "w2", 6},
        TreeCase{
            "XWayland window by its class",
            WORKSPACE(R"({"app_id":null,"window_properties":{"class":"XTerm"},"pid":9,"focused":true})", ""),
            "XTerm", 9},
        TreeCase{
            "focus moved on to another window",
            WORKSPACE(R"({"app_id":"w1","pid":101,"focused":false},{"app_id":"w2","pid":102,"focused":true})",
                      ""),
            "w1", 0},
        TreeCase{"an empty workspace focused", WORKSPACE("", ""), "w1", 0},
        TreeCase{"no pid", WORKSPACE(R"({"app_id":"w1","focused":true})", ""), "w1", 0},
        TreeCase{"not JSON", "i3-ipc garbage", "w1", 0}, TreeCase{"empty", "", "", 0}));

} // namespace
