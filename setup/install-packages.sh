#!/usr/bin/env bash
# Installs the Debian packages of the given lists (default: packages.txt
# beside this script) that are not installed yet. As root it runs apt-get
# itself, otherwise through sudo; where neither works, or apt-get fails, it
# names what is missing and how to install it, and fails.
#   setup/install-packages.sh [list file...]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
[ $# -gt 0 ] || set -- "$here/packages.txt"

wanted=$(sed -e 's/#.*//' "$@" | tr -s ' \t' '\n' | sed '/^$/d' | sort -u)

# The names that installed packages provide besides their own, one a line.
# A name provided counts as there: Node.js from NodeSource provides npm and
# conflicts with Debian's own, so installing that would replace the Node.js
# the machine has.
provided_names() {
  dpkg-query -W -f='${db:Status-Abbrev} ${Provides}\n' 2>/dev/null |
    sed -n 's/^ii  *//p' | tr ',' '\n' | sed -e 's/(.*)//' -e 's/:any//' -e 's/^ *//' -e 's/ *$//' | sed '/^$/d'
}

not_installed() {
  local package status provided
  provided=$(provided_names)
  for package in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || grep -qxF "$package" <<< "$provided" || echo "$package"
  done
}

# shellcheck disable=SC2086 # one package name a word
mapfile -t missing < <(not_installed $wanted)
[ ${#missing[@]} -eq 0 ] && exit 0

give_up() {
  echo "Missing Debian packages: ${missing[*]}" >&2
  echo "$1; install them as root with:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
}

# sudo clears the environment, so the setting travels on the command line.
if [ "$(id -u)" = 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
  as_root=(sudo -n env DEBIAN_FRONTEND=noninteractive)
else
  give_up "Not root, and sudo cannot run without a password"
fi
command -v apt-get >/dev/null 2>&1 || give_up "apt-get is not available"

without_candidate() {
  local package candidate
  for package in "$@"; do
    candidate=$(apt-cache policy "$package" 2>/dev/null | sed -n 's/^ *Candidate: *//p')
    [ -n "$candidate" ] && [ "$candidate" != "(none)" ] || echo "$package"
  done
}

updated=false
update() {
  "${as_root[@]}" apt-get update || give_up "apt-get update failed (are the package sources reachable?)"
  updated=true
}

echo "Installing: ${missing[*]}" >&2
# A fresh machine's package lists may be empty or stale: refresh them when a
# package has no install candidate, or when an install from them fails.
if [ -n "$(without_candidate "${missing[@]}")" ]; then
  update
  unknown=$(without_candidate "${missing[@]}")
  [ -z "$unknown" ] || give_up "No install candidate for ${unknown//$'\n'/ } in the package sources"
fi
install() { "${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; }
if ! install; then
  $updated && give_up "apt-get install failed"
  update
  install || give_up "apt-get install failed"
fi

mapfile -t missing < <(not_installed "${missing[@]}")
[ ${#missing[@]} -eq 0 ] || give_up "apt-get install left them out"
