#!/usr/bin/env bash
# Builds the applier's fuzz target with clang and runs it.
#   patch/fuzz/run-fuzz.sh [seconds] [work folder]
# The work folder (default: build-fuzz at the top of the tree) keeps the
# binary, the corpus and any crash inputs between runs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
patch_dir=$(dirname "$here")
seconds=${1:-180}
work=$(mkdir -p "${2:-$patch_dir/../build-fuzz}" && cd "${2:-$patch_dir/../build-fuzz}" && pwd)

# The host build's buffer sizes: the fuzzer meets the same boundaries as mender.
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -DMENDER_WINDOW_SIZE=65536 -DMENDER_OUTPUT_SIZE=524288 -DMENDER_PATCH_BUFFER_SIZE=65536 -DMENDER_BLOCK_COPIES=false \
  -I"$patch_dir" "$here/apply_patch_fuzzer.cpp" \
  "$patch_dir"/{patch_format,patch_applier,original_reader,output_writer,failure_end}.cpp \
  "$patch_dir"/host/{background_write,wide_decode}.cpp \
  -pthread -o "$work/apply_patch_fuzzer"

# Seeds: a few small originals with patches that use every item.
mkdir -p "$work/corpus" "$work/crashes"
seed() { printf "$2" > "$work/corpus/$1"; }
seed sample '\x03\x00\x08ABCDEFGH\xa7\xa6xy\xa7\xa3\x02\xa7\xa5z\xa7\xa4\x00\xa7\xa3\x01'
seed back '\x01\x00\x08ABCDEFGH\xa7\xa3\x03\xa7\xa2\x01\xa7\xa3\x01'
seed escapes '\x03\x00\x04WXYZ\xa7\xa5\xa7\xa7\xa7\x41\xa7\xa6\xa7\x42\xa7\xa7'
seed lengths '\x02\x00\x00\xa7\xa4\xfc\x10\xa7\xa4\xfd\x01\xf4\xa7\xa2\xfe\xff\xff\xff\xff'

# Failure messages of the applier go to standard error; close it so that
# they do not drown the fuzzer's own report (which it keeps on a copy).
"$work/apply_patch_fuzzer" -max_total_time="$seconds" -close_fd_mask=2 \
  -artifact_prefix="$work/crashes/" "$work/corpus"
