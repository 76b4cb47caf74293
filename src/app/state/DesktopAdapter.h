#pragma once

#include <QString>

namespace orvex::app {

// The desktop adapter chosen for this session, as the entry reports it at start and whenever the choice
// changes (the GNOME extension enabled or gone): its name, and while it cannot record (no adapter reads
// this desktop, or the GNOME adapter waits for its extension) the notice that says why and what to do.
struct DesktopAdapter {
    QString name;
    QString notice;
    bool canRecord() const { return notice.isEmpty(); }
};

} // namespace orvex::app
