/*
 * Both the OK button and closing only hide the message window.
 */
#include "ui/MessageWindow.h"

namespace orvex::ui {

void ButtonOKClick(app::Agent& agent) {
    agent.screen.FormMessageVisible = false;
}

void FormClose(app::Agent& agent) {
    agent.screen.FormMessageVisible = false;
}

} // namespace orvex::ui
