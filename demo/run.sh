#!/usr/bin/env bash
# Shows each program at work; every part of the demo is a script beside this
# one, run in this order.
set -euo pipefail
build=$(cd "$1" && pwd)
here=$(dirname "$0")
for part in show-mender.sh show-whldrv.sh show-whltest.sh show-whldrv-dosbox-x.sh; do
  bash "$here/$part" "$build"
done
