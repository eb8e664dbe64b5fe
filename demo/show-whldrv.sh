#!/usr/bin/env bash
# WHLDRV at work, headless in DOSBox: install it under a scripted mouse, let a
# stand-in for the game play a short session through it (a turn, a look, a
# double press of the right button, a wheel step), show the tic commands the
# game read, and remove the driver again.
#   demo/show-whldrv.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
source "$(dirname "$0")/dosbox.sh"
tools="$build/driver/dostests/tools"

cp "$build/dos/WHLDRV.COM" "$build/dos/RUN.COM" "$tools"/*.COM "$work/"
cat > "$work/SESSION.MS" <<'SCRIPT'
# wheel left right middle buttons motionX motionY
0 0 0 0 0 0 0
0 0 0 0 0 40 0
0 0 0 0 0 0 30
0 0 1 0 0 0 0
0 0 1 0 0 0 0
1 0 0 0 0 0 0
0 0 0 0 0 0 0
SCRIPT
cat > "$work/DEMO.BAT" <<'BATCH'
@ECHO OFF
MOUSESIM.COM /W SESSION.MS
FREEMEM.COM > FREE1.TXT
RUN.COM INSTALL.TXT INSTALL.ERR - INSTALL.RC WHLDRV.COM -k
VECTORS.COM > VECTORS1.TXT
GAMESIM.COM INSTALL.TXT 7 TICS.REC > GAME.TXT
RUN.COM REMOVE.TXT REMOVE.ERR - REMOVE.RC Z:\COMMAND.COM /C KILLTSR.BAT
VECTORS.COM > VECTORS2.TXT
FREEMEM.COM > FREE2.TXT
BATCH
run_demo_batch "$work"
echo "== WHLDRV in DOSBox: install, play seven tics, remove"
echo "C:\\> FREEMEM"
show FREE1.TXT
echo "C:\\> WHLDRV -k"
show INSTALL.TXT
show INSTALL.ERR
echo "C:\\> TYPE KILLTSR.BAT"
show KILLTSR.BAT
echo "C:\\> VECTORS"
show VECTORS1.TXT | head -2
echo "C:\\> GAMESIM INSTALL.TXT 7 TICS.REC   (the game stand-in)"
show GAME.TXT
echo "mouse script, one line per tic, and the tic command the game read:"
paste <(grep -v '^#' "$work/SESSION.MS" | awk '{
          m = ""
          if ($1) m = m sprintf(" wheel %+d", $1)
          if ($2) m = m sprintf(" left x%d", $2)
          if ($3) m = m sprintf(" right x%d", $3)
          if ($4) m = m sprintf(" middle x%d", $4)
          if ($5) m = m sprintf(" held %d", $5)
          if ($6) m = m sprintf(" move x%+d", $6)
          if ($7) m = m sprintf(" move y%+d", $7)
          printf "  mouse:%-16s\n", (m == "" ? " -" : m) }') \
      <("$build/driver/dostests/ticshow" "$work/TICS.REC")
echo "C:\\> KILLTSR"
show REMOVE.TXT
echo
show REMOVE.ERR
echo "C:\\> VECTORS"
show VECTORS2.TXT | head -2
echo "C:\\> FREEMEM"
show FREE2.TXT
