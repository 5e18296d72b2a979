#!/usr/bin/env bash
# Installs what is missing, builds and runs every test, headless: the unit and whole-program tests
# (RelWithDebInfo), the same tests under AddressSanitizer + UndefinedBehaviorSanitizer, and a short
# run of every fuzz target. The sanitizer build is a clang build that also makes the fuzz targets,
# so one build serves both. Benchmarks are built, not run.
set -euo pipefail
cd "$(dirname "$0")/.."

export SDL_VIDEODRIVER=offscreen
export ALSOFT_DRIVERS=null
jobs=$(nproc)

bash tools/install-deps.sh

echo "== default build"
cmake --preset default >/dev/null
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

echo "== sanitizer build (with the fuzz targets)"
cmake --preset debug-asan >/dev/null
cmake --build --preset debug-asan -j "$jobs"
# The leak checker walks every thread's dynamic TLS; with the GL driver loaded at run time its
# record of those blocks can be stale at exit and the checker itself crashes. Not intercepting
# __tls_get_addr keeps it to the static TLS, which is where our own thread state lives.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
    LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp" \
    ctest --preset debug-asan -j "$jobs"

echo "== fuzz targets"
bash tools/run-fuzzers.sh build/debug-asan "${HALVORN_FUZZ_SECONDS:-10}"
