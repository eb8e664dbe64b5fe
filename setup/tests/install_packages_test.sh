#!/usr/bin/env bash
# Runs setup/install-packages.sh against stand-ins for apt-get, apt-cache,
# dpkg-query, id and sudo that keep a machine's package state in files, and
# checks what it installs, how, and what it says when it cannot.
#   setup/tests/install_packages_test.sh
set -euo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/install-packages.sh
work=$(mktemp -d)
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
state=$work/state
tools=$work/tools

# The real commands the script and the stand-ins need, and nothing else, so
# that neither the machine's apt-get nor its sudo can be reached.
mkdir -p "$tools"
for tool in bash cat cp dirname env grep rm sed sort tr true; do
  real=$(type -P "$tool" || true)
  case $real in /*) ln -s "$real" "$tools/$tool" ;; esac
done

# The stand-ins. They read and write the machine's state in $state: the
# installed packages and the names they provide, the install candidates the
# package lists offer (and those that an update brings), the uid, and a log
# of every apt-get call.
stand_in() { # name, body
  mkdir -p "$work/$2"
  { echo '#!/usr/bin/env bash'; echo "state=$state"; cat; } > "$work/$2/$1"
  chmod +x "$work/$2/$1"
}
stand_in dpkg-query dpkg <<'EOF'
if [ $# -le 2 ]; then # every package: its status and the names it provides
  while read -r package; do
    echo "ii  $(sed -n "s/^$package: //p" "$state/provides")"
  done < "$state/installed"
  exit 0
fi
package=${!#}
if grep -qx "$package" "$state/installed"; then printf 'install ok installed'; exit 0; fi
echo "dpkg-query: no packages found matching $package" >&2
exit 1
EOF
stand_in apt-cache apt <<'EOF'
echo "$2:"
echo "  Installed: (none)"
if grep -qx "$2" "$state/candidates"; then echo "  Candidate: 1.0"; else echo "  Candidate: (none)"; fi
EOF
stand_in apt-get apt <<'EOF'
if [ "$(id -u)" != 0 ]; then
  echo "E: Could not open lock file /var/lib/dpkg/lock-frontend - open (13: Permission denied)" >&2
  exit 100
fi
echo "apt-get $* (${SUDO_USER:+sudo, }DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-})" >> "$state/log"
case $1 in
  update)
    if [ -e "$state/offline" ]; then echo "E: Failed to fetch" >&2; exit 100; fi
    cp "$state/after-update" "$state/candidates"
    rm -f "$state/stale" ;;
  install)
    shift
    packages=()
    for word in "$@"; do case $word in -*) ;; *) packages+=("$word") ;; esac; done
    for package in "${packages[@]}"; do
      grep -qx "$package" "$state/candidates" ||
        { echo "E: Unable to locate package $package" >&2; exit 100; }
    done
    if [ -e "$state/stale" ]; then echo "E: Failed to fetch ... 404  Not Found" >&2; exit 100; fi
    # A virtual name is satisfied by a package of another name.
    for package in "${packages[@]}"; do
      grep -qx "$package" "$state/virtual" && package=$package-provider
      echo "$package" >> "$state/installed"
    done ;;
esac
EOF
stand_in id user <<'EOF'
if [ -n "${SUDO_USER:-}" ]; then echo 0; else cat "$state/uid"; fi
EOF
stand_in sudo sudo <<'EOF'
[ "$1" = -n ] && shift
[ -e "$state/sudo-ok" ] || { echo "sudo: a password is required" >&2; exit 1; }
exec env -i PATH="$PATH" SUDO_USER=player "$@"
EOF

cat > "$work/list.txt" <<'EOF'
# what the project needs
cmake       # the build
nasm	dosbox

nasm        # named twice
EOF

# One case a line, "-" for an empty field:
#   name | uid | sudo: none, ok, password | installed | candidates |
#   candidates after an update | flags: noapt, offline, stale, virtual,
#   provided (an installed package "other" provides nasm) |
#   exit status | the apt-get calls, ";" between them | what stderr holds,
#   ";" between its parts ("-": nothing at all)
front_end='DEBIAN_FRONTEND=noninteractive'
install="apt-get install -y --no-install-recommends dosbox nasm ($front_end)"
update="apt-get update ($front_end)"
how='apt-get update && apt-get install -y --no-install-recommends dosbox nasm'
cases=$(cat <<EOF
all there, nothing done |1000|none    |cmake dosbox nasm|-          |-          |-      |0|-|-
provided by another     |1000|none    |cmake dosbox other|nasm      |-          |provided|0|-|-
root, from the lists    |0   |none    |cmake            |dosbox nasm|-          |-      |0|$install|Installing: dosbox nasm
root, empty lists       |0   |none    |cmake            |-          |dosbox nasm|-      |0|$update;$install|Installing: dosbox nasm
sudo keeps the front end|1000|ok      |cmake            |dosbox nasm|-          |-      |0|${install/(/(sudo, }|Installing: dosbox nasm
stale lists             |0   |none    |cmake            |dosbox nasm|dosbox nasm|stale  |0|$install;$update;$install|Installing: dosbox nasm
no root, no sudo        |1000|none    |cmake            |dosbox nasm|-          |-      |1|-|Missing Debian packages: dosbox nasm;Not root, and sudo cannot run without a password;$how
sudo wants a password   |1000|password|cmake            |dosbox nasm|-          |-      |1|-|Missing Debian packages: dosbox nasm;Not root, and sudo cannot run without a password;$how
no apt-get              |0   |none    |cmake            |dosbox nasm|-          |noapt  |1|-|Missing Debian packages: dosbox nasm;apt-get is not available;$how
no registry             |0   |none    |cmake            |-          |-          |offline|1|$update|Missing Debian packages: dosbox nasm;apt-get update failed;$how
unknown name            |0   |none    |cmake            |-          |dosbox     |-      |1|$update|Missing Debian packages: dosbox nasm;No install candidate for nasm;$how
virtual name            |0   |none    |cmake            |dosbox nasm|-          |virtual|1|$install|Missing Debian packages: nasm;apt-get install left them out
EOF
)

failures=0
fail() { echo "FAIL: $name: $*"; failures=$((failures + 1)); }
while IFS='|' read -r name uid sudo installed candidates after flags status calls message; do
  for field in name uid sudo installed candidates after flags status calls message; do
    value=$(sed -e 's/^ *//' -e 's/ *$//' -e 's/^-$//' <<< "${!field}")
    printf -v "$field" '%s' "$value"
  done
  rm -rf "$state"
  mkdir -p "$state"
  echo "$uid" > "$state/uid"
  tr ' ' '\n' <<< "$installed" | sed '/^$/d' > "$state/installed"
  tr ' ' '\n' <<< "$candidates" | sed '/^$/d' > "$state/candidates"
  tr ' ' '\n' <<< "$after" | sed '/^$/d' > "$state/after-update"
  : > "$state/log"
  : > "$state/virtual"
  : > "$state/provides"
  path=$tools:$work/dpkg:$work/user
  case $flags in
    offline | stale) touch "$state/$flags" ;;
    virtual) echo nasm > "$state/virtual" ;;
    provided) echo "other: libother1, nasm (= 2.16), other-doc" > "$state/provides" ;;
  esac
  [ "$flags" = noapt ] || path=$path:$work/apt
  [ "$sudo" = none ] || path=$path:$work/sudo
  [ "$sudo" != ok ] || touch "$state/sudo-ok"

  actual=0
  env -i PATH="$path" HOME="$work" bash "$script" "$work/list.txt" > "$work/out" 2> "$work/err" || actual=$?
  if [ "$status" = 0 ]; then [ "$actual" = 0 ] || fail "exit status $actual"
  else [ "$actual" != 0 ] || fail "exit status 0 for a failure"; fi
  expected_calls=$(tr ';' '\n' <<< "$calls" | sed '/^$/d')
  [ "$(cat "$state/log")" = "$expected_calls" ] ||
    fail "apt-get calls:"$'\n'"$(cat "$state/log")"$'\n'"expected:"$'\n'"$expected_calls"
  if [ -z "$message" ]; then
    [ ! -s "$work/err" ] || fail "stderr: $(cat "$work/err")"
  else
    while IFS= read -r part; do
      grep -qF -- "$part" "$work/err" || fail "stderr lacks \"$part\": $(cat "$work/err")"
    done < <(tr ';' '\n' <<< "$message")
  fi
  # A success leaves every wanted package installed, or provided.
  if [ "$status" = 0 ]; then
    for package in cmake dosbox nasm; do
      grep -qx "$package" "$state/installed" || grep -qw "$package" "$state/provides" || fail "$package not installed"
    done
  fi
done <<< "$cases"

[ "$failures" = 0 ] || { echo "$failures failures"; exit 1; }
echo "all cases passed"
