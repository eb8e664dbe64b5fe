# The section of bench/run.sh that makes patches: mendiff against xdelta3
# (VCDIFF without secondary compression, with its default source window and
# with one as large as the original) and bsdiff, on every shape. Its table is
# the time to make each patch (and a chart of it, as the other sections have);
# a second table gives the patch sizes, and the sizes after xz -9 beside those
# of xdelta3 with its own compression and of bsdiff. Every patch of mendiff
# and of xdelta3 is applied and checked.
# bsdiff takes minutes and 17 bytes of memory per byte of the original at the
# default 256 MiB; it runs once per shape, and BENCH_BSDIFF=0 leaves it out.
# Sourced by bench/run.sh, whose helpers and variables it uses.

# Makes one patch; records the time (as throughput of the new file's bytes)
# and the patch's size.
#   made <tool> <patch file> <command...>
made() {
  local tool=$1 patch=$2 s k
  shift 2
  read -r s k < <(measure "$@")
  printf '%s\t%s\t%s\t%s\t%s\n' "$shape" "$tool" "$s" "$k" "$(stat -c %s "$work/new")" >>"$work/make.tsv"
  printf '%s\t%s\t%s\n' "$shape" "$tool" "$(stat -c %s "$patch")" >>"$work/sizes.tsv"
}

# The patch must give the new file back.
#   gives <tool> <command...>
gives() {
  local tool=$1
  shift
  rm -f "$work/out"
  "$@" >/dev/null
  cmp -s "$work/out" "$work/new" || { echo "the patch of $tool does not give the new file ($shape)" >&2; exit 1; }
}

make_patch_section() {
  local mendiff="$build/mendiff" source_window=$((megabytes << 20))
  [ -x "$mendiff" ] || { echo "no $mendiff: build first" >&2; exit 1; }
  : >"$work/make.tsv"
  : >"$work/sizes.tsv"
  for shape in "${shapes[@]}"; do
    "$make_case" "$shape" "$megabytes" "$work/orig" "$work/patch" "$work/new"
    made mendiff "$work/p.mendiff" "$mendiff" "$work/orig" "$work/new" "$work/p.mendiff"
    gives mendiff "$mender" "$work/orig" "$work/p.mendiff" "$work/out"
    made xdelta3 "$work/p.plain" xdelta3 -e -9 -S none -f -s "$work/orig" "$work/new" "$work/p.plain"
    gives xdelta3 xdelta3 -d -f -B "$source_window" -s "$work/orig" "$work/p.plain" "$work/out"
    made "xdelta3 -B" "$work/p.window" \
      xdelta3 -e -9 -S none -B "$source_window" -f -s "$work/orig" "$work/new" "$work/p.window"
    gives "xdelta3 -B" xdelta3 -d -f -B "$source_window" -s "$work/orig" "$work/p.window" "$work/out"
    xz -9 -k -c "$work/p.mendiff" >"$work/p.mendiff.xz"
    printf '%s\t%s\t%s\n' "$shape" "mendiff+xz" "$(stat -c %s "$work/p.mendiff.xz")" >>"$work/sizes.tsv"
    xdelta3 -e -9 -f -s "$work/orig" "$work/new" "$work/p.xdelta3"
    printf '%s\t%s\t%s\n' "$shape" "xdelta3 -9" "$(stat -c %s "$work/p.xdelta3")" >>"$work/sizes.tsv"
    if [ "${BENCH_BSDIFF:-1}" != 0 ]; then
      MEASURE_RUNS=1 made bsdiff "$work/p.bsdiff" bsdiff "$work/orig" "$work/new" "$work/p.bsdiff"
    fi
  done
  finish make "Making a patch (MB/s of the new file)"
  {
    echo "Patch sizes in bytes; xdelta3: -e -9 -S none with its default source window; xdelta3 -B: the same"
    echo "with a source window as large as the original; ratio: mendiff's size against the one on its left"
    echo "compressed: mendiff's patch after xz -9; xdelta3 -e -9 with its own compression; bsdiff"
    printf '%-11s %12s %12s %6s %12s %6s | %12s %12s %12s\n' shape mendiff xdelta3 ratio "xdelta3 -B" ratio \
      "mendiff+xz" "xdelta3 -9" bsdiff
    awk -F'\t' '
      { size[$1, $2] = $3; if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } }
      END {
        for (i = 1; i <= n; i++) {
          s = order[i]; plain = size[s, "xdelta3"]
          printf "%-11s %12d %12d %6.3f %12d %6.3f | %12d %12d %12s\n", s, size[s, "mendiff"], plain,
            size[s, "mendiff"] / plain, size[s, "xdelta3 -B"], size[s, "mendiff"] / size[s, "xdelta3 -B"],
            size[s, "mendiff+xz"], size[s, "xdelta3 -9"], ((s, "bsdiff") in size) ? size[s, "bsdiff"] : "-"
        }
      }' "$work/sizes.tsv"
  } | tee "$out_dir/make-sizes.txt"
}
