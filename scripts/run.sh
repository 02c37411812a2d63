#!/usr/bin/env bash
# Builds the utility and runs it against a simulated unit.
#   scripts/run.sh [MODEL] [kemrulconfig arguments ...]      e.g. scripts/run.sh DO114 debug
# MODEL is the identity the unit answers (default ZO64MPG). Everything lives in demo/: the
# application folder (log, def/lastport naming COM1 at 115200), the unit's device link and store.
# Without a display the window is drawn off screen into demo/kemrulconfig.png.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

model=${1:-ZO64MPG}
if [ $# -gt 0 ]; then shift; fi

scripts/install-deps.sh

build=${KEMRUL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target kemrulconfig kemrul-unitsim

demo="$root/demo"
mkdir -p "$demo/def"
# Sample definitions, so that the lists are not empty; the demo's own changes to them stay.
cp -n samples/def/* "$demo/def/"
printf 'PORT=COM1\r\nBAUD=115200\r\n' > "$demo/def/lastport"
link="$demo/unit-COM1"

"$build/sim/kemrul-unitsim" --model "$model" --link "$link" --store "$demo/unit.store" > "$demo/unitsim.out" &
sim=$!
trap 'kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true' EXIT

for _ in $(seq 100); do
  [ -e "$link" ] && break
  kill -0 "$sim" 2>/dev/null || { echo "run: the simulated unit did not start" >&2; exit 1; }
  sleep 0.05
done
[ -e "$link" ] || { echo "run: no device link from the simulated unit" >&2; exit 1; }
echo "run: simulated unit $model on $link"

export KEMRUL_HOME="$demo"
export KEMRUL_COM1="$link"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=offscreen "$build/src/kemrulconfig" "$@" --screenshot "$demo/kemrulconfig.png"
  echo "run: no display; the main window is in $demo/kemrulconfig.png"
else
  "$build/src/kemrulconfig" "$@"
fi
