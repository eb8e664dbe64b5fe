#!/usr/bin/env bash
# WHLTEST at work, headless in DOSBox: WHLDRV installed under a scripted
# wheel mouse, the test screen run for two seconds with keys from a file
# (sensitivity up three times, the next wheel mode), its last screen as the
# /S file keeps it, what it printed, and the game stand-in's first tics
# afterwards: an empty first command, the new settings.
#   demo/show-whltest.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/dosbox.sh"
tools="$build/driver/dostests/tools"

cp "$build/dos/WHLDRV.COM" "$build/dos/WHLTEST.COM" "$build/dos/RUN.COM" "$tools"/*.COM "$work/"
cat > "$work/SESSION.MS" <<'SCRIPT'
# wheel left right middle buttons motionX motionY
0 0 0 0 0 0 0
0 1 0 0 1 12 0
0 0 0 0 1 12 -6
-2 0 0 0 0 0 0
0 0 1 0 0 0 0
0 0 1 0 0 0 0
1 0 0 0 0 0 0
0 0 0 1 4 0 0
0 0 0 0 4 -20 0
SCRIPT
# Then to the last call: the left button held, the mouse moving right and up.
for call in $(seq 10 70); do echo "0 0 0 0 1 6 -2"; done >> "$work/SESSION.MS"
printf '+++w' > "$work/KEYS.TXT"
cat > "$work/DEMO.BAT" <<'BATCH'
@ECHO OFF
MOUSESIM.COM /W SESSION.MS
RUN.COM INSTALL.TXT INSTALL.ERR - INSTALL.RC WHLDRV.COM -f -k
RUN.COM TEST.TXT TEST.ERR KEYS.TXT TEST.RC WHLTEST.COM /N:70 /S:SCREEN.TXT
GAMESIM.COM INSTALL.TXT 3 TICS.REC > GAME.TXT
RUN.COM REMOVE.TXT REMOVE.ERR - REMOVE.RC Z:\COMMAND.COM /C KILLTSR.BAT
BATCH
run_demo_batch "$work"
echo "== WHLTEST in DOSBox: the test screen of a loaded WHLDRV"
echo "C:\\> WHLDRV -f -k"
show INSTALL.TXT
echo "C:\\> TYPE KEYS.TXT"
show KEYS.TXT
echo
echo "C:\\> WHLTEST /N:70 /S:SCREEN.TXT < KEYS.TXT   (two seconds of calls; the last screen:)"
show SCREEN.TXT
echo "(the mouse script: motion, clicks, wheel steps up and down, then the left button held while moving)"
echo "what WHLTEST printed at the end, exit code $(show TEST.RC):"
show TEST.TXT
show TEST.ERR
echo "C:\\> GAMESIM INSTALL.TXT 3 TICS.REC   (the game's first tics afterwards)"
"$build/driver/dostests/ticshow" "$work/TICS.REC"
echo "C:\\> KILLTSR"
show REMOVE.TXT
echo
