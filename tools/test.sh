#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, headless: the unit and whole-program tests
# (RelWithDebInfo), the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, and a short
# run of every fuzz target. The sanitizer build is a clang build that also makes the fuzz targets,
# so one build serves both. Benchmarks are built (by the first build), not run.
set -euo pipefail
cd "$(dirname "$0")/.."

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
# With ccache, paths below the checkout hash as relative ones: a clone in another folder (as CI makes
# one for every run) finds what an earlier run of the same sources compiled.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
jobs=$(nproc)

# Each stage's heading carries the clock and the seconds since the start, so a slow stage shows in
# the log of any run.
test_start=$(date +%s)
stage() {
    echo "== $1 ($(date -u +%H:%M:%S), $(($(date +%s) - test_start)) s in)"
}

# A ctest run, then its ten slowest entries: an entry that takes more than its share shows in the log.
# The list is cut by sed, which reads all of sort's output: head would leave sort writing into a
# closed pipe, and with pipefail that SIGPIPE (141) would end the whole run.
run_ctest() {
    local log status=0
    log=$(mktemp)
    ctest "$@" | tee "$log" || status=$?
    echo "-- the ten slowest entries (seconds):"
    sed -nE 's/^ *[0-9]+\/[0-9]+ +Test +#[0-9]+: ([^ ]+) .* ([0-9.]+) sec$/\2 \1/p' "$log" | sort -rn | sed -n '1,10p'
    rm -f "$log"
    return "$status"
}

bash tools/install-deps.sh

stage "default build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"

# The sanitizer build runs beside the default tests at the lowest priority: the tests keep the
# cores they use, the build takes the time they leave (a test waiting for the game it started or
# for a peer, the last long test running alone). Its output follows the tests'.
cmake --preset debug-asan >/dev/null
asan_log=$(mktemp)
asan_build=
stop_asan_build() {
    if [ -n "$asan_build" ]; then
        kill -- "-$asan_build" 2>/dev/null || true
        wait "$asan_build" 2>/dev/null || true
    fi
    rm -f "$asan_log"
}
trap stop_asan_build EXIT
# setsid: the build and its compilers form a process group of their own, stopped as one if the
# tests fail. A new session is also a scheduling group of its own where the kernel groups tasks by
# session (autogroup): nice alone then only orders the build's own compilers, and the group as a
# whole would take half the cores from the tests. The group's nice is set from inside it.
setsid -w nice -n 19 bash -c \
    '{ [ -w /proc/self/autogroup ] && echo 19 >/proc/self/autogroup; } 2>/dev/null
     cmake --build --preset debug-asan -j "$1" && echo "(sanitizer build done at $(date -u +%H:%M:%S))"' \
    sanitizer-build "$jobs" >"$asan_log" 2>&1 &
asan_build=$!

stage "default tests"
run_ctest --preset default -j "$jobs"

stage "sanitizer build (with the fuzz targets)"
asan_status=0
wait "$asan_build" || asan_status=$?
asan_build=
cat "$asan_log"
[ "$asan_status" -eq 0 ] || exit "$asan_status"
# The leak checker walks every thread's dynamic TLS; with the GL driver loaded at run time its
# record of those blocks can be stale at exit and the checker itself crashes. Not intercepting
# __tls_get_addr keeps it to the static TLS, which is where our own thread state lives.
stage "sanitizer tests"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
    run_ctest --preset debug-asan -j "$jobs"

stage "fuzz targets"
bash tools/run-fuzzers.sh build/debug-asan "${HALVORN_FUZZ_SECONDS:-5}"
stage "all passed"
