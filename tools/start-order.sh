#!/usr/bin/env bash
# Makes project/linux/Application/start-order.txt anew: the game's own functions that a headless
# start to its third frame runs, in the order the profiler first lists them, which the game's link
# lays side by side at the head of its code. Run it after changes to what the start does; a list
# gone stale only leaves new functions where they were, it breaks nothing. Needs valgrind.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --build --preset default --target halvorn
binary=build/default/project/linux/Application/halvorn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null valgrind --tool=callgrind --demangle=no \
    --compress-strings=no --compress-pos=no --callgrind-out-file="$work/profile" \
    "$binary" --headless --home "$work/home" --frames 3 >"$work/log" 2>&1 || {
    cat "$work/log" >&2
    exit 1
}
# "ob=" names the object of the "fn=" lines after it; only named functions of the game's binary.
awk -v binary="/$(basename "$binary")" '
    /^ob=/ { object = substr($0, 4) }
    /^fn=/ {
        name = substr($0, 4)
        if (substr(object, length(object) - length(binary) + 1) == binary && name !~ /^0x/ && !(name in seen)) {
            seen[name] = 1
            print name
        }
    }' "$work/profile" >project/linux/Application/start-order.txt
echo "start-order: $(wc -l <project/linux/Application/start-order.txt) functions"
