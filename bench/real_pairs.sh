#!/usr/bin/env bash
# The benchmark's section on real pairs: two releases of the same Debian
# package (bench/real_pairs.list, fetched by bench/fetch_real_pairs.sh), from
# a 0.8 MB executable to a 1.7 GB tar of them all.
# Making patches: mendiff against xdelta3 -e -9 -S none, xdelta3 -e -9 (its
# own secondary compression), zstd -19 --patch-from and bsdiff; the sizes,
# and mendiff's patch after xz -9 and zip -9. Applying them: mender against
# xdelta3 -d, zstd -d --patch-from and bspatch, every output compared with
# the new file. Wall time, processor time (user + system) and peak memory of
# every run; strace -c of mender on the largest pair; the floors of the
# format against xdelta3 and bsdiff (bench/real_floors.sh).
#   bench/real_pairs.sh [build folder] [pair name...]
# Defaults: build, every pair of the list. Tables and charts go to BENCH_OUT
# (default <build folder>/bench) as real-*.txt and real-*.png; the patches
# are made in BENCH_DIR (default /var/tmp, removed at the end), the pairs
# cached in REAL_PAIRS_DIR (default /var/tmp/real-pairs).
# Each tool runs REAL_RUNS times (default 3) and the best run counts; where
# the new file is over REAL_ONCE_MB MiB (default 64) the peers make their
# patches once, and bsdiff always runs once, on originals up to
# REAL_BSDIFF_MB MiB (default 512; it needs 9 to 17 bytes of memory per byte
# of the original). bench/run.sh runs this section after its own ones.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
[ $# -gt 0 ] && shift
out_dir=${BENCH_OUT:-$build/bench}
cache=${REAL_PAIRS_DIR:-/var/tmp/real-pairs}
runs=${REAL_RUNS:-3}
once_bytes=$((${REAL_ONCE_MB:-64} << 20))
bsdiff_bytes=$((${REAL_BSDIFF_MB:-512} << 20))
mender="$build/mender"
mendiff="$build/mendiff"
[ -x "$mender" ] && [ -x "$mendiff" ] || { echo "no $mender or $mendiff: build first" >&2; exit 1; }
"$here/../setup/install-packages.sh" "$here/../setup/bench-packages.txt"
started=$EPOCHREALTIME
REAL_PAIRS_DIR=$cache "$here/fetch_real_pairs.sh" "$@"

work=$(mktemp -d "${BENCH_DIR:-/var/tmp}/real-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$out_dir"
: >"$work/make.tsv"
: >"$work/sizes.tsv"
: >"$work/apply.tsv"

# Runs a command <count> times, each after the file system's dirty pages are
# written; prints the best wall time, the least processor time (user +
# system) in seconds and the largest peak resident size in KiB.
#   measure <count> <command...>
measure() {
  local count=$1 wall="" cpu="" peak=0 start end user system rss
  shift
  for _ in $(seq "$count"); do
    rm -f "$work/out"
    sync
    start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; return 1; }
    end=$EPOCHREALTIME
    read -r user system rss < <(tail -1 "$work/time")
    read -r wall cpu < <(awk -v w="$wall" -v c="$cpu" -v s="$start" -v e="$end" -v u="$user" -v y="$system" '
      BEGIN { t = e - s; p = u + y
              if (w == "" || t < w) w = t; if (c == "" || p < c) c = p
              printf "%.3f %.2f\n", w, c }')
    [ "$rss" -gt "$peak" ] && peak=$rss
  done
  echo "$wall $cpu $peak"
}

# Makes one patch and records its figures and size.
#   made <tool> <count> <patch file> <command...>
made() {
  local tool=$1 count=$2 patch=$3 wall cpu peak
  shift 3
  read -r wall cpu peak < <(measure "$count" "$@")
  printf '%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$tool" "$wall" "$peak" "$new_bytes" "$cpu" "$input_bytes" >>"$work/make.tsv"
  sized "$tool" "$patch"
}

sized() { printf '%s\t%s\t%s\n' "$pair" "$1" "$(stat -c %s "$2")" >>"$work/sizes.tsv"; }

# Applies one patch; the output must be the new file.
#   applied <tool> <command...>
applied() {
  local tool=$1 wall cpu peak
  shift
  read -r wall cpu peak < <(measure "$runs" "$@")
  cmp -s "$work/out" "$new" || { echo "$tool gave a wrong file ($pair)" >&2; exit 1; }
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$pair" "$tool" "$wall" "$peak" "$new_bytes" "$cpu" >>"$work/apply.tsv"
}

# The window zstd needs to reach back over the whole original: the bits of
# the larger file's size.
window_log() {
  local size=$(($1 > $2 ? $1 : $2)) bits=10
  while [ $((1 << bits)) -lt "$size" ] && [ $bits -lt 31 ]; do bits=$((bits + 1)); done
  echo $bits
}

# strace -c of mender on the largest pair: how many system calls of each
# kind one apply makes.
strace_mender() {
  sync
  strace -f -c -o "$work/strace" "$mender" "$old" "$work/p.mendiff" "$work/out" >/dev/null 2>&1
  cmp -s "$work/out" "$new" || { echo "mender under strace gave a wrong file ($pair)" >&2; exit 1; }
  {
    echo "System calls of mender applying mendiff's patch of $pair (strace -f -c):"
    cat "$work/strace"
  } >"$out_dir/real-strace.txt"
  awk -v pair="$pair" '
    $NF ~ /^(read|pread64|readv|lseek|write|pwrite64|writev|total)$/ { line = line sprintf("%s %s, ", $NF, $4) }
    END { sub(/, $/, "", line); print "strace -c of mender on " pair ": " line }' "$work/strace" |
    tee -a "$out_dir/real-strace.txt"
}

one_pair() {
  local old="$cache/pairs/$pair/old" new="$cache/pairs/$pair/new" old_bytes new_bytes input_bytes peers=$runs long
  old_bytes=$(stat -c %s "$old")
  new_bytes=$(stat -c %s "$new")
  input_bytes=$((old_bytes + new_bytes))
  [ "$new_bytes" -gt "$once_bytes" ] && peers=1
  long=--long=$(window_log "$old_bytes" "$new_bytes")
  printf '%-16s %s, %d to %d bytes\n' "$pair" "$kind" "$old_bytes" "$new_bytes" >&2
  printf '%s\t%s\t%s\t%s\n' "$pair" "$kind" "$old_bytes" "$new_bytes" >>"$work/pairs.tsv"

  made mendiff "$runs" "$work/p.mendiff" "$mendiff" "$old" "$new" "$work/p.mendiff"
  xz -9 -k -c "$work/p.mendiff" >"$work/p.mendiff.xz"
  sized mendiff+xz "$work/p.mendiff.xz"
  rm -f "$work/p.zip"
  zip -9 -q -j "$work/p.zip" "$work/p.mendiff"
  sized mendiff+zip "$work/p.zip"
  made "xdelta3 -S none" "$peers" "$work/p.plain" xdelta3 -e -9 -S none -f -s "$old" "$new" "$work/p.plain"
  made "xdelta3 -9" "$peers" "$work/p.xdelta3" xdelta3 -e -9 -f -s "$old" "$new" "$work/p.xdelta3"
  made "zstd -19" "$peers" "$work/p.zst" zstd -q -f -19 -T0 "$long" --patch-from="$old" "$new" -o "$work/p.zst"
  if [ "$old_bytes" -le "$bsdiff_bytes" ]; then
    made bsdiff 1 "$work/p.bsdiff" bsdiff "$old" "$new" "$work/p.bsdiff"
  fi

  applied mender "$mender" "$old" "$work/p.mendiff" "$work/out"
  applied "xdelta3 -d" xdelta3 -d -f -s "$old" "$work/p.plain" "$work/out"
  applied "zstd -d" zstd -q -d -f "$long" --patch-from="$old" "$work/p.zst" -o "$work/out"
  [ -f "$work/p.bsdiff" ] && applied bspatch bspatch "$old" "$work/out" "$work/p.bsdiff"
  [ "$pair" = "$largest" ] && strace_mender
  # The patch of xdelta3 with its own compression is checked, not timed.
  xdelta3 -d -f -s "$old" "$work/p.xdelta3" "$work/out"
  cmp -s "$work/out" "$new" || { echo "xdelta3 -9's patch does not give the new file ($pair)" >&2; exit 1; }
  rm -f "$work"/p.* "$work/out"
}

# The pairs that the fetch made ready, in the list's order (or those named).
while IFS=$'\t' read -r pair kind old_bytes new_bytes; do
  if [ $# -gt 0 ]; then
    printf '%s\n' "$@" | grep -qxF "$pair" || continue
  fi
  printf '%s\t%s\t%s\t%s\n' "$pair" "$kind" "$old_bytes" "$new_bytes"
done <"$cache/pairs.tsv" >"$work/selected.tsv"
largest=$(sort -t$'\t' -k4,4n "$work/selected.tsv" | tail -1 | cut -f1)
: >"$work/pairs.tsv"
while IFS=$'\t' read -r pair kind _ _; do
  one_pair </dev/null
done <"$work/selected.tsv"
[ -s "$work/pairs.tsv" ] || { echo "real pairs: none is ready" >&2; exit 1; }


elapsed=$(awk -v s="$started" -v e="$EPOCHREALTIME" 'BEGIN { printf "%.1f", (e - s) / 60 }')
footer="$(wc -l <"$work/pairs.tsv") pairs; the section took $elapsed minutes"
/usr/bin/python3 "$here/real_tables.py" "$work" "$out_dir" "$runs" "${REAL_ONCE_MB:-64}" "$footer"
/usr/bin/python3 "$here/chart.py" "$work/make.tsv" "Making a patch of real pairs (MB/s of the new file)" "$out_dir/real-make.png" log
/usr/bin/python3 "$here/chart.py" "$work/apply.tsv" "Applying a patch of real pairs" "$out_dir/real-apply.png" log
/usr/bin/python3 "$here/real_tables.py" --chart "$work" "$out_dir/real-sizes.png"
REAL_PAIRS_DIR=$cache "$here/real_floors.sh" "$build" "$work/sizes.tsv" "$out_dir" "$@"
echo "tables and charts: $out_dir/real-*.txt, real-*.png"
