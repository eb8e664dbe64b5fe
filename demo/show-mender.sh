#!/usr/bin/env bash
# mender at work: a small original, a patch that uses every kind of item, the
# result and the full trace.
#   demo/show-mender.sh <build folder>
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

printf 'ABCDEFGH' > "$work/original.bin"
# MOD "xy" over AB, EQL 3 (CDE), INS "z", DEL 1 (F), EQL 2 (GH).
printf '\xa7\xa6xy\xa7\xa3\x02\xa7\xa5z\xa7\xa4\x00\xa7\xa3\x01' > "$work/change.pat"

echo "== mender: original, patch (hex), result and -vvv trace"
echo "original: $(cat "$work/original.bin")"
echo "patch:    $(od -An -tx1 "$work/change.pat" | tr -s ' \n' ' ')"
echo "+ mender -vvv original.bin change.pat new.bin"
status=0
(cd "$work" && "$build/mender" -vvv original.bin change.pat new.bin 2>&1) || status=$?
echo   # the trace's last line has no line end
echo "exit code: $status"
echo "result:   $(cat "$work/new.bin")"

# A patch made by mendiff starts with its check line: mender then refuses an
# original the patch was not made for before it opens the output, and tells a
# patch that was cut short after the end.
printf 'The quick brown fox jumps over the lazy dog.\n' > "$work/v1.txt"
printf 'The quick red fox jumped over the lazy dogs.\n' > "$work/v2.txt"
printf 'The slow brown fox sat under the lazy dog.\n' > "$work/other.txt"
echo
echo "== mendiff and mender: the check line"
echo "+ mendiff v1.txt v2.txt v2.dif; head -1 v2.dif"
(cd "$work" && "$build/mendiff" v1.txt v2.txt v2.dif && head -1 v2.dif)
run_mender() {
  echo "+ mender $*"
  status=0
  (cd "$work" && "$build/mender" "$@" 2>&1) || status=$?
  echo "exit code: $status"
}
# -v prints the banner first; of its lines only the check's is shown here.
run_mender -v v1.txt v2.dif new.txt | sed -n '/^+ \|^Checked\|^exit code/p'
echo "result:   $(cat "$work/new.txt")"
run_mender other.txt v2.dif wrong.txt
[ -e "$work/wrong.txt" ] || echo "(wrong.txt was not written)"
head -c -3 "$work/v2.dif" > "$work/cut.dif"
run_mender v1.txt cut.dif cut.txt
