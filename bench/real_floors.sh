#!/usr/bin/env bash
# The floors of the patch format on the real pairs, measured by
# build/bench/format_floor (bench/format_floor.cpp): per pair, mendiff's
# patch (its operations alone, without the check line), the smallest patch
# the format allows with the copies mendiff finds, the patch of a
# cost-optimal parse over those copies and the longest matches, and a lower
# bound of any patch of the format, against xdelta3 -e -9 -S none; and the
# data bytes of that bound's parse (what no copy covers for less), zipped
# alone with zip -9, against bsdiff's whole patch. Says which aims each
# floor rules out: raw at most xdelta3 -S none, zipped at most bsdiff.
# A second table: where mendiff's zipped patch goes, its data bytes (MOD
# and INS) and its other bytes zipped apart, and its replaced bytes zipped
# as they are and as differences from the bytes they replace.
#   bench/real_floors.sh <build folder> <sizes.tsv> <out folder> [pair name...]
# sizes.tsv holds pair, tool and bytes a line, as bench/real_pairs.sh writes
# them. The pairs come from REAL_PAIRS_DIR (default /var/tmp/real-pairs);
# those whose two files are over REAL_FLOOR_MB MiB together (default 1024)
# are left out: the suffix arrays take 9 bytes per byte of both. The table
# goes to <out folder>/real-floors.txt.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
sizes=$2
out_dir=$3
shift 3
cache=${REAL_PAIRS_DIR:-/var/tmp/real-pairs}
floor_bytes=$((${REAL_FLOOR_MB:-1024} << 20))
# A build configured before libdivsufsort was installed finds it now.
cmake -S "$here/.." -B "$build" >/dev/null
cmake --build "$build" --target format_floor >/dev/null
work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/real-floors.XXXXXX")
trap 'rm -rf "$work"' EXIT

size_of() { awk -F'\t' -v p="$1" -v t="$2" '$1 == p && $2 == t { print $3 }' "$sizes"; }
zipped() {
  rm -f "$work/zipped.zip"
  zip -9 -q -j "$work/zipped.zip" "$1"
  stat -c %s "$work/zipped.zip"
}
: >"$work/parts.txt"

{
  echo "Floors of the patch format (bytes): mendiff's operations, the least patch with its copies (found), a"
  echo "patch parsed by cost over its copies, the longest matches and the copies going on from the last (parsed),"
  echo "a lower bound of any patch (exact: every copy 3 bytes, every hop free), against xdelta3 -e -9 -S none;"
  echo "the bound's data bytes zipped alone against bsdiff. \"out of reach\": the floor lies above the aim."
  printf '%-16s %12s %12s %12s %12s %12s %-13s %12s %12s %12s %-13s\n' pair mendiff found parsed exact xdelta3 \
    "raw aim" "data zipped" "mendiff zip" bsdiff "zipped aim"
  while IFS=$'\t' read -r pair _ old_bytes new_bytes; do
    if [ $# -gt 0 ]; then
      printf '%s\n' "$@" | grep -qxF "$pair" || continue
    fi
    [ $((old_bytes + new_bytes)) -le "$floor_bytes" ] || continue
    xdelta=$(size_of "$pair" "xdelta3 -S none")
    bsdiff=$(size_of "$pair" bsdiff)
    mendiff_zip=$(size_of "$pair" mendiff+zip)
    read -r _ mendiff _ found _ exact _ _ _ parsed < <("$build/bench/format_floor" "$cache/pairs/$pair/old" \
      "$cache/pairs/$pair/new" "$work/$pair")
    zipped=$(zipped "$work/$pair.floor-data")
    printf '%-16s %12s %12s %12s %12s %12s %12s %12s\n' "$pair" "${mendiff_zip:--}" "$(stat -c %s "$work/$pair.patch-data")" \
      "$(zipped "$work/$pair.patch-data")" "$(stat -c %s "$work/$pair.patch-operations")" \
      "$(zipped "$work/$pair.patch-operations")" "$(zipped "$work/$pair.replaced")" \
      "$(zipped "$work/$pair.replaced-differences")" >>"$work/parts.txt"
    rm -f "$work/$pair".*

    raw_aim="within reach"
    [ -z "$xdelta" ] && raw_aim="no xdelta3"
    [ -n "$xdelta" ] && [ "$exact" -gt "$xdelta" ] && raw_aim="out of reach"
    [ -n "$xdelta" ] && [ "$exact" -le "$xdelta" ] && [ "$found" -gt "$xdelta" ] && raw_aim="other copies"
    zipped_aim="within reach"
    [ -z "$bsdiff" ] && zipped_aim="no bsdiff"
    [ -n "$bsdiff" ] && [ "$zipped" -gt "$bsdiff" ] && zipped_aim="out of reach"
    printf '%-16s %12s %12s %12s %12s %12s %-13s %12s %12s %12s %-13s\n' "$pair" "$mendiff" "$found" "$parsed" \
      "$exact" "${xdelta:--}" "$raw_aim" "$zipped" "${mendiff_zip:--}" "${bsdiff:--}" "$zipped_aim"
  done <"$cache/pairs.tsv"
  echo "other copies: the bound allows it, mendiff's copies do not; within reach: the floor does not rule it out."
  echo
  echo "Where mendiff's zipped patch goes (bytes; zip -9 of each part alone): its data bytes (MOD and INS, escapes"
  echo "left out), its other bytes (mode switches, EQL, DEL, BKT and their lengths), its replaced (MOD) bytes zipped"
  echo "as they are and as differences from the original bytes they replace."
  printf '%-16s %12s %12s %12s %12s %12s %12s %12s\n' pair "mendiff zip" data "data zip" operations "ops zip" \
    "MOD zip" "MOD diff zip"
  cat "$work/parts.txt"
} | tee "$out_dir/real-floors.txt"
