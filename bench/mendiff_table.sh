#!/usr/bin/env bash
# The mendiff table: patch size, time and peak memory of mendiff against
# xdelta3 and bsdiff on the benchmark's shapes (bench/make_case.cpp), each
# patch checked by applying it.
#   bench/mendiff_table.sh [build folder] [original size in MiB]
# Defaults: build, 256. Needs g++, xdelta3, bsdiff, xz and GNU time. Works in
# a temporary folder (BENCH_DIR to choose it) that it removes at the end.
# bsdiff needs about 17 bytes of memory and minutes per MiB of the original at
# this size; BENCH_BSDIFF=0 leaves it out.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
megabytes=${2:-256}
mendiff="$build/mendiff"
mender="$build/mender"
[ -x "$mendiff" ] && [ -x "$mender" ] || { echo "no $mendiff or $mender: build first" >&2; exit 1; }
with_bsdiff=${BENCH_BSDIFF:-1}
for tool in g++ xdelta3 xz cmp /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done
[ "$with_bsdiff" = 0 ] || command -v bsdiff >/dev/null || { echo "missing bsdiff" >&2; exit 1; }

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/mendiff-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++17 -I"$here/../patch/tests" "$here/make_case.cpp" -o "$work/make_case"

# Runs a command once: wall seconds and peak resident KiB on one line.
timed() {
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
  end=$EPOCHREALTIME
  echo "$(echo "$end - $start" | bc -l) $(tail -1 "$work/rss")"
}

applies() {  # patch, how to apply it: the result must be the new file
  cmp -s "$work/out" "$work/new" || { echo "$1 does not give the new file" >&2; exit 1; }
}

row() {  # shape tool bytes reference seconds peak-KiB
  local ratio seconds="-" peak="-"
  ratio=$(echo "$3 / $4" | bc -l)
  [ -n "$5" ] && seconds=$(printf '%.2f' "$5")
  [ -n "$6" ] && peak=$(printf '%.0f' "$(echo "$6 / 1024" | bc -l)")
  printf '%-11s %-31s %12s %7.3f %8s %8s\n' "$1" "$2" "$3" "$ratio" "$seconds" "$peak"
}

size() { stat -c %s "$1"; }

echo "original: $megabytes MiB; one run each; ratio: patch bytes against xdelta3 -e -9 -S none"
printf '%-11s %-31s %12s %7s %8s %8s\n' shape tool "patch bytes" ratio seconds "peak MiB"
for shape in sparse dense insert rearranged; do
  "$work/make_case" "$shape" "$megabytes" "$work/orig" "$work/script" "$work/new"
  inputs=$(( $(size "$work/orig") + $(size "$work/new") ))

  read -r s k < <(timed "$mendiff" "$work/orig" "$work/new" "$work/p.mendiff")
  "$mender" "$work/orig" "$work/p.mendiff" "$work/out"; applies mendiff
  mendiff_row=("$(size "$work/p.mendiff")" "$s" "$k")
  xz -9 -k -c "$work/p.mendiff" > "$work/p.mendiff.xz"

  read -r s k < <(timed xdelta3 -e -9 -S none -f -s "$work/orig" "$work/new" "$work/p.plain")
  xdelta3 -d -f -s "$work/orig" "$work/p.plain" "$work/out"; applies "xdelta3 -S none"
  plain=$(size "$work/p.plain")
  plain_row=("$s" "$k")
  # With a source window as large as the original, xdelta3 finds every copy.
  read -r s k < <(timed xdelta3 -e -9 -S none -B $((megabytes << 20)) -f -s "$work/orig" "$work/new" "$work/p.window")
  window_row=("$(size "$work/p.window")" "$s" "$k")
  read -r s k < <(timed xdelta3 -e -9 -f -s "$work/orig" "$work/new" "$work/p.xdelta3")
  xdelta3_row=("$(size "$work/p.xdelta3")" "$s" "$k")

  row "$shape" "mendiff" "${mendiff_row[0]}" "$plain" "${mendiff_row[1]}" "${mendiff_row[2]}"
  row "$shape" "xdelta3 -e -9 -S none" "$plain" "$plain" "${plain_row[0]}" "${plain_row[1]}"
  row "$shape" "xdelta3 -e -9 -S none -B size" "${window_row[0]}" "$plain" "${window_row[1]}" "${window_row[2]}"
  row "$shape" "mendiff, then xz -9" "$(size "$work/p.mendiff.xz")" "$plain" "" ""
  row "$shape" "xdelta3 -e -9" "${xdelta3_row[0]}" "$plain" "${xdelta3_row[1]}" "${xdelta3_row[2]}"
  if [ "$with_bsdiff" != 0 ]; then
    read -r s k < <(timed bsdiff "$work/orig" "$work/new" "$work/p.bsdiff")
    row "$shape" "bsdiff" "$(size "$work/p.bsdiff")" "$plain" "$s" "$k"
  fi
  printf '%-11s %-31s %s\n' "$shape" "mendiff peak per input byte" "$(printf '%.2f' "$(echo "${mendiff_row[2]} * 1024 / $inputs" | bc -l)")"
done
