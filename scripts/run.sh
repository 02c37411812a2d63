#!/usr/bin/env bash
# Builds the utility and runs it against a simulated unit.
#   scripts/run.sh [MODEL] [usb|search|moving] [kemrulconfig arguments ...]   e.g. scripts/run.sh DO114 debug
# MODEL is the identity the unit answers (default ZO64MPG). The unit sits on COM1 at any speed;
# with "usb" it sits behind a stand-in USB bridge "ONDRIX USB-232" and answers at 115200 only;
# with "search" it sits on COM3 at 57600 with address 2, so the start-up search has to find it.
# Everything lives in demo/: the application folder (log, def/lastport naming COM1 at 115200, or
# USB with "usb"), the unit's device link and its store, one per model (demo/unit-MODEL.store).
# Without a display the window is drawn off screen into demo/kemrulconfig.png, and each page
# into demo/screens/MODEL-<page>.png.
#   scripts/run.sh screenshots    draws every page of a ZO64MPG and of a DA104 that way.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

if [ "${1:-}" = screenshots ]; then
  rm -f demo/screens/*.png
  for shown in ZO64MPG DA104; do
    env -u DISPLAY -u WAYLAND_DISPLAY "$0" "$shown"
  done
  ls demo/screens
  exit 0
fi

model=${1:-ZO64MPG}
if [ $# -gt 0 ]; then shift; fi
mode=com1
case "${1:-}" in
  usb|search|moving) mode=$1; shift ;;
esac

scripts/install-deps.sh

build=${KEMRUL_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$(nproc)" --target kemrulconfig kemrul-unitsim

demo="$root/demo"
mkdir -p "$demo/def"
# Sample definitions, so that the lists are not empty; the demo's own changes to them stay.
cp -n samples/def/* "$demo/def/"
unit_options=()
case $mode in
  com1) link="$demo/unit-COM1"; last=COM1 ;;
  moving) link="$demo/unit-COM1"; last=COM1; unit_options=(--moving) ;;
  usb) link="$demo/unit-usb"; last=USB; unit_options=(--baud 115200) ;;
  search) link="$demo/unit-COM3"; last=COM1; unit_options=(--baud 57600 --address 2) ;;
esac
printf 'PORT=%s\r\nBAUD=115200\r\n' "$last" > "$demo/def/lastport"

# One store per model: values of one model never show up on another.
"$build/sim/kemrul-unitsim" --model "$model" --link "$link" --store "$demo/unit-$model.store" "${unit_options[@]}" > "$demo/unitsim.out" &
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
# Only the simulated unit answers: every other port name leads to a node that is not there.
for n in 1 2 3 4 5 6 7 8; do export "KEMRUL_COM$n=$demo/no-unit-COM$n"; done
case $mode in
  com1|moving) export KEMRUL_COM1="$link" ;;
  usb) export KEMRUL_USB_DEVICES="ONDRIX USB-232=$link" ;;
  search) export KEMRUL_COM3="$link"; export KEMRUL_USB_DEVICES= ;;
esac
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  QT_QPA_PLATFORM=offscreen "$build/src/kemrulconfig" "$@" --screenshot "$demo/kemrulconfig.png" \
    --pages "$demo/screens/$model"
  echo "run: no display; the main window is in $demo/kemrulconfig.png, its pages in $demo/screens/"
else
  "$build/src/kemrulconfig" "$@"
fi
