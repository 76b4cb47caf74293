#pragma once

#include "app/Colors.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace orvex::app {

// What a diagnostics grid shows: column titles and rows of text. `generation` goes up with every run
// of the grid's query, so a renderer sees a change without comparing the rows. The rows are shared
// between copies until one of them changes.
struct GridModel {
    QStringList columns;
    QList<QStringList> rows;
    int generation = 0;
    friend bool operator==(const GridModel&, const GridModel&) = default;
};

struct MenuItem {
    QString Caption;
    bool Enabled = true;
    bool Checked = false;
    friend bool operator==(const MenuItem&, const MenuItem&) = default;
};

// Minutes of the eight timed pause items, top to bottom.
inline constexpr std::array<int, 8> kTimedPauseMinutes{5, 10, 15, 30, 45, 60, 90, 120};

// Everything the three windows and the tray show, as plain data. Handlers write it the way the
// controls were written and read it back where behaviour depends on the screen (bar width, dot colour,
// an empty notice). The Qt layer renders it after every handler. Initial values are the design-time
// state of the controls.
struct ScreenModel {
    // Main window Form480 and the application.
    bool Form480Visible = true;
    bool Form480Minimized = false;
    int Form480BringToFrontCount = 0; // raised each time a handler brings the application to the front
    bool TerminateRequested = false;  // the application was told to end

    // Panels, stacked back to front: sign-in, splash, status.
    bool FrameLogin1Visible = false;
    bool FrameSplash1Visible = true;
    bool FrameMonStatus1Visible = false;

    // Splash panel.
    QString LabelSplashStatus;
    int ShapeSplashWidth = 1;

    // Sign-in panel.
    QString LabelLang = QStringLiteral("Language");
    QString LabelCompany = QStringLiteral("Company");
    QString LabelLogin = QStringLiteral("Login");
    QString LabelOrvexKey = QStringLiteral("OrvexKey");
    QString LoginButton1 = QStringLiteral("PRIHLÁSIŤ");
    TColor LabelCompanyColor = clWhite;
    TColor LabelLoginColor = clWhite;
    TColor LabelOrvexKeyColor = clWhite;
    QStringList ComboBox1Items;
    int ComboBox1ItemIndex = -1; // -1: no entry selected
    QString EditCompany;
    QString EditLogin;
    QString EditOrvexKey;
    QString LabelLoginNote; // one line under the fields: why the panel shows although a sign-in was stored

    // Status panel.
    QString LabelMonitoringNadpis = QStringLiteral("Monitoring");
    QString ButtonOdhlasit = QStringLiteral("ODHLÁSIŤ");
    QString ButtonSkryt = QStringLiteral("SKRYŤ");
    QString LabelStatus;
    QString LabelOznam;
    TColor Gulicka = clBlack;
    TColor Gulicka2 = clBlack;
    QStringList CustomtextMemo1{QString(), QString()};
    bool CustomtextMemo1Visible = true;
    bool ButtonDebugVisible = false;
    bool ButtonInfoVisible = false;
    bool NoTrayHostNoticeShown = false;
    // Set at start: one line when no adapter can read this desktop, and the adapter's name.
    QString DesktopNotice;
    QString DesktopAdapterName;
    QString YourDayLink = QStringLiteral("Your day"); // opens the user's view of the day

    // Tray icon and menu. An empty file means the built-in design-time icon.
    QString TrayIconFile;
    MenuItem Pause2{QStringLiteral("Pause"), false, false};
    MenuItem Pause1{QStringLiteral("Pause for"), false, false};
    std::array<MenuItem, 8> TimedPauseItems{
        MenuItem{QStringLiteral("5 minutes")},  MenuItem{QStringLiteral("10 minutes")},
        MenuItem{QStringLiteral("15 minutes")}, MenuItem{QStringLiteral("30 minutes")},
        MenuItem{QStringLiteral("45 minutes")}, MenuItem{QStringLiteral("60 minutes")},
        MenuItem{QStringLiteral("90 minutes")}, MenuItem{QStringLiteral("120 minutes")}};
    MenuItem Resume1{QStringLiteral("Resume"), false, false};
    MenuItem TrayShow1{QStringLiteral("Open")};
    MenuItem TrayYourDay{QStringLiteral("Your day")};
    MenuItem TrayExit1{QStringLiteral("Exit")};

    // Diagnostics window DebugForm. DL[n] is the text of label DLn; the live labels start with their
    // own names. The grids hold what their queries returned when last run.
    bool DebugFormVisible = false;
    std::array<QString, 40> DL = initialDebugLabels();
    GridModel DBGridSettings;
    GridModel DBGridActivities;
    // Beside the activities grid: unsent rows whose credentials cannot be opened here, waiting for a
    // sign-in of their account (empty when there are none).
    QString LabelWaitingRows;

    // The user's view of the day: shown or put away, and raised each time it is asked for.
    bool YourDayVisible = false;
    int YourDayBringToFrontCount = 0;

    // Message window FormMessage.
    bool FormMessageVisible = false;
    QString LabelTime;
    QString LabelMessage;

    // Copies share their texts, so comparing a model with a copy of itself is cheap.
    friend bool operator==(const ScreenModel&, const ScreenModel&) = default;

    static std::array<QString, 40> initialDebugLabels() {
        std::array<QString, 40> labels;
        for (int n : {5, 7, 8, 11, 15, 17, 19, 20, 24, 26, 28, 29, 32, 34, 36, 38})
            labels[std::size_t(n)] = QStringLiteral("DL%1").arg(n);
        return labels;
    }
};

} // namespace orvex::app
