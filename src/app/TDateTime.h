#pragma once

namespace orvex::app {

using TDateTime = double; // days since 1899-12-30 00:00 on the local wall clock; 0.0 means unset

} // namespace orvex::app
