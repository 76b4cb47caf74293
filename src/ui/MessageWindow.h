#pragma once

#include "app/Agent.h"

namespace orvex::ui {

// The message window's OK button and close command only hide it.
void ButtonOKClick(app::Agent& agent);
void FormClose(app::Agent& agent);

} // namespace orvex::ui
