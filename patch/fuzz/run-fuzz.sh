#!/usr/bin/env bash
# Builds the applier's fuzz target with clang (a build of the tree configured
# with FUZZ) and runs it.
#   patch/fuzz/run-fuzz.sh [seconds] [work folder]
# The work folder (default: build-fuzz at the top of the tree) keeps the
# build, the corpus and any crash inputs between runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${1:-180}
work=$(mkdir -p "${2:-$top/build-fuzz}" && cd "${2:-$top/build-fuzz}" && pwd)

cmake -S "$top" -B "$work/build" -DFUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$work/build" --target apply_patch_fuzzer -j"$(nproc)"
fuzzer=$(find "$work/build" -name apply_patch_fuzzer -type f -perm -u+x | head -1)

# Seeds: a few small originals with patches that use every item.
mkdir -p "$work/corpus" "$work/crashes"
seed() { printf "$2" > "$work/corpus/$1"; }
seed sample '\x00\x00\x08ABCDEFGH\xa7\xa6xy\xa7\xa3\x02\xa7\xa5z\xa7\xa4\x00\xa7\xa3\x01'
seed back '\x01\x00\x08ABCDEFGH\xa7\xa3\x03\xa7\xa2\x01\xa7\xa3\x01'
seed escapes '\x02\x00\x04WXYZ\xa7\xa5\xa7\xa7\xa7\x41\xa7\xa6\xa7\x42\xa7\xa7'
seed lengths '\x02\x00\x00\xa7\xa4\xfc\x10\xa7\xa4\xfd\x01\xf4\xa7\xa2\xfe\xff\xff\xff\xff'
seed cut '\x00\x06\x00'"$(printf 'x%.0s' $(seq 1536))"'\xa7\xa3\xfd\x07\xff'

# Failure messages of the applier go to standard error; close it so that
# they do not drown the fuzzer's own report (which it keeps on a copy).
"$fuzzer" -max_total_time="$seconds" -close_fd_mask=2 -artifact_prefix="$work/crashes/" "$work/corpus"
