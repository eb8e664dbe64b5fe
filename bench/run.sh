#!/usr/bin/env bash
# Speed and memory of the patch tools, section by section, on the same edits
# of the same original: each section measures its tools on every shape,
# prints its table and draws it as a chart. Tables and charts are written to
# the output folder as <section>.txt and <section>.png.
#   bench/run.sh [build folder] [original size in MiB]
# Defaults: build, 256. BENCH_DIR chooses where the files of the shapes are
# made (removed at the end), BENCH_OUT where the tables and charts go
# (default: <build folder>/bench), BENCH_SECTIONS which sections run (default:
# "apply make real"; "real" is bench/real_pairs.sh, the patch tools on pairs of
# real releases).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
[ "${BENCH_SECTIONS:-}" = real ] && exec "$here/real_pairs.sh" "$build"
megabytes=${2:-256}
out_dir=${BENCH_OUT:-$build/bench}
mender="$build/mender"
make_case="$build/bench/make_case"
for program in "$mender" "$make_case"; do
  [ -x "$program" ] || { echo "no $program: build first" >&2; exit 1; }
done
"$here/../setup/install-packages.sh" "$here/../setup/bench-packages.txt"

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/mender-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"
shapes=(sparse dense insert rearranged)

# Runs a command three times (MEASURE_RUNS times if set); prints the best
# wall time in seconds and the largest peak resident size in KiB. Each run
# starts with the file system's dirty pages written, so that no run pays for
# the writes of the one before it.
measure() {
  local best="" peak=0 start end seconds rss
  for _ in $(seq "${MEASURE_RUNS:-3}"); do
    rm -f "$work/out"
    sync
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    end=$EPOCHREALTIME
    seconds=$(echo "$end - $start" | bc -l)
    rss=$(tail -1 "$work/rss")
    if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc -l)" = 1 ]; then best=$seconds; fi
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$best $peak"
}

# Measures one tool on the current shape; `expected` names the file its
# output must equal, and the result is a line of the section's figures:
# shape, tool, seconds, peak KiB, bytes of output.
#   record <section> <tool> <expected file> <command...>
record() {
  local section=$1 tool=$2 expected=$3 s k
  shift 3
  read -r s k < <(measure "$@")
  cmp -s "$work/out" "$expected" || { echo "$tool gave a wrong file ($shape)" >&2; exit 1; }
  printf '%s\t%s\t%s\t%s\t%s\n' "$shape" "$tool" "$s" "$k" "$(stat -c %s "$expected")" >>"$work/$section.tsv"
}

# Prints a section's table (throughput of its output, peak memory, time, and
# the ratio of each tool's throughput to the first tool's) and draws it.
#   finish <section> <title>
finish() {
  local section=$1 title=$2
  {
    echo "$title"
    echo "original: $megabytes MiB; best of ${MEASURE_RUNS:-3} runs; MB = 10^6 bytes of output; ratio: throughput / that of the first tool"
    printf '%-11s %-10s %11s %15s %9s %6s\n' shape tool throughput "peak memory" time ratio
    awk -F'\t' '
      { if (!($1 in first)) first[$1] = $3
        printf "%-11s %-10s %6.1f MB/s %10.2f MiB %7.3f s %6.2f\n", $1, $2, $5 / $3 / 1e6, $4 / 1024, $3, first[$1] / $3 }
    ' "$work/$section.tsv"
  } | tee "$out_dir/$section.txt"
  # The system's Python, which the Debian package of matplotlib serves.
  /usr/bin/python3 "$here/chart.py" "$work/$section.tsv" "$title" "$out_dir/$section.png"
  echo "chart: $out_dir/$section.png"
}

# Applying a patch: mender against the limit of a user-space copy of the new
# file (dd) and two other patch appliers (xdelta3, zstd --patch-from); and
# mender on the same patch after the check line that mendiff writes, which it
# holds the original and the new file against ("mender+chk"), and with -f,
# which skips those checks ("mender -f").
apply_section() {
  : >"$work/apply.tsv"
  for shape in "${shapes[@]}"; do
    "$make_case" "$shape" "$megabytes" "$work/orig" "$work/patch" "$work/new" "$work/patch.checked"
    xdelta3 -e -f -q -B $((megabytes << 20)) -s "$work/orig" "$work/new" "$work/patch.vcdiff"
    zstd -q -f --long=30 --patch-from="$work/orig" "$work/new" -o "$work/patch.zst"
    printf '%-11s patches: mender %s, xdelta3 %s, zstd %s bytes\n' "$shape" "$(stat -c %s "$work/patch")" \
      "$(stat -c %s "$work/patch.vcdiff")" "$(stat -c %s "$work/patch.zst")"
    record apply dd "$work/new" dd if="$work/new" of="$work/out" bs=128K
    record apply mender "$work/new" "$mender" "$work/orig" "$work/patch" "$work/out"
    record apply mender+chk "$work/new" "$mender" "$work/orig" "$work/patch.checked" "$work/out"
    record apply "mender -f" "$work/new" "$mender" -f "$work/orig" "$work/patch.checked" "$work/out"
    record apply xdelta3 "$work/new" xdelta3 -d -f -B $((megabytes << 20)) -s "$work/orig" "$work/patch.vcdiff" "$work/out"
    record apply zstd "$work/new" zstd -q -d -f --long=30 --patch-from="$work/orig" "$work/patch.zst" -o "$work/out"
  done
  finish apply "Applying a patch"
}

source "$here/make_patch.sh"

for section in ${BENCH_SECTIONS:-apply make real}; do
  case $section in
    apply) apply_section ;;
    make) make_patch_section ;;
    real) "$here/real_pairs.sh" "$build" ;;
    *) echo "no section $section (apply, make, real)" >&2; exit 2 ;;
  esac
done
