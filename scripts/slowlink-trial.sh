#!/bin/bash
# slowlink-trial.sh BUILD_DIR [RATE [PROXY OPTIONS...]]
# Puts the node simulator behind the slow-link proxy at RATE bytes per second
# (300 by default) and starts Morvane on it with a trial profile of its own in
# BUILD_DIR/slowlink-trial/: host entry 0 is the proxy. Your own settings and
# keyring are not touched. Without a display (or with SLOWLINK_NO_MORVANE=1)
# it prints where the proxy listens and waits; Ctrl-C ends everything.
# Example: scripts/slowlink-trial.sh build/release 150 --max-segment 16
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
[ $# -ge 1 ] || { echo "usage: $0 BUILD_DIR [RATE [PROXY OPTIONS...]]" >&2; exit 2; }
build=$(cd "$1" && pwd); shift
rate=${1:-300}; [ $# -gt 0 ] && shift
sim_bin="$build/tools/nodesim/morvane-nodesim"
proxy_bin="$build/tools/slowlink/morvane-slowlink"
for b in "$sim_bin" "$proxy_bin"; do
  [ -x "$b" ] || { echo "$b is missing; build $build first" >&2; exit 1; }
done

trial="$build/slowlink-trial"
mkdir -p "$trial/config/Vantorel" "$trial/received" "$trial/files"
mkdir -m 700 -p "$trial/run"
[ -f "$trial/files/HELLO.TXT" ] || printf 'Hello over a slow link.\r\n73!\r\n' >"$trial/files/HELLO.TXT"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap 'exit 130' INT TERM

# wait_port LOG WORD: the port announced as "WORD listening on 127.0.0.1:PORT".
wait_port() {
  local port=""
  for _ in $(seq 100); do
    port=$(sed -n "s/^$2 listening on 127\.0\.0\.1:\([0-9]*\)\$/\1/p" "$1" | head -n1)
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "$2 did not start:" >&2; cat "$1" >&2; exit 1; }
  echo "$port"
}

"$sim_bin" --port 0 --files "$trial/files" >"$trial/nodesim.log" 2>&1 &
pids+=($!)
sim_port=$(wait_port "$trial/nodesim.log" nodesim)

# The proxy logs each connection on stderr; it goes to the terminal and the log.
: >"$trial/slowlink.log"
"$proxy_bin" --listen 0 --target "127.0.0.1:$sim_port" --rate "$rate" "$@" \
  > >(tee -a "$trial/slowlink.log") 2> >(tee -a "$trial/slowlink.log" >&2) &
pids+=($!)
proxy_port=$(wait_port "$trial/slowlink.log" slowlink)

cat >"$trial/config/Vantorel/MORVANE.conf" <<CONF
[General]
HostParams0=127.0.0.1|$proxy_port|G0SLOW||
CurrentHost=0
YAPPPath=$trial/received
CONF
echo "Node simulator on 127.0.0.1:$sim_port, behind the proxy on 127.0.0.1:$proxy_port ($rate B/s)."
echo "Point Morvane at host 127.0.0.1, port $proxy_port (any user and password), or try"
echo "  exec 3<>/dev/tcp/127.0.0.1/$proxy_port; printf 'G0SLOW\\rpw\\rKESTRALINK\\r?\\r' >&3; cat <&3"

morvane="$build/app/morvane"
if [ -z "${SLOWLINK_NO_MORVANE:-}" ] && [ -x "$morvane" ] &&
   [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "Starting Morvane with the trial profile in $trial: choose Connect, then 0: 127.0.0.1."
  # No session bus: the trial keeps its password in its own profile.
  XDG_CONFIG_HOME="$trial/config" XDG_RUNTIME_DIR="$trial/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$trial/no-bus" "$morvane"
else
  echo "The trial profile for Morvane is in $trial/config; start it with"
  echo "  XDG_CONFIG_HOME=$trial/config XDG_RUNTIME_DIR=$trial/run DBUS_SESSION_BUS_ADDRESS=unix:path=$trial/no-bus $morvane"
  echo "Ctrl-C ends the proxy and the simulator."
  wait "${pids[1]}"
fi
