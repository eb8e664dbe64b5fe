# What the demo's DOSBox parts share; sourced by them. It makes the part's
# folder, $work, which goes again at the end.
#   run_demo_batch <folder>   runs <folder>/DEMO.BAT in DOSBox, headless,
#                             with the folder as C:
#   show <file>               a file of $work, without its CRs
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
run_demo_batch() {
  local work=$1
  cat > "$work/dosbox.conf" <<CONF
[sdl]
output=surface
[dosbox]
memsize=16
[cpu]
core=normal
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$work"
c:
call DEMO.BAT
exit
CONF
  (cd "$work" && HOME="$work" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      timeout 60 dosbox -conf dosbox.conf -exit > dosbox.log 2>&1)
}

show() { tr -d '\r' < "$work/$1"; }
