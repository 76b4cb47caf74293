#pragma once

#include <QString>
#include <QStringList>

namespace orvex::entry {

// The places the agent's working directory is chosen from.
struct WorkPlaces {
    QString startedIn;     // the current directory at start
    QString userFolder;    // $XDG_DATA_HOME/orvex-desktop-app, %LOCALAPPDATA%\Orvex Desktop App
    QStringList templates; // data files a user's first data.orvex is copied from, the preferred first
    QString sharedFolder;  // the installed icons/ are here
};

// Where the agent works: the folder of its data.orvex, and the folder whose icons/ it reads.
struct WorkPlace {
    QString directory;
    QString iconBase;
    QString note; // what was made or what went wrong, for the standard error; empty when nothing
};

// The places of this process: the current directory, the user's folder, the administrator's template,
// and the shared folder of an agent installed in `programFolder`. On Linux the user's folder is under
// $XDG_DATA_HOME (~/.local/share when unset or not absolute); on Windows it is
// %LOCALAPPDATA%\Orvex Desktop App, the administrator's template is in %ProgramData%\Orvex Desktop App,
// the installed icons are beside the programs and the installed template in template\ there.
WorkPlaces workPlacesOf(const QString& programFolder);

// A folder that holds data.orvex when started there; else the user's folder, whose data.orvex is made
// from the first template that exists when the user has none yet (the folder owner-only, the file a
// whole copy or none at all; a copy another start made meanwhile is kept). Without a data file or a
// template anywhere it stays where it started, and the start-up chain reports the missing file.
WorkPlace chooseWorkPlace(const WorkPlaces& places);

} // namespace orvex::entry
