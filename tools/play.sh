#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it: in a window where there is a display,
# headless otherwise (then it runs a short while and leaves a screenshot). The login page offers its
# debug button, so an offline game is one tap away.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target halvorn

binary=build/default/project/linux/Application/halvorn
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$binary" --debug-login "$@"
fi
echo "play: no display; running headless for 600 frames, screenshot in halvorn-screenshot.png"
exec "$binary" --debug-login --headless --frames 600 --screenshot halvorn-screenshot.png "$@"
