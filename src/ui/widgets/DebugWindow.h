#pragma once

#include "app/ScreenModel.h"
#include "ui/widgets/GridTableModel.h"
#include "ui/widgets/ToplevelWindow.h"

#include <QLabel>
#include <QTableView>
#include <array>
#include <functional>

namespace orvex::ui::widgets {

// DebugForm: live labels of the records, the input and the monitoring state, and the settings and
// activities grids; the agent's version in the top right corner.
class DebugWindow final : public ToplevelWindow {
public:
    explicit DebugWindow(const QString& version = {});
    void render(const app::ScreenModel& screen);

    std::array<QLabel*, 40> DL{};
    QLabel* LabelDesktopAdapter; // which desktop adapter reads the foreground and presence
    QTableView* DBGridSettings;
    QTableView* DBGridActivities;
    QLabel* LabelWaitingRows;
    std::function<void()> onActivated;
    std::function<void()> onClose; // the title-bar close button only hides the window

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    GridTableModel* settingsModel_;
    GridTableModel* activitiesModel_;
};

} // namespace orvex::ui::widgets
