#!/bin/bash
# screenshots.sh [BUILD_DIR] [OUT_DIR]: takes the README's screenshots again.
# Starts a private X server, the node simulator and Morvane with a throwaway
# profile, connects, types a few commands, opens an inbound session, and saves
# docs/screenshots/main-window.png, monitor-menu.png and inbound-session.png;
# then does the same with the dark pane colours for main-window-dark.png.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$top/build/release}
out=${2:-$top/docs/screenshots}
mkdir -p "$out"
tmp=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$tmp"; }
trap cleanup EXIT

exec 3>"$tmp/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$tmp/display")"
# A window manager draws the title bars, where Morvane shows its state.
if command -v openbox >/dev/null 2>&1; then
  openbox >/dev/null 2>&1 &
  pids+=($!)
  sleep 0.5
fi

"$build/tools/nodesim/morvane-nodesim" --port 0 --seed 7 >"$tmp/sim.log" 2>&1 &
pids+=($!)
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^nodesim listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$tmp/sim.log" | head -n1)
  [ -n "$port" ] && break; sleep 0.1
done
[ -n "$port" ] || { echo "simulator did not start" >&2; exit 1; }
listen=$(shuf -i 20000-60000 -n 1)  # a loopback port for the inbound caller

mkdir -p "$tmp/config/Vantorel" "$tmp/received"
mkdir -m 700 "$tmp/run"
cat >"$tmp/config/Vantorel/MORVANE.conf" <<CONF
[General]
HostParams0=127.0.0.1|$port|G0DEMO||
CurrentHost=0
YAPPPath=$tmp/received
listenPort=$listen
listenEnable=true
FontFamily=DejaVu Sans Mono
PointSize=10
CONF
# shoot_session CONFIG LOG OUT: starts Morvane on the settings in CONFIG,
# connects entry 0, types a few commands, lets the monitor pane fill and
# saves the window as OUT. Leaves Morvane running (its pid in $morvane, its
# window in $wid).
shoot_session() {
  XDG_CONFIG_HOME="$1" XDG_RUNTIME_DIR="$tmp/run" DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus" \
    "$build/app/morvane" >"$2" 2>&1 &
  pids+=($!)
  morvane=$!
  wid=""
  for _ in $(seq 150); do
    wid=$(xdotool search --onlyvisible --name '^Morvane Version' 2>/dev/null | head -n1 || true)
    [ -n "$wid" ] && break; sleep 0.1
  done
  [ -n "$wid" ] || { echo "no Morvane window" >&2; cat "$2" >&2; exit 1; }
  xdotool windowmove "$wid" 20 40
  xdotool windowactivate --sync "$wid" 2>/dev/null || xdotool windowfocus --sync "$wid"
  sleep 0.5
  # Connect to entry 0: open "&Connect", choose the first entry.
  xdotool key alt+c; sleep 0.5; xdotool key Return
  sleep 1.5
  xdotool windowfocus --sync "$wid" 2>/dev/null || true
  for cmd in "?" "PORTS" "MHEARD" "INFO"; do
    xdotool type --delay 40 "$cmd"; xdotool key Return; sleep 0.8
  done
  sleep 6   # let the monitor pane fill
  import -window root -crop 963x766+14+14 "$3"
}

shoot_session "$tmp/config" "$tmp/morvane.log" "$out/main-window.png"

# The "&Monitor" menu with the ports the node announced.
xdotool key alt+m; sleep 0.8
import -window root -crop 963x766+14+14 "$out/monitor-menu.png"
xdotool key Escape; sleep 0.3

# An inbound caller.
exec 5<>"/dev/tcp/127.0.0.1/$listen"
printf 'G4XYZ\r\n' >&5; sleep 0.5
printf 'Hello from G4XYZ, good to hear you.\r' >&5
printf '\033\x15This line is in colour.\r' >&5; sleep 0.8
swid=""
for _ in $(seq 50); do
  swid=$(xdotool search --onlyvisible --name 'Inward Connect' 2>/dev/null | head -n1 || true)
  [ -n "$swid" ] && break; sleep 0.1
done
if [ -n "$swid" ]; then
  xdotool windowmove "$swid" 60 60; sleep 0.3
  xdotool windowactivate --sync "$swid" 2>/dev/null || xdotool windowfocus --sync "$swid"
  xdotool type --delay 40 "Welcome, G4XYZ"; xdotool key Return; sleep 0.6
  import -window root -crop 810x660+55+40 "$out/inbound-session.png"
fi
exec 5>&-

# The same session on dark panes: a second profile with "PaneColours=dark".
kill "$morvane" 2>/dev/null || true
wait "$morvane" 2>/dev/null || true
mkdir -p "$tmp/dark/Vantorel"
sed -e 's/^listenEnable=true$/listenEnable=false/' "$tmp/config/Vantorel/MORVANE.conf" \
  >"$tmp/dark/Vantorel/MORVANE.conf"
echo "PaneColours=dark" >>"$tmp/dark/Vantorel/MORVANE.conf"
shoot_session "$tmp/dark" "$tmp/morvane-dark.log" "$out/main-window-dark.png"
echo "screenshots in $out"
