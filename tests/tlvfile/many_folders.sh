#!/usr/bin/env bash
# A fleet of more folders than a process may hold descriptors: every folder is still read,
# given one by one, named on standard input or walked as a tree; a tree deeper than the
# descriptors allow is a finding and the walk goes on past it. set over such a fleet writes
# every file, or none when a value is refused for one.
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

# set over 3,000 sites under the same limit: every file read and judged, then written.
sites=()
for ((i = 1; i <= 3000; i++)); do printf -v name 'sites/s%d/site%04d' $((i % 3)) "$i"; sites+=("$name"); done
mkdir -p "${sites[@]}"
for site in "${sites[@]}"; do printf "$record" > "$site/config.tlv"; done
tgi_held() { "$tlvfile" show --json-lines -r sites | grep -c "\"tgi\":$1," || true; }
status=0
out="$(limited "$tlvfile" set -r sites tgi=9 --json-lines 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "set -r of ${#sites[@]} folders under ulimit -n 64: status $status: $(head -3 err.txt)"
[ "$(grep -c '^{"file":"sites/s[0-2]/site[0-9]*/config.tlv","written":true,"dry_run":false,"changes":\[{"name":"tgi","old":5,"new":9}\]}$' <<<"$out")" = ${#sites[@]} ] ||
  fail "set -r did not write every file: $(grep -v '"written":true' <<<"$out" | head -3)"
[ "$(tgi_held 9)" = ${#sites[@]} ] || fail "not every file holds what set -r wrote"
# Again, each folder given: nothing left to write.
status=0
limited "$tlvfile" set "${sites[@]}" tgi=9 --exit-code 2> err.txt || status=$?
[ "$status" = 0 ] || fail "a second set of the same value: status $status: $(head -3 err.txt)"
[ "$(grep -c ': unchanged$' err.txt)" = ${#sites[@]} ] || fail "a second set did not find every file unchanged"

# A value refused for one file of them all writes none. With JSON a value a file holds already
# is kept unchecked: every site but one holds TGI 16, out of bounds.
out_of_bounds="${record:0:48}\\x10\\x00${record:56}"
for site in "${sites[@]}"; do printf "$out_of_bounds" > "$site/config.tlv"; done
printf "$record" > "${sites[1500]}/config.tlv"
echo '{"tgi": 16, "nt": 200}' > values.json
status=0
out="$(limited "$tlvfile" set -r sites --json values.json --json-lines 2> err.txt)" || status=$?
[ "$status" = 1 ] || fail "a value refused for one file of many: status $status: $(head -3 err.txt)"
[ "$(grep -c '"refused":' <<<"$out")" = 1 ] && [ "$(grep -c '"written":false,"dry_run":false,"changes":\[{"name":"nt","old":103,"new":200}\]}$' <<<"$out")" = $((${#sites[@]} - 1)) ] ||
  fail "the refusal is not one file's, the others not left as they would be written: $(head -3 <<<"$out")"
[ "$(grep -c "^tlvfile: ${sites[1500]}/config.tlv: values.json: tgi 16: Entry must be in the range  1 and 15$" err.txt)" = 1 ] ||
  fail "the refusal is not said of its file: $(head -3 err.txt)"
[ "$("$tlvfile" show --json-lines -r sites | grep -c '"nt":200,' || true)" = 0 ] || fail "a file was written though a value was refused"
[ "$(tgi_held 16)" = $((${#sites[@]} - 1)) ] || fail "the files are not left as they were"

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
