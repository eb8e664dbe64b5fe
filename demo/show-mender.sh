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
