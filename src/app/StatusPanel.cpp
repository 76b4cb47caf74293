#include "app/StatusPanel.h"

#include "app/Checked.h"

#include <exception>
#include <tuple>

namespace orvex::app {

void RebuildStatusMemo(Agent& agent) {
    const MonitorState& s = agent.state;
    agent.screen.CustomtextMemo1 = QStringList{s.tray.memo1_line1, s.tray.memo1_line2, s.tray.memo1_line3};
}

void SetTrayIconFile(Agent& agent, const QString& requested) {
    agent.state.tray.requestedTrayIconFile = requested;
    // While the desktop adapter cannot record, the icon shows that problem, whatever the display asks for
    // (the status panel's notice line says what to do).
    const QString& path = agent.state.desktop.canRecord() ? requested : kIconGreyRedDot;
    try {
        agent.ports.dialogs.loadTrayIcon(path);
    } catch (const std::exception& error) {
        // The blink asks for the same files twice a second: each broken one is reported once, and the
        // handler goes on with the icon shown before.
        QStringList& reported = agent.state.tray.reportedIconFiles;
        if (!reported.contains(path)) {
            reported << path;
            agent.ports.dialogs.reportError(QString::fromUtf8(error.what()));
        }
        return;
    }
    agent.screen.TrayIconFile = path;
}

void ShowDesktopChoice(Agent& agent, const QString& adapterName, const QString& notice) {
    MonitorState& s = agent.state;
    s.desktop.name = adapterName;
    agent.screen.DesktopAdapterName = adapterName;
    if (s.desktop.notice == notice)
        return;
    s.desktop.notice = notice;
    agent.screen.DesktopNotice = notice;
    const QString icon =
        s.tray.requestedTrayIconFile.isEmpty() ? s.tray.DefaultIconPath : s.tray.requestedTrayIconFile;
    if (!icon.isEmpty())
        SetTrayIconFile(agent, icon);
    ShowMonitoringLine(agent);
}

void StartBlink(Agent& agent) {
    agent.timers.GulickovyTimer.setEnabled(true);
}

void GulickovyTimerTimer(Agent& agent) {
    MonitorState& s = agent.state;
    s.tray.swappedIcon = checkedAdd(s.tray.swappedIcon, 1);
    if (s.mode.status == words::run_inactive || s.mode.status == words::run_normal) {
        s.tray.DefaultIconPath = kIconColor;
        s.tray.GreenIconPath = kIconColorGreenDot;
        s.tray.RedIconPath = kIconColorRedDot;
    } else {
        s.tray.DefaultIconPath = kIconGrey;
        s.tray.GreenIconPath = kIconGreyGreenDot;
        s.tray.RedIconPath = kIconGreyRedDot;
    }
    if (!s.tray.IconToGreen) {
        SetTrayIconFile(agent, s.tray.RedDot ? s.tray.RedIconPath : s.tray.GreenIconPath);
        s.tray.IconToGreen = true;
        return;
    }
    if (s.tray.swappedIcon <= 9)
        return;
    SetTrayIconFile(agent, s.tray.RedDot ? s.tray.RedIconPath : s.tray.DefaultIconPath);
    agent.timers.GulickovyTimer.setEnabled(false);
    s.tray.IconToGreen = false;
    s.tray.swappedIcon = 0;
}

namespace {

// While the paused display is up, the server line it covers is kept in the saved panel, so that a reply
// that arrives during a pause shows once the pause ends.
bool pausedDisplayShown(const Agent& agent) {
    return agent.state.pause.paused_until != 0 && agent.screen.Gulicka == clBlue;
}

TColor& serverDot(Agent& agent) {
    return pausedDisplayShown(agent) ? agent.state.pause.PausedBuffer.Gulicka2 : agent.screen.Gulicka2;
}

QString& noticeLine(Agent& agent) {
    return pausedDisplayShown(agent) ? agent.state.pause.PausedBuffer.LabelOznam : agent.screen.LabelOznam;
}

struct MonitoringLine {
    TColor dot;
    Text text;
    Text memoLine;
};

MonitoringLine monitoringLineOf(const MonitorState& s) {
    if (!s.desktop.canRecord())
        return {clRed, Text::preklad_g1_red, Text::preklad_memoL1_red};
    if (s.mode.status == words::run_normal)
        return {clLime, Text::preklad_g1_green, Text::preklad_memoL1_green};
    if (s.mode.status == words::run_inactive)
        return {clOrange, Text::preklad_g1_orange, Text::preklad_memoL1_orange};
    return {clSilver, Text::preklad_g1_silver, Text::preklad_memoL1_silver};
}

void enterServerLine(Agent& agent, bool redDot, TColor dot, const QString* notice, const QString* memoLine2) {
    MonitorState& s = agent.state;
    s.tray.RedDot = redDot;
    serverDot(agent) = dot;
    if (memoLine2 != nullptr) {
        s.tray.memo1_line2 = *memoLine2;
        RebuildStatusMemo(agent);
    }
    if (notice != nullptr)
        noticeLine(agent) = *notice;
}

} // namespace

void ShowMonitoringLine(Agent& agent) {
    MonitorState& s = agent.state;
    if (s.mode.status.isEmpty())
        return;
    const MonitoringLine line = monitoringLineOf(s);
    const bool paused = pausedDisplayShown(agent);
    (paused ? s.pause.PausedBuffer.Gulicka : agent.screen.Gulicka) = line.dot;
    (paused ? s.pause.PausedBuffer.LabelStatus : agent.screen.LabelStatus) = s.texts[line.text];
    s.tray.memo1_line1 = s.texts[line.memoLine];
    RebuildStatusMemo(agent);
}

void EnterSettingsReceivedDisplay(Agent& agent) {
    MonitorState& s = agent.state;
    noticeLine(agent) = s.texts[app::Text::preklad_g2_ok2];
    enterServerLine(agent, false, clLime, nullptr, &s.texts[app::Text::preklad_memoL2_ok]);
}

void EnterSettingsFailedDisplay(Agent& agent, const QString* notice) {
    enterServerLine(agent, true, clRed, notice, &agent.state.texts[app::Text::preklad_memoL2_problem]);
}

void EnterRowUploadedDisplay(Agent& agent) {
    MonitorState& s = agent.state;
    noticeLine(agent) = s.texts[app::Text::preklad_g2_ok3];
    enterServerLine(agent, false, clLime, nullptr, &s.texts[app::Text::preklad_memoL2_ok]);
}

void EnterNothingToUploadDisplay(Agent& agent) {
    noticeLine(agent) = agent.state.texts[app::Text::preklad_g2_ok4];
    serverDot(agent) = clSilver;
}

void EnterRowUnreadableDisplay(Agent& agent) {
    MonitorState& s = agent.state;
    enterServerLine(agent, true, clRed, nullptr, &s.texts[app::Text::preklad_memoL2_problem]);
    noticeLine(agent) = s.texts[app::Text::preklad_g2_nok6];
}

void EnterUploadFailedDisplay(Agent& agent, const QString* notice) {
    enterServerLine(agent, true, clRed, notice, &agent.state.texts[app::Text::preklad_memoL2_problem]);
}

void EnterPausedDisplay(Agent& agent) {
    MonitorState& s = agent.state;
    ScreenModel& screen = agent.screen;
    s.pause.PausedBuffer =
        PauseSnapshot{screen.Gulicka, screen.Gulicka2, screen.LabelStatus, screen.LabelOznam};
    screen.CustomtextMemo1Visible = false;
    screen.Gulicka = clBlue;
    screen.Gulicka2 = clBlue;
    screen.LabelStatus = s.texts[app::Text::preklad_g1_blue];
    screen.LabelOznam = s.texts[app::Text::preklad_g2_blue];
    SetTrayIconFile(agent, kIconColorBlueDot);
}

void EnterResumedDisplay(Agent& agent) {
    MonitorState& s = agent.state;
    ScreenModel& screen = agent.screen;
    std::tie(screen.Gulicka, screen.Gulicka2, screen.LabelStatus, screen.LabelOznam) =
        s.pause.PausedBuffer.fields();
    screen.CustomtextMemo1Visible = true;
    SetTrayIconFile(agent, s.tray.DefaultIconPath);
}

} // namespace orvex::app
