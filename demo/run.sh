#!/usr/bin/env bash
# Shows each program at work; every part of the demo is a script beside this one.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(dirname "$0")
for part in "$here"/show-*.sh; do
  [ -e "$part" ] || continue
  bash "$part" "$build"
done
