#!/bin/sh
# Installs what is missing, builds Morvane and starts it beside the bundled node
# simulator, with a demonstration profile of its own: host entry 0 points at
# the simulator. Your own Morvane settings and keyring are not touched.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build/release" -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF

demo="$top/build/demo"
mkdir -p "$demo/config/Vantorel" "$demo/received" "$demo/files"
mkdir -m 700 -p "$demo/run"
[ -f "$demo/files/HELLO.TXT" ] || printf 'Hello from the Morvane demonstration.\r\n73!\r\n' >"$demo/files/HELLO.TXT"

log="$demo/nodesim.log"
"$top/build/release/tools/nodesim/morvane-nodesim" --port 0 --files "$demo/files" >"$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT INT TERM
port=""
for _ in $(seq 100); do
  port=$(sed -n 's/^nodesim listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log" | head -n1)
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || { echo "The node simulator did not start:"; cat "$log"; exit 1; }

# The demonstration profile: entry 0 is the simulator, received files stay here.
cat >"$demo/config/Vantorel/MORVANE.conf" <<CONF
[General]
HostParams0=127.0.0.1|$port|G0DEMO||
CurrentHost=0
YAPPPath=$demo/received
CONF
echo "Node simulator on 127.0.0.1:$port. In Morvane choose &Connect, then 127.0.0.1."
echo "Type ? for the simulator's commands; received files go to $demo/received."
# No session bus for the demonstration: it keeps its passwords in its own profile.
env XDG_CONFIG_HOME="$demo/config" XDG_RUNTIME_DIR="$demo/run" \
    DBUS_SESSION_BUS_ADDRESS="unix:path=$demo/no-bus" \
    "$top/build/release/app/morvane"
