#!/usr/bin/env bash
# WHLDRV at work under a wheel driver nobody here wrote: DOSBox-X's own INT
# 33h driver, headless in DOSBox-X's WebAssembly build under Node.js. In Doom
# mode a stand-in for the game plays about seven seconds while the wheel
# turns, a second apart, steps away from the player (up) and towards him
# (down); each step up selects the next weapon, each step down the one
# before. Shows the console texts and the tics in which the wheel moved.
#   demo/show-whldrv-dosbox-x.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
npm_folder="$build/test_support/dosbox_x/npm"
if [ -s "$npm_folder/missing.txt" ]; then
  cat "$npm_folder/missing.txt" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/c"
cp "$build/dos/WHLDRV.COM" "$build/driver/dostests/tools/GAMESIM.COM" "$work/c/"

# The wheel gestures: steps as the driver counts them, negative away from the
# player.
gestures=(-1 -1 -1 1 3 -2)
input='{"waitFor": "game-start"}, {"pause": 1000}'
for steps in "${gestures[@]}"; do
  input="$input, {\"wheel\": $steps}, {\"pause\": 1000}"
done
cat > "$work/job.json" <<JOB
{"emulators": "$npm_folder/node_modules/emulators",
 "drive": "$work/c",
 "settings": "[dosbox]\nstartbanner=false\n[cpu]\ncycles=fixed 10000\n",
 "commands": ["WHLDRV.COM -d > INSTALL.OUT", "ECHO game-start",
              "GAMESIM.COM /T INSTALL.OUT 150 TICS.REC"],
 "input": [$input],
 "timeLimitSeconds": 60,
 "console": "$work/console.txt",
 "result": "$work/result.txt"}
JOB
if ! node "$here/../test_support/dosbox_x/run-dosbox-x.js" "$work/job.json"; then
  cat "$work/console.txt" >&2
  exit 1
fi

echo "== WHLDRV in DOSBox-X, under DOSBox-X's own wheel driver: Doom mode, the wheel picks the weapon"
# The console from the first command on, without the harness's end marker.
tr -d '\r' < "$work/console.txt" | sed -n '/^C:\\>WHLDRV/,$p' | grep -v '~~end of session~~'
echo "the wheel, a second apart (- is a step away from the player, up):"
echo "  ${gestures[*]}"
echo "the tics in which the driver polled wheel steps, and the tic command the game read"
echo "(weapon index: up one for each step up, down one for each step down, modulo 7, from 1):"
"$build/driver/dostests/ticshow" -p "$work/c/TICS.REC" | grep 'polled: wheel'
grep -h '^seconds' "$work/result.txt" | sed 's/^seconds \(.*\)/(DOSBox-X session: \1 s)/'
