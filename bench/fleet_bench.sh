#!/usr/bin/env bash
# The fleet figure: `tlvfile check` of 10,000 configuration files in one folder, of 10,000
# folders named one by one (as a shell's `site*/` names them), and of the same folders as one
# tree (-r), each beside `cat` of the
# same files in the same run. Prints a Markdown table; the times are medians of several runs
# on a warm cache.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fleet.sh"
tlvfile="$(realpath "$1")"
count="${FLEET_COUNT:-10000}"
runs="${FLEET_RUNS:-5}"
enter_work

# One good record, written by the program itself, then printed back by printf's escapes: no
# process per file.
"$tlvfile" new -f seed.tlv
record="$(record_of seed.tlv)"
mkdir flat tree
flat_files=()
flat_arguments=()
tree_files=()
folder_arguments=()
folders=()
for ((i = 1; i <= count; i++)); do printf -v name 'tree/site%05d' "$i"; folders+=("$name"); done
mkdir "${folders[@]}"
for ((i = 1; i <= count; i++)); do
  printf -v name 'site%05d' "$i"
  printf "$record" > "flat/$name.tlv"
  flat_files+=("flat/$name.tlv")
  flat_arguments+=("flat/$name.tlv")
  # As a fleet written by several programs keeps it: in either case.
  file="config.tlv"
  ((i % 3 == 0)) && file="CONFIG.TLV"
  printf "$record" > "tree/$name/$file"
  tree_files+=("tree/$name/$file")
  folder_arguments+=("tree/$name/")
done

# Every file is really read and found good before anything is timed.
verify() {
  local lines
  lines="$("$@" | grep -c ': ok$')" || true
  [ "$lines" = "$count" ] || { echo "fleet_bench: '$1 $2 $3 ...' found $lines good files of $count" >&2; exit 1; }
}
verify "$tlvfile" check "${flat_arguments[@]}"
verify "$tlvfile" check "${folder_arguments[@]}"
verify "$tlvfile" check -r tree


cat "${flat_files[@]}" "${tree_files[@]}" > /dev/null  # the cache warmed for both
flat_cat="$(median_ms cat "${flat_files[@]}")"
flat_check="$(median_ms "$tlvfile" check "${flat_arguments[@]}")"
tree_cat="$(median_ms cat "${tree_files[@]}")"
folders_check="$(median_ms "$tlvfile" check "${folder_arguments[@]}")"
tree_check="$(median_ms "$tlvfile" check -r tree)"

row() {
  awk -v what="$1" -v check="$2" -v cat="$3" 'BEGIN {
    ratio = check / cat
    printf "| %s | %.1f | %.1f | %.2f | %s |\n", what, check, cat, ratio, (ratio <= 2 ? "yes" : "no")
  }'
}
echo "| $count files, median of $runs runs | tlvfile check, ms | cat, ms | ratio | within 2× |"
echo "|---|---:|---:|---:|---|"
row "one folder: \`check FILE...\`" "$flat_check" "$flat_cat"
row "a folder each: \`check DIR/...\`" "$folders_check" "$tree_cat"
row "a folder each: \`check -r\` of the tree" "$tree_check" "$tree_cat"
