#include "entry/DesktopChoice.h"

#include <gtest/gtest.h>
#include <vector>

using namespace orvex::entry;

namespace {

enum class Compositor { ListsWindows, ListsNothing, KWinOnTheBus };

struct ChoiceCase {
    const char* label;
    SessionFacts session;
    Compositor compositor;
    DesktopBackend backend;
    QString notice; // a part of the notice; empty: no notice
    bool compositorAsked;
    bool busAsked = false;
    bool gnomeExtensionAnswers = false;
};

void PrintTo(const ChoiceCase& c, std::ostream* os) {
    *os << c.label;
}

class DesktopChoiceTable : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(DesktopChoiceTable, PicksTheAdapterAndSaysWhyNone) {
    const ChoiceCase& c = GetParam();
    bool asked = false;
    bool busAsked = false;
    SessionProbes probes;
    probes.compositorListsWindows = [&] {
        asked = true;
        return c.compositor == Compositor::ListsWindows;
    };
    probes.kwinOnBus = [&] {
        busAsked = true;
        return c.compositor == Compositor::KWinOnTheBus;
    };
    probes.gnomeExtensionAnswers = [&] { return c.gnomeExtensionAnswers; };
    const DesktopChoice choice = ChooseDesktop(c.session, probes);
    EXPECT_EQ(choice.backend, c.backend);
    EXPECT_EQ(asked, c.compositorAsked);
    EXPECT_EQ(busAsked, c.busAsked);
    EXPECT_FALSE(choice.adapterName.isEmpty());
    EXPECT_FALSE(choice.reason.isEmpty());
    if (c.notice.isEmpty())
        EXPECT_TRUE(choice.notice.isEmpty()) << choice.notice.toStdString();
    else
        EXPECT_TRUE(choice.notice.contains(c.notice)) << choice.notice.toStdString();
}

const QString x11 = QStringLiteral("x11");
const QString wayland = QStringLiteral("wayland");
const QString tty = QStringLiteral("tty");
const QString socket = QStringLiteral("wayland-1");
const QString display = QStringLiteral(":0");

INSTANTIATE_TEST_SUITE_P(
    Sessions, DesktopChoiceTable,
    ::testing::Values(ChoiceCase{"x_session",
                                 {x11, {}, display, QStringLiteral("XFCE")},
                                 Compositor::ListsNothing,
                                 DesktopBackend::X11,
                                 {},
                                 false},
                      ChoiceCase{"x_session_wins_over_a_stray_wayland_socket",
                                 {x11, socket, display, QStringLiteral("i3")},
                                 Compositor::ListsWindows,
                                 DesktopBackend::X11,
                                 {},
                                 false},
                      ChoiceCase{"startx_from_a_console",
                                 {tty, {}, display, {}},
                                 Compositor::ListsNothing,
                                 DesktopBackend::X11,
                                 {},
                                 false},
                      ChoiceCase{"sway",
                                 {wayland, socket, {}, QStringLiteral("sway")},
                                 Compositor::ListsWindows,
                                 DesktopBackend::Wlroots,
                                 {},
                                 true},
                      ChoiceCase{"hyprland_with_xwayland",
                                 {wayland, socket, display, QStringLiteral("Hyprland")},
                                 Compositor::ListsWindows,
                                 DesktopBackend::Wlroots,
                                 {},
                                 true},
                      ChoiceCase{"wayland_socket_without_session_type",
                                 {{}, socket, display, {}},
                                 Compositor::ListsWindows,
                                 DesktopBackend::Wlroots,
                                 {},
                                 true},
                      ChoiceCase{"kde_plasma_by_its_name_never_falls_back_to_xwayland",
                                 {wayland, socket, display, QStringLiteral("KDE")},
                                 Compositor::KWinOnTheBus,
                                 DesktopBackend::KWin,
                                 {},
                                 false},
                      ChoiceCase{"kde_in_a_desktop_list_in_other_case",
                                 {wayland, socket, {}, QStringLiteral("plasma:kde")},
                                 Compositor::ListsNothing,
                                 DesktopBackend::KWin,
                                 {},
                                 false},
                      ChoiceCase{"kwin_on_the_bus_of_an_unnamed_session",
                                 {{}, socket, display, {}},
                                 Compositor::KWinOnTheBus,
                                 DesktopBackend::KWin,
                                 {},
                                 true,
                                 true},
                      ChoiceCase{"kde_on_x11_is_x11",
                                 {x11, {}, display, QStringLiteral("KDE")},
                                 Compositor::KWinOnTheBus,
                                 DesktopBackend::X11,
                                 {},
                                 false},
                      ChoiceCase{
                          "gnome_without_the_extension_says_how_to_enable_it",
                          {wayland, socket, display, QStringLiteral("ubuntu:GNOME")},
                          Compositor::ListsNothing,
                          DesktopBackend::Gnome,
                          QStringLiteral("gnome-extensions enable orvex@orvex.example, then log in again"),
                          true,
                          true},
                      ChoiceCase{"gnome_with_the_extension_answering",
                                 {wayland, socket, display, QStringLiteral("ubuntu:GNOME")},
                                 Compositor::ListsNothing,
                                 DesktopBackend::Gnome,
                                 {},
                                 true,
                                 true,
                                 true},
                      ChoiceCase{"the_extension_is_not_asked_outside_gnome",
                                 {wayland, socket, display, QStringLiteral("weston")},
                                 Compositor::ListsNothing,
                                 DesktopBackend::None,
                                 QStringLiteral("does not list its windows"),
                                 true,
                                 true,
                                 true},
                      ChoiceCase{"unknown_compositor",
                                 {wayland, socket, display, QStringLiteral("weston")},
                                 Compositor::ListsNothing,
                                 DesktopBackend::None,
                                 QStringLiteral("does not list its windows"),
                                 true,
                                 true},
                      ChoiceCase{"wayland_session_whose_compositor_is_gone",
                                 {wayland, {}, display, {}},
                                 Compositor::ListsNothing,
                                 DesktopBackend::None,
                                 QStringLiteral("does not list its windows"),
                                 true,
                                 true},
                      ChoiceCase{"no_desktop_at_all",
                                 {tty, {}, {}, {}},
                                 Compositor::ListsNothing,
                                 DesktopBackend::None,
                                 QStringLiteral("no desktop session"),
                                 false}),
    [](const ::testing::TestParamInfo<ChoiceCase>& param) { return std::string(param.param.label); });

struct Logged {
    QtMsgType type;
    QString text;
};
std::vector<Logged>* logged = nullptr;

void keepMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
    logged->push_back({type, text});
}

// What LogDesktopChoice writes for a choice.
std::vector<Logged> logOf(const DesktopChoice& choice) {
    std::vector<Logged> messages;
    logged = &messages;
    const QtMessageHandler previous = qInstallMessageHandler(keepMessage);
    LogDesktopChoice(choice);
    qInstallMessageHandler(previous);
    logged = nullptr;
    return messages;
}

// On GNOME the compositor is probed for a protocol it does not offer, and KWin on the bus: the log says
// so once, as the reason of the choice, at info level. Only what the user should do is a warning.
TEST(DesktopChoiceLog, OneInfoLineSaysWhichAdapterAndWhyAndOnlyWhatToDoIsAWarning) {
    SessionProbes probes;
    probes.compositorListsWindows = [] { return false; };
    probes.kwinOnBus = [] { return false; };
    probes.gnomeExtensionAnswers = [] { return false; };
    const SessionFacts gnome{wayland, socket, display, QStringLiteral("ubuntu:GNOME")};
    const DesktopChoice withoutExtension = ChooseDesktop(gnome, probes);
    for (const char* part : {"XDG_SESSION_TYPE is wayland", "does not list its windows",
                             "KWin is not on the session bus", "ubuntu:GNOME", "extension does not answer"})
        EXPECT_TRUE(withoutExtension.reason.contains(QLatin1String(part)))
            << withoutExtension.reason.toStdString();
    const std::vector<Logged> log = logOf(withoutExtension);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].type, QtInfoMsg);
    EXPECT_EQ(log[0].text, QStringLiteral("Desktop adapter: none (GNOME Shell extension not enabled); ") +
                               withoutExtension.reason);
    EXPECT_EQ(log[1].type, QtWarningMsg);
    EXPECT_EQ(log[1].text, withoutExtension.notice);

    probes.gnomeExtensionAnswers = [] { return true; };
    const std::vector<Logged> recording = logOf(ChooseDesktop(gnome, probes));
    ASSERT_EQ(recording.size(), 1u);
    EXPECT_EQ(recording[0].type, QtInfoMsg);
    EXPECT_TRUE(
        recording[0].text.startsWith(QStringLiteral("Desktop adapter: Wayland (GNOME Shell extension); ")))
        << recording[0].text.toStdString();
}

} // namespace
