// Hours of monitoring simulated with the fake clock: how often it allocates, and whether what stays
// allocated grows with the hours. Prints its figures; it is no test.

#include "MonitoringRig.h"

#include <QCoreApplication>
#include <QFile>
#include <atomic>
#include <cstdio>
#include <malloc.h>
#include <sqlite3.h>
#include <vector>

// Every allocation of the process (operator new, Qt's string data, SQLite) passes through malloc,
// calloc or realloc; this binary counts the calls on their way to the C library.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);

namespace {
std::atomic<std::uint64_t> allocationCalls{0};
}

void* malloc(std::size_t size) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}
void* realloc(void* block, std::size_t size) {
    allocationCalls.fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(block, size);
}
}

namespace {

using orvex::bench::MonitoringRig;
using orvex::testing::kEditor;
using orvex::testing::kMail;
using orvex::testing::kShell;

struct Snapshot {
    std::uint64_t allocations;
    std::size_t heapInUse;    // every byte malloc has handed out and not taken back
    std::int64_t sqliteInUse; // SQLite's share of it: page cache and statements
    long rssKiB;
    std::size_t rows;
};

long rssKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : -1;
}

Snapshot snapshot(MonitoringRig& rig) {
    const std::size_t rows = rig.t.rows().size();
    return Snapshot{allocationCalls.load(), mallinfo2().uordblks, sqlite3_memory_used(), rssKiB(), rows};
}

// A working hour: another program every 37 seconds, the mouse now and then, a key every 7 seconds, and
// a ten-minute break that makes the user inactive.
void workingHour(MonitoringRig& rig) {
    const orvex::testing::Program* programs[] = {&kEditor, &kMail, &kShell};
    for (int second = 0; second < 3600; ++second) {
        const bool onBreak = second >= 1500 && second < 2100;
        if (!onBreak) {
            if (second % 37 == 0)
                rig.focus(*programs[(second / 37) % 3]);
            if (second % 5 == 0)
                rig.moveMouse();
            if (second % 7 == 0)
                rig.t.desktop.pressKey();
        }
        rig.second();
    }
}

// An hour in one program with the mouse moving: nothing is recorded.
void steadyHour(MonitoringRig& rig) {
    for (int second = 0; second < 3600; ++second) {
        rig.moveMouse();
        rig.second();
    }
}

void report(const char* title, void (*hour)(MonitoringRig&)) {
    constexpr int kCheckpoints[] = {1, 4, 16, 64};
    MonitoringRig rig;
    hour(rig);     // the first hour fills what stays: the statements, the first pages, the strings
    snapshot(rig); // and the snapshot's own first query
    const Snapshot start = snapshot(rig);
    std::vector<Snapshot> taken;
    taken.reserve(std::size(kCheckpoints));
    int hours = 1;
    for (int checkpoint : kCheckpoints) {
        for (; hours <= checkpoint; ++hours)
            hour(rig);
        taken.push_back(snapshot(rig));
    }

    std::printf("%s\n", title);
    std::printf("  %6s %8s %14s %14s %14s %14s %10s\n", "hours", "rows", "allocs/second", "heap in use",
                "SQLite share", "other growth", "RSS KiB");
    for (std::size_t i = 0; i < taken.size(); ++i) {
        const Snapshot& now = taken[i];
        const std::ptrdiff_t heapGrowth = std::ptrdiff_t(now.heapInUse) - std::ptrdiff_t(start.heapInUse);
        const std::int64_t sqliteGrowth = now.sqliteInUse - start.sqliteInUse;
        std::printf("  %6d %8zu %14.2f %14zu %14lld %14lld %10ld\n", kCheckpoints[i] + 1, now.rows,
                    double(now.allocations - start.allocations) / (double(kCheckpoints[i]) * 3600),
                    now.heapInUse, static_cast<long long>(now.sqliteInUse),
                    static_cast<long long>(heapGrowth - sqliteGrowth), now.rssKiB);
    }
    std::printf("  activities waiting in memory at the end: %zu\n\n",
                rig.t.state().records.unstored_activities.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    std::printf(
        "Monitoring simulated hour by hour; \"other growth\" is the heap in use beyond the first hour,\n"
        "SQLite's page cache (bounded by its cache size) left out.\n\n");
    report("Working hours: a row about every 37 s, a ten-minute break each hour", workingHour);
    report("One program all along: no row written", steadyHour);
    return 0;
}
