#pragma once

#include "app/ScreenModel.h"
#include "ui/widgets/Dot.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QWidget>
#include <functional>

namespace orvex::ui::widgets {

// The read-only memo of the status panel; every key-down in it is reported.
class StatusMemo final : public QPlainTextEdit {
public:
    explicit StatusMemo(QWidget* parent);
    std::function<void()> onKeyDown;

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

// FrameMonStatus1: two dots with their lines, the memo, sign-out, hide and the diagnostics buttons.
class StatusPanelWidget final : public QWidget {
public:
    explicit StatusPanelWidget(QWidget* parent);
    void render(const app::ScreenModel& screen);

    QLabel* LabelMonitoringNadpis;
    QPushButton* ButtonOdhlasit;
    QPushButton* ButtonSkryt;
    QLabel* LabelStatus;
    Dot* Gulicka;
    StatusMemo* CustomtextMemo1;
    QPushButton* ButtonDebug;
    Dot* Gulicka2;
    QLabel* LabelOznam;
    QPushButton* ButtonInfo;
    QLabel* LabelNoTray;
    QLabel* LabelDesktopNotice; // shown when no adapter can read this desktop
    QPushButton* YourDayLink;   // beside the heading: opens the user's view of the day

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList renderedMemo_; // the memo is read-only: only render changes it
};

} // namespace orvex::ui::widgets
