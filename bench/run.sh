#!/usr/bin/env bash
# Speed and memory of mender against the limit of a user-space copy (dd) and
# two other patch appliers (xdelta3, zstd --patch-from), on the same edits of
# the same original.
#   bench/run.sh [build folder] [original size in MiB]
# Defaults: build, 256. Needs g++, xdelta3 and zstd. Works in a temporary
# folder (BENCH_DIR to choose it) that it removes at the end.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
megabytes=${2:-256}
mender="$build/mender"
[ -x "$mender" ] || { echo "no $mender: build first" >&2; exit 1; }
for tool in g++ xdelta3 zstd cmp dd; do
  command -v "$tool" >/dev/null || { echo "missing $tool" >&2; exit 1; }
done

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/mender-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
g++ -O2 -std=c++17 -I"$here/../patch/tests" "$here/make_case.cpp" -o "$work/make_case"

# Runs a command three times; prints the best wall time in seconds and the
# largest peak resident size in KiB.
measure() {
  local best="" peak=0 start end seconds rss
  for _ in 1 2 3; do
    rm -f "$work/out"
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

report() {  # shape tool seconds peak-KiB output-bytes
  printf '%-11s %-8s %9.1f MB/s %8.1f MiB peak %7.3f s\n' "$1" "$2" \
    "$(echo "$5 / $3 / 1000000" | bc -l)" "$(echo "$4 / 1024" | bc -l)" "$3"
}

checked() {  # tool output-name: the output must be the new file
  cmp -s "$work/out" "$work/new" || { echo "$1 gave a wrong file" >&2; exit 1; }
}

echo "original: $megabytes MiB; best of 3 runs; MB = 10^6 bytes of output"
for shape in sparse dense insert rearranged; do
  "$work/make_case" "$shape" "$megabytes" "$work/orig" "$work/patch" "$work/new"
  xdelta3 -e -f -q -B $((megabytes << 20)) -s "$work/orig" "$work/new" "$work/patch.vcdiff"
  zstd -q -f --long=30 --patch-from="$work/orig" "$work/new" -o "$work/patch.zst"
  size=$(stat -c %s "$work/new")
  printf '%-11s patches: mender %s, xdelta3 %s, zstd %s bytes\n' "$shape" "$(stat -c %s "$work/patch")" \
    "$(stat -c %s "$work/patch.vcdiff")" "$(stat -c %s "$work/patch.zst")"

  read -r s k < <(measure dd if="$work/new" of="$work/out" bs=128K)
  checked dd; report "$shape" dd "$s" "$k" "$size"
  read -r s k < <(measure "$mender" "$work/orig" "$work/patch" "$work/out")
  checked mender; report "$shape" mender "$s" "$k" "$size"
  read -r s k < <(measure xdelta3 -d -f -B $((megabytes << 20)) -s "$work/orig" "$work/patch.vcdiff" "$work/out")
  checked xdelta3; report "$shape" xdelta3 "$s" "$k" "$size"
  read -r s k < <(measure zstd -q -d -f --long=30 --patch-from="$work/orig" "$work/patch.zst" -o "$work/out")
  checked zstd; report "$shape" zstd "$s" "$k" "$size"
done
