#!/usr/bin/env bash
# The walk and the named reading beside the peers a fleet's users pick: `check -r` and
# `show --json-lines -r` over REGIONS x SITES site folders (100 x 1,000 by default) beside
# serial `find | xargs -0 cat`, `find | xargs -0 -P<cores>` and `fdfind | xargs -0 -P<cores>`
# (skipped with its reason without fd-find); both sides on two processors (`taskset -c 0,1`);
# `get --files0-from` of every name beside `xargs -0 cat` of the same list; and the system
# calls a site costs each reader and the serial peer under `strace -c -f` (the difference
# between two tree sizes); the peak memory of the walk with and without workers. Warm cache,
# median of RUNS, the machine's load (the one-minute average) beside each figure. Prints
# Markdown tables.
set -euo pipefail
source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/fleet.sh"
tlvfile="$(realpath "$1")"
fleet_size
cores="$(nproc)"
enter_work

"$tlvfile" new -f seed.tlv
record="$(record_of seed.tlv)"
make_fleet big "$regions" "$sites"
total=$((regions * sites))
find big -name config.tlv -print0 | sort -z > names0

good="$("$tlvfile" check -r big | grep -c ': ok$')" || true
[ "$good" = "$total" ] || { echo "fleet_peers_bench: check -r found $good good files of $total" >&2; exit 1; }
got="$("$tlvfile" get --files0-from=names0 tgi | wc -l)"
[ "$got" = "$total" ] || { echo "fleet_peers_bench: get --files0-from gave $got lines of $total" >&2; exit 1; }

serial() { find "$1" -name config.tlv -print0 | xargs -0 cat; }
find_parallel() { find "$1" -name config.tlv -print0 | xargs -0 -P"$cores" -n 1000 cat; }
fd_parallel() { fdfind -u -t f -g config.tlv "$1" -0 | xargs -0 -P"$cores" -n 1000 cat; }
check_r() { "$tlvfile" check -r "$1"; }
lines_r() { "$tlvfile" show --json-lines -r "$1"; }
named() { "$tlvfile" get --files0-from=names0 tgi; }
named_cat() { xargs -0 cat < names0; }
pinned() { taskset -c 0,1 "$@"; }

serial big > /dev/null  # the cache warmed
row() {  # what, ours in ms, theirs in ms, bound of the ratio, load
  awk -v what="$1" -v ours="$2" -v theirs="$3" -v bound="$4" -v load="$5" 'BEGIN {
    ratio = ours / theirs
    printf "| %s | %.1f | %.1f | %.2f | %s | %s |\n", what, ours, theirs, ratio, (ratio <= bound ? "yes (<= " bound "x)" : "no (> " bound "x)"), load
  }'
}
# Both sides timed in one stretch, the load read at its end.
pair() {  # what, bound, ours..., --, theirs...
  local what="$1" bound="$2" ours=() theirs=()
  shift 2
  while [ "$1" != -- ]; do ours+=("$1"); shift; done
  shift
  theirs=("$@")
  local a b
  a="$(median_ms "${ours[@]}")"
  b="$(median_ms "${theirs[@]}")"
  row "$what" "$a" "$b" "$bound" "$(load)"
}

echo "| $total site folders, warm cache, median of $runs runs | tlvfile, ms | peer, ms | ratio | within | load |"
echo "|---|---:|---:|---:|---|---:|"
pair "\`check -r\` / serial \`find -name config.tlv -print0 \\| xargs -0 cat\`" 0.5 check_r big -- serial big
pair "\`show --json-lines -r\` / the same serial peer" 0.5 lines_r big -- serial big
pair "\`check -r\` / \`find \\| xargs -0 -P$cores -n 1000 cat\`" 1.0 check_r big -- find_parallel big
pair "\`check -r -j 1\` (one worker) / the serial peer" 1.0 "$tlvfile" check -r -j 1 big -- serial big
if command -v fdfind >/dev/null 2>&1; then
  pair "\`check -r\` / \`fdfind -u -t f -g config.tlv \\| xargs -0 -P$cores -n 1000 cat\`" 1.0 check_r big -- fd_parallel big
  pair "\`show --json-lines -r\` / the same fdfind peer" 1.0 lines_r big -- fd_parallel big
else
  echo "| \`check -r\` / \`fdfind \\| xargs -P\` | — | — | — | not measured: fd-find is not installed | $(load) |"
fi
if command -v taskset >/dev/null 2>&1 && taskset -c 0,1 true 2>/dev/null; then
  pair "\`check -r\` / the serial peer, both under \`taskset -c 0,1\`" 0.8 pinned "$tlvfile" check -r big -- pinned bash -c \
    "find big -name config.tlv -print0 | xargs -0 cat"
  pair "\`show --json-lines -r\` / the same, both under \`taskset -c 0,1\`" 0.8 pinned "$tlvfile" show --json-lines -r big -- \
    pinned bash -c "find big -name config.tlv -print0 | xargs -0 cat"
else
  echo "| both under \`taskset -c 0,1\` | — | — | — | not measured: no taskset, or processors 0 and 1 not allowed | $(load) |"
fi
pair "\`get --files0-from\` of all $total names / \`xargs -0 cat\` of the list" 1.0 named -- named_cat
echo
echo "| peak memory, KiB | \`check -r\` | \`check -r -j 1\` | \`show --json-lines -r\` | load |"
echo "|---|---:|---:|---:|---:|"
echo "| $total sites | $(peak_kib "$tlvfile" check -r big) | $(peak_kib "$tlvfile" check -r -j 1 big) | $(peak_kib "$tlvfile" show --json-lines -r big) | $(load) |"

# The system calls a site: two trees of one shape, the difference over the sites between them.
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then
  make_fleet few 4 100
  make_fleet many 4 400
  find few -name config.tlv -print0 > few0
  find many -name config.tlv -print0 > many0
  export tlvfile
  # The calls of shell code run over the tree named by its $1 (and its list of names, $1's
  # name with 0 after it); the shell's own fall out with the difference.
  calls() { strace -c -f -o count.txt bash -c "$1" _ "$2" > /dev/null; awk '$NF == "total" { print $4 }' count.txt; }
  per_site() {
    local a b
    a="$(calls "$1" few)"
    b="$(calls "$1" many)"
    awk -v a="$a" -v b="$b" 'BEGIN { printf "%.2f", (b - a) / 1200 }'
  }
  echo
  echo "| system calls a site (\`strace -c -f\`, 1,600 sites less 400) | calls | load |"
  echo "|---|---:|---:|"
  echo "| \`check -r\` (at most 10) | $(per_site '"$tlvfile" check -r "$1"') | $(load) |"
  echo "| \`show --json-lines -r\` | $(per_site '"$tlvfile" show --json-lines -r "$1"') | $(load) |"
  echo "| \`get --files0-from\` | $(per_site '"$tlvfile" get --files0-from="${1}0" tgi') | $(load) |"
  echo "| serial \`find -name config.tlv -print0 \\| xargs -0 cat\` | $(per_site 'find "$1" -name config.tlv -print0 | xargs -0 cat') | $(load) |"
  echo "| \`xargs -0 cat\` of a list | $(per_site 'xargs -0 cat < "${1}0"') | $(load) |"
else
  echo
  echo "System calls a site: not measured (strace missing, or tracing not allowed here)."
fi
