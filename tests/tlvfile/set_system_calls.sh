#!/usr/bin/env bash
# The system calls a changed file costs set over both its passes: `set -q -r` of a changed
# value counted under `strace -c -f` over two trees of the same shape, the difference divided
# by the files between them, so that start-up and the folders above the sites fall out. The
# reading pass opens the site's folder, lists it, looks at the file, opens it, takes its
# status and identity, reads it and closes both (10; a folder with none below it is not asked
# for its identity, its file's own tells it); the writing pass opens the folder again, looks at
# the file, opens it, takes its status, locks it twice, looks at its name again, reads it,
# takes its generation, writes, syncs and closes both (13); on a file system that draws no
# generations (tmpfs) the two asks for them fall out (21). With a pool of workers the
# hand-offs between the passes' thread and the workers come on top, well under one a file:
# the workers take a few files a turn and are called only for many, the writing's window is
# waited on once half of it is written, and nothing is let go of under the pool's lock.
# Skipped (77) where nothing may be traced, and for a build under the sanitizers.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
test_name=set_system_calls
source "$(dirname "$0")/../support/call_counting.sh"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

"$tlvfile" new -f seed.tlv tgi=5
record="$(od -An -v -tx1 seed.tlv | tr -d ' \n' | sed 's/../\\x&/g')"
make_tree() {  # root, sites
  local folders=() s
  for ((s = 0; s < $2; s++)); do folders+=("$1/region$((s % 4))/site$s"); done
  mkdir -p "${folders[@]}"
  for folder in "${folders[@]}"; do printf "$record" > "$folder/config.tlv"; done
}
small=100
large=400
make_tree small "$small"
make_tree large "$large"

calls() {
  strace -c -f -o count.txt "$@" > /dev/null
  awk '$NF == "total" { print $4 }' count.txt
}
value=5
for run in "-j 1:23.25" "-j 4:24.5" ":24.5"; do
  jobs="${run%%:*}" bound="${run#*:}"
  named="${jobs:-with a worker a processor}"
  value=$((value % 15 + 1))
  # shellcheck disable=SC2086
  few="$(calls "$tlvfile" set -q -r small tgi=$value $jobs)"
  # shellcheck disable=SC2086
  many="$(calls "$tlvfile" set -q -r large tgi=$value $jobs)"
  [ "$("$tlvfile" get -r -f large tgi | grep -c ": $value\$")" = "$large" ] || fail "set $named did not change every file"
  per_file="$(awk -v a="$few" -v b="$many" -v n=$((large - small)) 'BEGIN { printf "%.2f", (b - a) / n }')"
  echo "set -r $named: $few calls for $small changed files, $many for $large: $per_file a file"
  awk -v per="$per_file" -v bound="$bound" 'BEGIN { exit !(per > 0 && per <= bound) }' ||
    fail "set $named makes $per_file system calls a changed file, more than $bound"
done
