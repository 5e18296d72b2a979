#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a few seconds on its seed corpus.
# Usage: run-fuzzers.sh BUILD_DIR SECONDS
set -euo pipefail
build=$1
seconds=$2
list=$build/fuzzers.txt
count=0
while read -r name corpus; do
    [ -n "$name" ] || continue
    exe=$(find "$build" -type f -name "$name" -perm -u+x | head -n 1)
    if [ -z "$exe" ]; then
        echo "run-fuzzers: $name was not built" >&2
        exit 1
    fi
    work=$(mktemp -d)
    if [ -d "$corpus" ]; then
        cp -r "$corpus"/. "$work"/
    fi
    echo "-- $name (${seconds}s)"
    "$exe" -max_total_time="$seconds" -print_final_stats=0 -artifact_prefix="$work/" "$work" 2>"$work.log" || {
        tail -n 40 "$work.log" >&2
        echo "run-fuzzers: $name found a failing input (kept in $work)" >&2
        exit 1
    }
    rm -rf "$work" "$work.log"
    count=$((count + 1))
done <"$list"
echo "run-fuzzers: $count fuzz targets ran clean"
