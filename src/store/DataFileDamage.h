#pragma once

#include "store/Database.h"

#include <QString>

namespace orvex::store {

// What is wrong with the data file itself, in a few words that follow a start-up step's failure text on
// the splash panel: "data.orvex is cut short", "data.orvex has damaged pages", "data.orvex is not a
// database file", "data.orvex has no table settings", "data.orvex is from an older version",
// "rest_timeout is not a number", "data.orvex was not found". Empty when the file looks sound and the
// failure lies elsewhere (a lock held by another program, a key that cannot be reached). Only reads.
QString describeDamage(Database& db);

} // namespace orvex::store
