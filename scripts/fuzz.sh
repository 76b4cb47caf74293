#!/usr/bin/env bash
# Builds the libFuzzer targets in their own clang tree (build-fuzz/, ASan + UBSan) and runs each for the
# given number of seconds over its seed corpus: scripts/fuzz.sh [seconds] [target ...]
# New inputs go to build-fuzz/corpus/<target>/ (the seeds in tests/fuzz/corpus/ stay as they are); a
# crash leaves its input in build-fuzz/findings/ and ends the script with a failure.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-30}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(reply encoding caption settings datafile)

export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$(cd .. && pwd)}" CCACHE_NOHASHDIR=1
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORVEX_FUZZ=ON \
    -DORVEX_BUILD_TESTS=OFF -DORVEX_BUILD_BENCH=OFF >/dev/null
cmake --build build-fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 TZ=UTC
mkdir -p build-fuzz/findings
status=0
for target in "${targets[@]}"; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    echo "== fuzz_$target for ${seconds} s"
    # The data file's seeds are whole database files; the other inputs stay small.
    max_len=4096
    [ "$target" = datafile ] && max_len=65536
    if ! "build-fuzz/tests/fuzz/fuzz_$target" "$corpus" "tests/fuzz/corpus/$target" \
        -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="build-fuzz/findings/$target-" -print_final_stats=1 2>"build-fuzz/fuzz_$target.log"; then
        status=1
        tail -n 60 "build-fuzz/fuzz_$target.log"
    fi
    grep -E "^stat::(number_of_executed_units|peak_rss_mb)|^#[0-9]+ +DONE" "build-fuzz/fuzz_$target.log" || true
done
exit $status
