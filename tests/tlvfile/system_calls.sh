#!/usr/bin/env bash
# The system calls a site costs the walk of a tree: `check -r` and `show --json-lines -r` each
# counted under `strace -c -f` over two trees of the same shape, and the difference divided by
# the sites between them, so that start-up and the folders above the sites fall out. A site is
# its folder opened, listed to the end and closed, and its file looked at, opened, its identity
# taken, read and closed: 9, and a share of the output's writes; a little more with a pool of
# workers, for handing the folders and files to them and back. Skipped (77) where nothing
# may be traced, and for a build under the sanitizers.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
test_name=system_calls
source "$(dirname "$0")/../support/call_counting.sh"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

"$tlvfile" new -f seed.tlv
record="$(od -An -v -tx1 seed.tlv | tr -d ' \n' | sed 's/../\\x&/g')"
# SITES site folders spread over 4 regions, each with its configuration file.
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

# The calls of the whole run, the total line of the count.
calls() {
  strace -c -f -o count.txt "$@" > /dev/null
  awk '$NF == "total" { print $4 }' count.txt
}
# At most 9 a site read by the walk's own thread (-j 1), with room for the writes of the
# site's output (a fraction of one); read by the pool of workers, at most 10, the hand-offs
# between the walk and the workers included.
for run in "-j 1:9.25" "-j 2:10" "-j 4:10" ":10"; do
  jobs="${run%%:*}" bound="${run#*:}"
  for command in "check -r" "show --json-lines -r"; do
    [ "$("$tlvfile" $command large $jobs | wc -l)" = "$large" ] || fail "$command $jobs did not give one line a site"
    few="$(calls "$tlvfile" $command small $jobs)"
    many="$(calls "$tlvfile" $command large $jobs)"
    per_site="$(awk -v a="$few" -v b="$many" -v n=$((large - small)) 'BEGIN { printf "%.2f", (b - a) / n }')"
    echo "$command $jobs: $few calls for $small sites, $many for $large: $per_site a site"
    awk -v per="$per_site" -v bound="$bound" 'BEGIN { exit !(per > 0 && per <= bound) }' ||
      fail "$command $jobs makes $per_site system calls a site, more than $bound"
  done
done
