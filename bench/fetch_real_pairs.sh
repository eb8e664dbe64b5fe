#!/usr/bin/env bash
# Downloads the packages of bench/real_pairs.list, checks their SHA-256 and
# unpacks each pair's two files as <cache>/pairs/<name>/old and new, ready to
# patch. A package that is missing from the archive or whose checksum differs
# from the list is named in one line and its pair is left out; the rest goes
# on. Whatever is already in the cache and whole is kept.
#   bench/fetch_real_pairs.sh [pair name...]
# Without names, every pair of the list. REAL_PAIRS_DIR chooses the cache
# (default /var/tmp/real-pairs). The archives are those of the machine's apt
# sources; REAL_PAIRS_ARCHIVE and REAL_PAIRS_SECURITY_ARCHIVE set them by
# hand (the URL above pool/). At the end <cache>/pairs.tsv lists the pairs
# that are ready: name, kind, bytes of old, bytes of new.
# Needs curl, dpkg-deb and GNU tar; no root.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
list=${REAL_PAIRS_LIST:-$here/real_pairs.list}
cache=${REAL_PAIRS_DIR:-/var/tmp/real-pairs}
mkdir -p "$cache/debs" "$cache/trees" "$cache/pairs"

# The archive that serves each pool: the main one and the security one, as
# apt knows them.
archive_of() {
  local want=$1 url suite
  while read -r _ url suite _; do
    case $suite in
      *-security/*) [ "$want" = security ] && { echo "$url"; return; } ;;
      *-updates/* | *-backports/*) ;;
      */*) [ "$want" = main ] && { echo "$url"; return; } ;;
    esac
  done < <(apt-cache policy 2>/dev/null | grep -E '^ *[0-9]+ (https?|ftp)://' || true)
}
main_archive=${REAL_PAIRS_ARCHIVE:-$(archive_of main)}
security_archive=${REAL_PAIRS_SECURITY_ARCHIVE:-$(archive_of security)}
[ -n "$main_archive" ] && [ -n "$security_archive" ] || {
  echo "fetch_real_pairs: no Debian archive in the apt sources; set REAL_PAIRS_ARCHIVE and REAL_PAIRS_SECURITY_ARCHIVE" >&2
  exit 1
}

# Fetches one package into the cache unless it is there and whole; prints
# its path, or names the fault in one line and fails.
#   fetch_deb <pool path> <sha256>
fetch_deb() {
  local path=$1 sum=$2 file base url
  file="$cache/debs/$(basename "$path")"
  if [ -f "$file" ] && [ "$(sha256sum <"$file" | cut -d' ' -f1)" = "$sum" ]; then
    echo "$file"
    return
  fi
  case $path in pool/updates/*) base=$security_archive ;; *) base=$main_archive ;; esac
  url="${base%/}/$path"
  if ! curl -fsSL --retry 2 -o "$file.part" "$url" 2>"$cache/curl.err"; then
    echo "real pairs: $path is not in the archive ($(tail -1 "$cache/curl.err" | sed 's/^curl: ([0-9]*) //'))" >&2
    rm -f "$file.part"
    return 1
  fi
  if [ "$(sha256sum <"$file.part" | cut -d' ' -f1)" != "$sum" ]; then
    echo "real pairs: $path has changed (its SHA-256 is not the listed one)" >&2
    rm -f "$file.part"
    return 1
  fi
  mv "$file.part" "$file"
  echo "$file"
}

# The member's file inside an unpacked tree, following symbolic links
# within the tree; a member under /bin, /sbin or /lib may have moved to /usr
# in the newer release.
#   resolve <tree> <member>
resolve() {
  local tree=$1 path="$1/$2" target hops=0
  [ -e "$path" ] || [ -L "$path" ] || path="$1/usr/$2"
  while [ -L "$path" ] && [ $hops -lt 16 ]; do
    target=$(readlink "$path")
    case $target in
      /*) path="$tree$target" ;;
      *) path="$(dirname "$path")/$target" ;;
    esac
    hops=$((hops + 1))
  done
  echo "$path"
}

# A tar that the same tree always gives byte for byte: names sorted,
# owners 0, the times of the package.
#   tar_of <folder> <member...> > <tar>
tar_of() {
  local folder=$1
  shift
  tar --sort=name --owner=0 --group=0 --numeric-owner --format=gnu -C "$folder" -cf - "$@"
}

# Unpacks one side of a pair into trees/<side>/<name> and puts its file in
# place as pairs/<name>/<side>.
#   make_side <name> <side> <member> <deb>
make_side() {
  local name=$1 side=$2 member=$3 deb=$4 tree="$cache/trees/$2/$1" file
  rm -rf "$tree"
  mkdir -p "$tree"
  dpkg-deb -x "$deb" "$tree" || { echo "real pairs: $name: dpkg-deb cannot unpack $(basename "$deb")" >&2; return 1; }
  case $member in
    */)
      file=${member%/}
      [ -d "$tree/$file" ] || file=usr/$file
      [ -d "$tree/$file" ] || { echo "real pairs: $name: $(basename "$deb") holds no folder $member" >&2; return 1; }
      tar_of "$tree" "$file" >"$cache/pairs/$name/$side" || return 1 ;;
    *)
      file=$(resolve "$tree" "$member")
      [ -f "$file" ] || { echo "real pairs: $name: $(basename "$deb") holds no file $member" >&2; return 1; }
      ln -f "$file" "$cache/pairs/$name/$side" 2>/dev/null || cp "$file" "$cache/pairs/$name/$side" ;;
  esac
}

# A pair whose stamp holds the same three lines of the list is ready.
#   make_pair <name> <kind> <member> <old path> <old sum> <new path> <new sum>
make_pair() {
  local name=$1 kind=$2 member=$3 stamp="$cache/pairs/$1/stamp" lines old new
  lines=$(printf '%s\n' "$@")
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lines" ]; then return; fi
  rm -rf "$cache/pairs/$name"
  mkdir -p "$cache/pairs/$name"
  old=$(fetch_deb "$4" "$5") && new=$(fetch_deb "$6" "$7") || { rm -rf "$cache/pairs/$name"; return 1; }
  echo "real pairs: unpacking $name" >&2
  make_side "$name" old "$member" "$old" && make_side "$name" new "$member" "$new" ||
    { rm -rf "$cache/pairs/$name"; return 1; }
  echo "$lines" >"$stamp"
}

# The tar of every tree unpacked before it, on each side; remade when the
# set of pairs in it changes.
#   make_tree <name> <pair names...>
make_tree() {
  local name=$1 stamp="$cache/pairs/$1/stamp" lines side
  shift
  lines=$(for pair in "$@"; do cat "$cache/pairs/$pair/stamp"; done)
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$lines" ]; then return; fi
  rm -rf "$cache/pairs/$name"
  mkdir -p "$cache/pairs/$name"
  echo "real pairs: making the tar of $name ($# pairs)" >&2
  for side in old new; do
    tar_of "$cache/trees/$side" "$@" >"$cache/pairs/$name/$side" || { rm -rf "$cache/pairs/$name"; return 1; }
  done
  echo "$lines" >"$stamp"
}

# Every pair is wanted when none is named, or when a tar of all of them is.
wanted() {
  [ ${#selected[@]} -eq 0 ] && return 0
  local one
  for one in "${selected[@]}"; do [ "$one" = "$1" ] && return 0; done
  return 1
}

selected=("$@")
for one in "$@"; do
  grep -qE "^pair +$one +[^ ]+ +\*\s*$" "$list" && selected=()
done
ready=()
left_out=()
listed=()
declare -A current
fields=()
flush() {
  [ ${#fields[@]} -eq 0 ] && return
  local name=${fields[0]} kind=${fields[1]} member=${fields[2]}
  fields=()
  listed+=("$name $kind")
  if [ "$member" != "*" ]; then current[$name]=$(printf '%s\n' "$name" "$kind" "$member" "$old_path" "$old_sum" "$new_path" "$new_sum"); fi
  wanted "$name" || return 0
  if [ "$member" = "*" ]; then
    [ ${#ready[@]} -gt 0 ] || { echo "real pairs: $name: no pair before it is ready" >&2; return 0; }
    [ ${#left_out[@]} -eq 0 ] || echo "real pairs: $name is made without ${left_out[*]}" >&2
    make_tree "$name" "${ready[@]}" || return 0
  else
    [ -n "${old_path:-}" ] && [ -n "${new_path:-}" ] || { echo "real pairs: $name: no old or new line in the list" >&2; return 0; }
    make_pair "$name" "$kind" "$member" "$old_path" "$old_sum" "$new_path" "$new_sum" || { left_out+=("$name"); return 0; }
    ready+=("$name")
  fi
}

while read -r word a b c; do
  case $word in
    '' | '#'*) continue ;;
    pair) flush; fields=("$a" "$b" "$c"); old_path=; new_path= ;;
    old) old_path=$a old_sum=$b ;;
    new) new_path=$a new_sum=$b ;;
    *) echo "fetch_real_pairs: $list: a line starts with '$word'" >&2; exit 1 ;;
  esac
done <"$list"
flush

# Every pair of the list that is in the cache and made from the list's
# current lines, whether this run made it or an earlier one.
count=0
for entry in "${listed[@]}"; do
  read -r name kind <<<"$entry"
  folder="$cache/pairs/$name"
  [ -f "$folder/stamp" ] && [ -f "$folder/old" ] && [ -f "$folder/new" ] || continue
  [ -z "${current[$name]:-}" ] || [ "$(cat "$folder/stamp")" = "${current[$name]}" ] || continue
  printf '%s\t%s\t%s\t%s\n' "$name" "$kind" "$(stat -c %s "$folder/old")" "$(stat -c %s "$folder/new")"
  count=$((count + 1))
done >"$cache/pairs.tsv"
echo "real pairs: $count ready in $cache/pairs (listed in $cache/pairs.tsv)" >&2
