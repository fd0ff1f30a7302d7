#!/usr/bin/env bash
# A fleet of more folders than a process may hold descriptors: every folder is still read,
# given one by one, named on standard input or walked as a tree; a tree deeper than the
# descriptors allow is a finding and the walk goes on past it.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

# One good record, written by the program itself, then printed back by printf's escapes: no
# process per file.
"$tlvfile" new -f seed.tlv
record="$(od -An -v -tx1 seed.tlv | tr -d ' \n' | sed 's/../\\x&/g')"
count=10000
folders=()
for ((i = 1; i <= count; i++)); do printf -v name 'fleet/r%d/site%05d' $((i % 10)) "$i"; folders+=("$name"); done
mkdir -p "${folders[@]}"
for folder in "${folders[@]}"; do printf "$record" > "$folder/config.tlv"; done

# Under a hard limit of 64 descriptors, both soft and hard.
limited() { (ulimit -n 64 && "$@"); }
ok_lines() { grep -c ': ok$' || true; }

status=0
out="$(limited "$tlvfile" check -r fleet 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "check -r of $count folders under ulimit -n 64: status $status: $(head -3 err.txt)"
[ "$(ok_lines <<<"$out")" = $count ] || fail "check -r did not check every folder"
[ "$(head -1 <<<"$out")" = "fleet/r0/site00010/config.tlv: ok" ] || fail "check -r is not in path order: $(head -1 <<<"$out")"

status=0
out="$(limited "$tlvfile" show --json-lines -r fleet 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "show --json-lines -r under ulimit -n 64: status $status: $(head -3 err.txt)"
[ "$(grep -c '^{"file":"fleet/r[0-9]/site[0-9]*/config.tlv","language":0,' <<<"$out")" = $count ] ||
  fail "show --json-lines -r did not give one object a line for every folder"

status=0
out="$(printf '%s\0' "${folders[@]}" | limited "$tlvfile" check --files0-from=- 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "check --files0-from=- of $count folders: status $status: $(head -3 err.txt)"
[ "$(ok_lines <<<"$out")" = $count ] || fail "check --files0-from did not check every folder named"

status=0
out="$(limited "$tlvfile" check fleet/r3/site* 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "check of the folders of a region given one by one: status $status: $(head -3 err.txt)"
[ "$(ok_lines <<<"$out")" = $((count / 10)) ] || fail "check did not check every folder given"

# A chain of 80 folders, deeper than 64 descriptors reach, between two sites.
mkdir -p deep/a deep/z
printf "$record" > deep/a/config.tlv
printf "$record" > deep/z/config.tlv
chain=deep/m
for ((i = 1; i <= 80; i++)); do chain="$chain/d"; done
mkdir -p "$chain"
printf "$record" > "$chain/config.tlv"
status=0
out="$(limited "$tlvfile" check -r deep 2> err.txt)" || status=$?
[ "$status" = 2 ] || fail "a tree deeper than the descriptors: status $status"
grep -q 'fault 67 (too many open files); folder skipped$' err.txt || fail "no fault 67 for the deep tree: $(cat err.txt)"
[ "$(ok_lines <<<"$out")" = 2 ] && grep -q '^deep/z/config.tlv: ok$' <<<"$out" ||
  fail "the walk did not go on past the deep tree: $out"
out="$("$tlvfile" check -r deep)" || fail "the deep tree without a limit: status $?"
[ "$(ok_lines <<<"$out")" = 3 ] || fail "the deep tree is not read whole without a limit"
echo "tlvfile many folders: all checks passed"
