#!/usr/bin/env bash
# Installs the npm packages of package-lock.json beside this script (the
# `emulators` package, DOSBox-X as WebAssembly) into FOLDER/node_modules,
# with npm ci and no install scripts, and writes FOLDER/installed.txt. Where
# npm cannot fetch them, it writes the one line that names what is missing
# to FOLDER/missing.txt and to standard error, and still ends with 0, so that
# the rest of the build goes on; the DOSBox-X tests and the demo then fail
# with that line, and the next build tries again.
#   install-emulators.sh NPM FOLDER
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
npm=$1
folder=$2
mkdir -p "$folder"
rm -f "$folder/installed.txt" "$folder/missing.txt"
cp "$here/package.json" "$here/package-lock.json" "$folder/"
version=$(sed -n 's/^ *"emulators": "\(.*\)"/\1/p' "$here/package.json")

# npm keeps what it fetched in its cache, so that a second build folder, or a
# lost node_modules, is installed again without the registry.
if (cd "$folder" && "$npm" ci --ignore-scripts --prefer-offline --no-audit --no-fund --fetch-retries=1 \
    --loglevel=error) > "$folder/npm.log" 2>&1; then
  echo "emulators@$version" > "$folder/installed.txt"
  exit 0
fi
line="Missing npm package: emulators@$version (npm ci could not fetch it from the npm registry, see $folder/npm.log); left out: the DOSBox-X tests and the DOSBox-X demo"
echo "$line" > "$folder/missing.txt"
echo "$line" >&2
