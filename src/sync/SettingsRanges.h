#pragma once

#include "sync/Reply.h"

namespace orvex::sync {

// The settings a reply may set, each within a range the agent can work with: inside it the master
// tick's arithmetic cannot overflow and the agent stays useful. Seconds throughout.
//
//   change_act_after, min_act_length   0 .. 86400    lengths: never negative, at most a day
//   inactivity_after                   1 .. 86400    idleness: at least a second, at most a day
//   dwnl_set_interval, send_act_interval,
//   wait_after_error                   1 .. 86400    intervals between requests
//   rest_timeout                       1 .. 300      time-out of one request
//
// `focus_interval` is only stored and shown, `cut_after_praccas` is a flag (0 or any other value) and
// the two clock texts are times of day by their reading, so none of them has a range here.
//
// Throws ReplyError naming the first field outside its range. A field that is missing or cannot be
// read as an integer is left to ApplySettingsReply, which fails on it in its own order.
void CheckSettingsRanges(const Reply& reply);

} // namespace orvex::sync
