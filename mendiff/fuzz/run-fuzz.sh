#!/usr/bin/env bash
# Builds mendiff's round-trip fuzz target with clang (a build of the tree
# configured with FUZZ) and runs it.
#   mendiff/fuzz/run-fuzz.sh [seconds] [work folder]
# The work folder (default: build-fuzz-mendiff at the top of the tree) keeps
# the build, the corpus and any crash inputs between runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${1:-180}
work=$(mkdir -p "${2:-$top/build-fuzz-mendiff}" && cd "${2:-$top/build-fuzz-mendiff}" && pwd)

cmake -S "$top" -B "$work/build" -DFUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$work/build" --target mendiff_round_trip_fuzzer -j"$(nproc)"
fuzzer=$(find "$work/build" -name mendiff_round_trip_fuzzer -type f -perm -u+x | head -1)

# Seeds: a scripted pair with copies, jumps, data and escapes, and a raw one.
mkdir -p "$work/corpus" "$work/crashes"
seed() { printf "$2" > "$work/corpus/$1"; }
seed script '\x00\x00\x20ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\x00\x07\x00\x02xy\x00\x05\x00\x01\x00\x03\x00\x10\x00\x03\x05A\x01\x00\x00\x00\x1f\x00'
seed raw '\x01\x00\x10ABCDEFGHIJKLMNOPABCDxyzIJKLMNOP\xa7\xa7\xa5'

"$fuzzer" -max_total_time="$seconds" -artifact_prefix="$work/crashes/" "$work/corpus"
