#!/usr/bin/env bash
# Builds mendiff's round-trip fuzz target with clang and runs it.
#   mendiff/fuzz/run-fuzz.sh [seconds] [work folder]
# The work folder (default: build-fuzz-mendiff at the top of the tree) keeps
# the binary, the corpus and any crash inputs between runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
seconds=${1:-180}
work=$(mkdir -p "${2:-$top/build-fuzz-mendiff}" && cd "${2:-$top/build-fuzz-mendiff}" && pwd)

clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$top/mendiff" -I"$top/mendiff/tests" -I"$top/patch" \
  "$here/round_trip_fuzzer.cpp" "$top/mendiff/tests/patch_maker.cpp" \
  "$top"/mendiff/{large_memory,match_search,operation_planner,original_index,patch_encoder}.cpp \
  "$top"/patch/{patch_format,patch_applier,original_reader,output_writer,failure_end}.cpp \
  "$top"/patch/host/{background_write,wide_decode}.cpp \
  -DMENDER_WINDOW_SIZE=65536 -DMENDER_OUTPUT_SIZE=524288 -DMENDER_PATCH_BUFFER_SIZE=65536 -DMENDER_BLOCK_COPIES=false \
  -ldivsufsort -pthread -o "$work/round_trip_fuzzer"

# Seeds: a scripted pair with copies, jumps, data and escapes, and a raw one.
mkdir -p "$work/corpus" "$work/crashes"
seed() { printf "$2" > "$work/corpus/$1"; }
seed script '\x00\x00\x20ABCDEFGHIJKLMNOPQRSTUVWXYZ012345\x00\x07\x00\x02xy\x00\x05\x00\x01\x00\x03\x00\x10\x00\x03\x05A\x01\x00\x00\x00\x1f\x00'
seed raw '\x01\x00\x10ABCDEFGHIJKLMNOPABCDxyzIJKLMNOP\xa7\xa7\xa5'

"$work/round_trip_fuzzer" -max_total_time="$seconds" -artifact_prefix="$work/crashes/" "$work/corpus"
