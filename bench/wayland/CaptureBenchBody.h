#pragma once

#include "platform/Desktop.h"

#include <QByteArray>
#include <QString>
#include <chrono>
#include <functional>

namespace orvex::bench::wayland {

// One Wayland adapter's capture benchmarks: a capture after a change of the foreground window's title
// and a capture while nothing changed. Only how a change is made and taken in differs by desktop.
struct CaptureBench {
    platform::Desktop* desktop = nullptr;
    // The focused window's app id, which the adapter must report before the benchmarks start.
    QString appId;
    // Outside the timing: brings about the n-th change (n from 1) or readies it, and returns the title
    // that the capture after it should read.
    std::function<QString(int n)> prepareChange;
    // Timed, before the capture: what the adapter needs to take the change in (may be empty).
    std::function<void()> takeInChange;
    int iterations = 100;
    // The change travels through other processes: wall time, and the CPU time of the whole process.
    bool wholePath = false;
};

// A `prepareChange` for a foot terminal that takes its titles from `fifo`: the n-th change titles it
// "title n" and leaves the change `settle` to reach the adapter's side.
std::function<QString(int n)> retitlingTerminal(QByteArray fifo, std::chrono::milliseconds settle);

// Waits until the adapter reports `bench.appId` in the foreground, then runs the benchmarks given on the
// command line; the exit status for main.
int runCaptureBenchmarks(int argc, char** argv, const CaptureBench& bench);

} // namespace orvex::bench::wayland
