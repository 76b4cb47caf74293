#pragma once

#include "app/Agent.h"
#include "ui/YourDay.h"
#include "ui/widgets/DayTimeline.h"
#include "ui/widgets/GridTableModel.h"
#include "ui/widgets/ToplevelWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QTableView>
#include <QTimer>
#include <functional>

namespace orvex::ui::widgets {

// The user's view of the day: a picker of the days the data file holds, the day's timeline, the time of
// each program and the day's rows with whether each reached the server. While it is shown it looks at the
// data file once a second and reads the day again when its rows changed; put away, it runs no timer and
// reads nothing.
class YourDayWindow final : public ToplevelWindow {
public:
    explicit YourDayWindow(app::Agent& agent);
    void render(const app::ScreenModel& screen, const YourDayTexts& texts);

    // Looks at the data file now, as the live timer does each second.
    void refresh();
    const YourDayView& view() const { return view_; }

    QComboBox* dayPicker;
    DayTimeline* timeline;
    QLabel* notice; // nothing recorded, or why the data file could not be read
    QTableView* totals;
    QTableView* rows;
    QTimer live;

    std::function<void()> onClose; // the window manager asked to close it

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showPicture();
    void fillDayPicker();

    YourDayView view_;
    YourDayTexts texts_;
    GridTableModel* totalsModel_;
    GridTableModel* rowsModel_;
    int generation_ = 0;
    std::vector<std::int64_t> pickerDays_;
    int renderedBringToFront_ = 0;
};

} // namespace orvex::ui::widgets
