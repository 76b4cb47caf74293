#pragma once

#include <QWidget>

namespace orvex::ui::widgets {

// A window of the agent that holds nothing of the screen while it is put away: hiding it releases its
// native window and its backing store (the pixels of the whole window), and showing it again makes
// them anew from its widgets, which keep all it shows (texts, geometry, title, flags).
class ToplevelWindow : public QWidget {
public:
    // Shows the window or puts it away, when it is not so already.
    void showOrPutAway(bool shown);

private:
    void releaseWhileHidden();

    bool releaseAsked_ = false;
};

} // namespace orvex::ui::widgets
