#pragma once

#include "app/Agent.h"

namespace orvex::ui {

// LANG: loads the texts of one language into the captions and the translated-text variables.
void Button4Click(app::Agent& agent);
// The language selector: the user picked the entry `ComboBox1ItemIndex`.
void FrameLogin1ComboBox1Change(app::Agent& agent);

} // namespace orvex::ui
