#pragma once

#include <QString>

namespace orvex::app {

// A program in the foreground: the executable's name and the caption "Name - title". Compared on
// `Caption` alone; a record with an empty `Caption` counts as empty.
struct TCapturedProgram {
    QString Name;
    QString Caption;

    bool isEmpty() const { return Caption.isEmpty(); }
    void clear() {
        Name.clear();
        Caption.clear();
    }
};

} // namespace orvex::app
