#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds on its seed corpus, as many at once as
# there are cores: each target still gets its full time, the whole stage takes a fraction of it.
# Usage: run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
# The longest one input may take, in seconds. The slowest seed input of any target takes under
# 0.3 s in the sanitizer build on a loaded machine (the stored analytics rows; most take under
# 0.1 s), so a normal input meets it many times over; an input slower than this is a failing input
# like a crash (a glyph drawn whole, a loop a hostile file can stretch), and fails the stage.
input_seconds=${HALVORN_FUZZ_INPUT_SECONDS:-5}
list=$build/fuzzers.txt
width=$(nproc)
results=$(mktemp -d)

run_one() {
    local name=$1 corpus=$2 exe work
    exe=$(find "$build" -type f -name "$name" -perm -u+x -print -quit)
    if [ -z "$exe" ]; then
        echo "run-fuzzers: $name was not built" >"$results/$name.failed"
        return
    fi
    work=$(mktemp -d)
    if [ -d "$corpus" ]; then
        cp -r "$corpus"/. "$work"/
    fi
    echo "-- $name (${seconds}s)"
    # -print_funcs=0: naming each newly covered function runs the symbolizer over the whole binary,
    # seconds taken from the target's time; a failing input is still reported with its stack.
    if "$exe" -max_total_time="$seconds" -timeout="$input_seconds" -print_final_stats=0 -print_funcs=0 \
        -artifact_prefix="$work/" "$work" 2>"$work.log"; then
        rm -rf "$work" "$work.log"
        touch "$results/$name.ok"
    elif grep -q "ERROR: libFuzzer: timeout" "$work.log"; then
        { tail -n 40 "$work.log"
          echo "run-fuzzers: $name took over ${input_seconds}s on one input (kept in $work)"; } \
            >"$results/$name.failed"
    else
        { tail -n 40 "$work.log"; echo "run-fuzzers: $name found a failing input (kept in $work)"; } \
            >"$results/$name.failed"
    fi
}

while read -r name corpus; do
    [ -n "$name" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$width" ]; do
        wait -n || true
    done
    run_one "$name" "$corpus" &
done <"$list"
wait

status=0
for f in "$results"/*.failed; do
    [ -e "$f" ] || continue
    cat "$f" >&2
    status=1
done
count=$(find "$results" -name '*.ok' | wc -l)
rm -rf "$results"
[ "$status" -eq 0 ] || exit 1
echo "run-fuzzers: $count fuzz targets ran clean"
