#!/usr/bin/env bash
# Installs the Debian packages of the given lists (default: packages.txt
# beside this script) that are not installed yet. As root it runs apt-get
# itself, otherwise through sudo; where neither works it names what is
# missing and how to install it, and fails.
#   setup/install-packages.sh [list file...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"

wanted=$(sed -e 's/#.*//' "$@" | tr -s ' \t' '\n\n' | sed '/^$/d' | sort -u)
missing=()
for package in $wanted; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [ "$status" = "install ok installed" ] || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

give_up() {
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "$1; install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}

if [ "$(id -u)" = 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n)
else
  give_up "Not root, and sudo cannot run without a password"
fi
command -v apt-get >/dev/null 2>&1 || give_up "apt-get is not available"

echo "Installing: ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
# A fresh machine's package lists may be empty or stale: refresh them when
# one of the packages has no install candidate.
for package in "${missing[@]}"; do
  candidate=$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
  if [ -z "$candidate" ] || [ "$candidate" = "(none)" ]; then
    "${as_root[@]}" apt-get update || give_up "apt-get update failed"
    break
  fi
done
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}" ||
  give_up "apt-get install failed"
