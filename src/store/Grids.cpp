/*
 * Runs the diagnostics grids' queries again and hands the results to the screen model. A grid
 * changes only after its query has returned, so a throw leaves the grid as it was.
 */
#include "store/Grids.h"

#include "store/Statements.h"

namespace orvex::store {
namespace {

void show(app::GridModel& grid, GridData data) {
    grid.columns = std::move(data.columns);
    grid.rows = std::move(data.rows);
    ++grid.generation;
}

} // namespace

void RefreshSettingsGrid(app::Agent& agent) {
    show(agent.screen.DBGridSettings, sql_grid_settings(agent.db));
}

void RefreshActivitiesGrid(app::Agent& agent) {
    show(agent.screen.DBGridActivities, sql_grid_activities(agent.db));
    // This is counted after the grid is shown, so a failure here leaves the new grid with the old
    // label.
    const int waiting = sql_count_unopenable_unsent(agent.db);
    agent.screen.LabelWaitingRows =
        waiting == 0 ? QString()
                     : QStringLiteral("%1 unsent rows wait for a sign-in of their account").arg(waiting);
}

} // namespace orvex::store
