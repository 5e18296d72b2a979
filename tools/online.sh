#!/usr/bin/env bash
# Plays the online road on one machine: builds what is missing, starts the game-server peer on
# 127.0.0.1 with a demo account, and starts the game logged in to it. The peer stops with the game.
# The demo account fills the hall: 35 friends in both rank lists, challenges, a world match, hearts,
# and serves the demo catalogue (shop, pets, mounts, login rewards) with a running sale and a gift box;
# its mailbox holds 25 hearts from the friends and 2 bonus mails; the friends' pictures come from
# its picture server.
# HALVORN_ONLINE_PEER_ARGS adds peer options (see `gameserver_peer --help`), for example
# "--start-result 1" to have every start refused for want of hearts, "--kick-after 300:2:-3", or
# "--activity-after 1:3:none" to end the sale and the gift box at the third heartbeat.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target halvorn gameserver_peer

openid="${HALVORN_ONLINE_OPENID:-demo}"
binary=build/default/project/linux/Application/halvorn
peer_log=$(mktemp)
# A day is longer than anyone plays; the peer goes with the game anyway.
read -r -a peer_args <<<"${HALVORN_ONLINE_PEER_ARGS:-}"
build/default/tests/gameserver_peer --demo-account --demo-mailbox --demo-pictures build/default/tests/pictures --lifetime-ms 86400000 "${peer_args[@]}" >"$peer_log" &
peer_pid=$!
trap 'kill "$peer_pid" 2>/dev/null || true; wait "$peer_pid" 2>/dev/null || true; rm -f "$peer_log"' EXIT

# The peer prints its port on its first line.
port=""
for _ in $(seq 100); do
    port=$(head -n 1 "$peer_log")
    [ -n "$port" ] && break
    kill -0 "$peer_pid" 2>/dev/null || break
    sleep 0.1
done
if [ -z "$port" ]; then
    echo "online: the game-server peer did not start" >&2
    exit 1
fi
echo "online: game-server peer on 127.0.0.1:$port (its frames in $peer_log while the game runs)"

args=(--server "127.0.0.1:$port" --server-login "$openid")
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    echo "online: no display; running headless for 600 frames, screenshot in halvorn-screenshot.png"
    args+=(--headless --frames 600 --screenshot halvorn-screenshot.png)
fi
"$binary" "${args[@]}" "$@"
