#pragma once

#include <QByteArray>
#include <fcntl.h>
#include <unistd.h>

namespace orvex::testing::wayland {

// The shell run in a test's terminal: it sets the title from $TITLE, then from each line written to
// $FIFO, which it holds open for reading and writing so that a writer never meets a closed pipe.
inline constexpr const char* titledTerminalScript =
    "exec 3<>\"$FIFO\"; printf '\\033]2;%s\\007' \"$TITLE\"; "
    "while IFS= read -r t <&3; do printf '\\033]2;%s\\007' \"$t\"; done";

// Gives the terminal reading `fifo` the title `title` (UTF-8); false when no terminal reads it.
inline bool retitleTerminal(const QByteArray& fifo, const QByteArray& title) {
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (fd < 0)
        return false;
    const QByteArray line = title + "\n";
    const bool written = ::write(fd, line.constData(), std::size_t(line.size())) == line.size();
    ::close(fd);
    return written;
}

} // namespace orvex::testing::wayland
