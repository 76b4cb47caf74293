#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace orvex::platform {

// Writes what the system still holds of an open file through to the disk, so that a power cut after it
// returns loses none of it. Returns the system's reason when it could not, an empty text when it did.
// Implemented by the system's adapter library (platform_native).
QString syncToDisk(QFileDevice& file);

// What became of a new file: put in place now, found there already (another process put its own there
// first), or not placed, for the reason given.
struct Placement {
    enum Outcome { Placed, FoundThere, Failed };
    Outcome outcome = Failed;
    QString failure;
};

// Puts the finished, closed file `draft` in place as `target`, never over a file already there, and
// through to the disk. `draft` may be left behind: the caller removes it. Implemented by platform_native.
Placement placeNewFile(const QString& draft, const QString& target);

// Makes `target` a new file holding `bytes`, readable and writable by its owner only: written in full
// under another name, through to the disk, then put in place as placeNewFile does. A power cut or a
// second process never leaves a partial `target`.
Placement writeNewFile(const QString& target, const QByteArray& bytes);

} // namespace orvex::platform
