#!/bin/sh
# Installs what is missing, builds Morvane and starts it beside the bundled node
# simulator, with a profile of its own: `morvane --profile demo`, whose settings
# are ~/.config/Vantorel/MORVANE-demo.conf. The first run makes that file with
# host entry 0 pointing at the simulator; later runs leave it as you changed it.
# Your default profile, every other profile and your keyring are not touched:
# Morvane runs without a session bus, so the demo keeps any password in its file.
#
# Qt 5 by default; MORVANE_QT=6 ./scripts/run.sh builds and runs the Qt 6
# build instead (in build/release-qt6), with the same profile.
set -eu
top=$(cd "$(dirname "$0")/.." && pwd)
qt=${MORVANE_QT:-5}
case $qt in
  5) release="$top/build/release" ;;
  6) release="$top/build/release-qt6" ;;
  *) echo "MORVANE_QT is $qt; it must be 5 or 6" >&2; exit 2 ;;
esac
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$release" -DCMAKE_BUILD_TYPE=Release -DMORVANE_TESTS=OFF -DMORVANE_QT="$qt"

profile=demo
conf="${XDG_CONFIG_HOME:-$HOME/.config}/Vantorel/MORVANE-$profile.conf"
# The simulator's side: the files YSEND offers, and its log.
demo="$top/build/demo"
mkdir -p "$demo/files"
[ -f "$demo/files/HELLO.TXT" ] || printf 'Hello from the Morvane demonstration.\r\n73!\r\n' >"$demo/files/HELLO.TXT"

# A profile from an earlier run keeps its simulator port: listen there again.
port=0
stored=""
if [ -f "$conf" ]; then
  stored=$(sed -n 's/^HostParams0="\{0,1\}127\.0\.0\.1|\([0-9][0-9]*\)|.*/\1/p' "$conf" | head -n1)
  [ -n "$stored" ] && port=$stored
fi

log="$demo/nodesim.log"
"$release/tools/nodesim/morvane-nodesim" --port "$port" --files "$demo/files" >"$log" 2>&1 &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT INT TERM
listening=""
for _ in $(seq 100); do
  listening=$(sed -n 's/^nodesim listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log" | head -n1)
  [ -n "$listening" ] && break
  kill -0 $sim 2>/dev/null || break
  sleep 0.1
done
if [ -z "$listening" ]; then
  echo "The node simulator did not start:"
  cat "$log"
  [ "$port" = 0 ] || echo "Port $port comes from $conf; is another demonstration running? Remove that file to start afresh."
  exit 1
fi
port=$listening

if [ -f "$conf" ] && [ -z "$stored" ]; then
  echo "Entry 0 of the demo profile no longer points at the simulator: set up a host"
  echo "127.0.0.1, port $port, to reach it (or remove $conf to start afresh)."
elif [ ! -f "$conf" ]; then
  mkdir -p "$(dirname "$conf")"
  cat >"$conf" <<CONF
[General]
HostParams0=127.0.0.1|$port|G0DEMO||
CurrentHost=0
CONF
fi
echo "Morvane built with Qt $qt ($release)."
echo "Node simulator on 127.0.0.1:$port. In Morvane choose Connect, then 0: 127.0.0.1."
echo "Type ? for the simulator's commands. The demo profile's settings: $conf"
# No session bus: the real keyring is never asked for the demo's passwords.
env DBUS_SESSION_BUS_ADDRESS="unix:path=$demo/no-bus" \
    "$release/app/morvane" --profile "$profile"
