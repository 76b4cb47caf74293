#pragma once

#include "app/Agent.h"

namespace orvex::store {

// Runs a diagnostics grid's query again and puts its result in the screen model. The activities grid
// masks the key part of `rest_c`, and counts the unsent rows that wait for their account's sign-in.
// Throws DatabaseError; the grid then keeps what it showed.
void RefreshSettingsGrid(app::Agent& agent);
void RefreshActivitiesGrid(app::Agent& agent);

} // namespace orvex::store
