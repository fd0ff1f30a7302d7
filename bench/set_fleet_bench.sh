#!/usr/bin/env bash
# `set` of one changed value over a fleet: over SITES site folders (2,000 by default) on tmpfs
# (/dev/shm) and on the ordinary disk (SET_DISK_DIR, /var/tmp by default), `set -q -r` beside
# a loop of `dd conv=notrunc,fsync` of the changed record into every file, as many at once as
# there are processors; the system calls a changed file costs `set` under `strace -c -f` (the
# difference between two tree sizes), with its workers and with one; and the peak resident
# memory of `set` and of `check` over PEAK_SITES (100,000 by default) on tmpfs, as a tree and
# as a list of names. Every run changes every file (the value alternates) and every file is
# checked to hold it afterwards. Median of RUNS, the machine's
# load (the one-minute average) beside each figure. Prints a Markdown table.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fleet.sh"
tlvfile="$(realpath "$1")"
sites="${SET_SITES:-2000}"
peak_sites="${PEAK_SITES:-100000}"
runs="${SET_RUNS:-5}"
cores="$(nproc)"
disk_dir="${SET_DISK_DIR:-/var/tmp}"
places=()
cleanup() { rm -rf "${places[@]}"; }
trap cleanup EXIT

# SITES folders in regions of at most 1,000 under the root, each with the record of tgi=5
# (printf's escapes, no process a file); and the records of tgi=6 and tgi=7 beside them for dd.
make_set_fleet() {  # root, sites
  local folders record s r regions=$((($2 + 999) / 1000))
  [ "$regions" -ge 10 ] || regions=10
  mkdir -p "$1"
  "$tlvfile" new -q -f "$1/seed.tlv" tgi=5
  record="$(record_of "$1/seed.tlv")"
  for ((r = 0; r < regions; r++)); do
    folders=()
    for ((s = r; s < $2; s += regions)); do folders+=("$1/tree/region$r/site$s"); done
    [ "${#folders[@]}" -gt 0 ] || continue
    mkdir -p "${folders[@]}"
    for folder in "${folders[@]}"; do printf "$record" > "$folder/config.tlv"; done
  done
  "$tlvfile" new -q -f "$1/tgi6.tlv" tgi=6
  "$tlvfile" new -q -f "$1/tgi7.tlv" tgi=7
  find "$1/tree" -name config.tlv -print0 > "$1/names0"
}
# Every file holds TGI N, read back by the program itself.
verify_all() {  # root, sites, value
  local good
  good="$("$tlvfile" get -r -f "$1/tree" tgi | grep -c ": $3\$")" || true
  [ "$good" = "$2" ] || { echo "set_fleet_bench: $good of $2 files hold tgi $3" >&2; exit 1; }
}
set_all() { "$tlvfile" set -q -r "$1/tree" "tgi=$2"; }
dd_all() { xargs -0 -P"$cores" -I{} dd if="$1/tgi$2.tlv" of={} conv=notrunc,fsync status=none < "$1/names0"; }
# The median wall time in milliseconds of a way of setting, every run changing every file.
median_set_ms() {  # way, root, sites
  local times=() start end value r
  for ((r = 0; r < runs; r++)); do
    value=$((6 + r % 2))
    start="$EPOCHREALTIME"
    "$1" "$2" "$value"
    end="$EPOCHREALTIME"
    verify_all "$2" "$3" "$value"
    times+=("$(elapsed_ms "$start" "$end")")
  done
  median_of "${times[@]}"
}

echo "| \`set\` of one changed value, median of $runs runs | tlvfile set -r, ms | $cores-way dd conv=notrunc,fsync, ms | ratio | load |"
echo "|---|---:|---:|---:|---:|"
for place in /dev/shm "$disk_dir"; do
  root="$(mktemp -d "$place/set-fleet.XXXXXX")"
  places+=("$root")
  make_set_fleet "$root" "$sites"
  ours="$(median_set_ms set_all "$root" "$sites")"
  theirs="$(median_set_ms dd_all "$root" "$sites")"
  awk -v what="$sites sites on $place ($(df -PT "$place" | awk 'NR == 2 { print $2 }'))" -v a="$ours" -v b="$theirs" \
    -v load="$(load)" 'BEGIN { printf "| %s | %.1f | %.1f | %.2f | %s |\n", what, a, b, a / b, load }'
  rm -rf "$root"
done

echo
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  root="$(mktemp -d /dev/shm/set-calls.XXXXXX)"
  places+=("$root")
  make_set_fleet "$root/few" 400
  make_set_fleet "$root/many" 1600
  calls() {  # tree, value, workers
    strace -c -f -o "$root/count.txt" "$tlvfile" set -q -r "$1/tree" "tgi=$2" -j "$3" > /dev/null
    awk '$NF == "total" { print $4 }' "$root/count.txt"
  }
  per_file() {  # value, workers
    local few many
    few="$(calls "$root/few" "$1" "$2")"
    many="$(calls "$root/many" "$1" "$2")"
    awk -v a="$few" -v b="$many" 'BEGIN { printf "%.2f", (b - a) / 1200 }'
  }
  echo "System calls a changed file (\`strace -c -f\`, 1,600 files less 400): \`set -r\` $(per_file 9 "$cores")," \
    "with \`-j 1\` $(per_file 10 1) (load $(load))."
  rm -rf "$root"
else
  echo "System calls a changed file: not measured (strace missing, or tracing not allowed here)."
fi

root="$(mktemp -d /dev/shm/set-peak.XXXXXX)"
places+=("$root")
make_set_fleet "$root" "$peak_sites"
set_kib="$(peak_kib "$tlvfile" set -q -r "$root/tree" tgi=8)"
verify_all "$root" "$peak_sites" 8
check_kib="$(peak_kib "$tlvfile" check -r "$root/tree")"
echo "Peak resident memory over $peak_sites sites (tmpfs): \`set -r\` $set_kib KiB, \`check -r\` $check_kib KiB" \
  "($(awk -v a="$set_kib" -v b="$check_kib" 'BEGIN { printf "%.1f", a / b }')x; load $(load))."
# The same files named in a list, which set keeps a path of to tell a file named twice.
list_kib="$(peak_kib "$tlvfile" set -q --files0-from="$root/names0" tgi=9)"
verify_all "$root" "$peak_sites" 9
check_list_kib="$(peak_kib "$tlvfile" check --files0-from="$root/names0")"
echo "The same named in a list (\`--files0-from\`): \`set\` $list_kib KiB, \`check\` $check_list_kib KiB" \
  "($(awk -v a="$list_kib" -v b="$check_list_kib" 'BEGIN { printf "%.1f", a / b }')x; load $(load))."
