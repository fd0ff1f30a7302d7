#!/usr/bin/env bash
# The walk of a large fleet: `tlvfile check -r` and `show --json-lines -r` over REGIONS x
# SITES site folders (100 x 1,000 by default), each beside `find -print0 | xargs -0 cat` of
# the same files, on a warm cache, median of RUNS; then the peak resident memory of both over
# 2,000 sites and over the whole fleet, and the whole fleet under `ulimit -n 64`. With
# FLEET_MILLION=1 also 1,000,000 folders whole under `ulimit -n 64` (about 4 GB of inodes and
# some minutes to make). Prints a Markdown table.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fleet.sh"
tlvfile="$(realpath "$1")"
fleet_size
enter_work

"$tlvfile" new -f seed.tlv
record="$(record_of seed.tlv)"
make_fleet big "$regions" "$sites"
make_fleet small 2 1000
total=$((regions * sites))

# Every file is really read and found good before anything is timed.
good="$("$tlvfile" check -r big | grep -c ': ok$')" || true
[ "$good" = "$total" ] || { echo "fleet_walk_bench: check -r found $good good files of $total" >&2; exit 1; }
objects="$("$tlvfile" show --json-lines -r big | grep -c '^{"file":')" || true
[ "$objects" = "$total" ] || { echo "fleet_walk_bench: show --json-lines -r gave $objects objects of $total" >&2; exit 1; }

peer() { find "$1" -type f -print0 | xargs -0 cat; }

peer big > /dev/null  # the cache warmed
peer_ms="$(median_ms peer big)"
check_ms="$(median_ms "$tlvfile" check -r big)"
lines_ms="$(median_ms "$tlvfile" show --json-lines -r big)"
export -f peer
peer_small_kib="$(peak_kib bash -c 'peer small')"
check_small_kib="$(peak_kib "$tlvfile" check -r small)"
lines_small_kib="$(peak_kib "$tlvfile" show --json-lines -r small)"
check_big_kib="$(peak_kib "$tlvfile" check -r big)"
lines_big_kib="$(peak_kib "$tlvfile" show --json-lines -r big)"
limited="$( (ulimit -n 64 && "$tlvfile" check -r big) | grep -c ': ok$')" || true

row() {
  awk -v what="$1" -v ours="$2" -v theirs="$3" -v bound="$4" 'BEGIN {
    ratio = ours / theirs
    printf "| %s | %.1f | %.1f | %.2f | %s |\n", what, ours, theirs, ratio, (ratio <= bound ? "yes (<= " bound "x)" : "no (> " bound "x)")
  }'
}
echo "| $regions x $sites site folders, median of $runs runs | tlvfile | find -print0 \\| xargs -0 cat | ratio | within |"
echo "|---|---:|---:|---:|---|"
row "\`check -r\`, ms" "$check_ms" "$peer_ms" 1.2
row "\`show --json-lines -r\`, ms" "$lines_ms" "$peer_ms" 1.2
row "\`check -r\` of 2,000 sites, peak KiB" "$check_small_kib" "$peer_small_kib" 2
row "\`show --json-lines -r\` of 2,000 sites, peak KiB" "$lines_small_kib" "$peer_small_kib" 2
echo
echo "Peak memory over all $total sites: \`check -r\` $check_big_kib KiB, \`show --json-lines -r\` $lines_big_kib KiB."
echo "Under \`ulimit -n 64\`: \`check -r\` read $limited of $total sites."
if [ "${FLEET_MILLION:-0}" = 1 ]; then
  rm -rf big small
  make_fleet million 1000 1000
  start="$EPOCHREALTIME"
  million="$( (ulimit -n 64 && "$tlvfile" check -r million) | grep -c ': ok$')" || true
  end="$EPOCHREALTIME"
  echo "1,000,000 folders under \`ulimit -n 64\`: \`check -r\` read $million in $(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }') s."
fi
