#!/usr/bin/env bash
# Measures the built tlvconfig beside dialog's input box in an 80 x 25 pseudo-terminal, and
# tlvfile over a fleet of files beside cat and its parallel peers, and set over a fleet beside
# dd, and writes the tables of the run into bench/README.md (a tracked file). `--fleet`
# measures and writes only the fleet figures (no dialog needed); the fleets are made under
# TMPDIR (/tmp by default: TMPDIR=/dev/shm measures on tmpfs). What it needs is checked
# first: a run that cannot measure stops with a message and status 2 and writes nothing.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
only_fleet=false
[ "${1:-}" = "--fleet" ] && only_fleet=true
tools/ensure-deps.sh
if ! $only_fleet && ! command -v dialog >/dev/null 2>&1 && [ "$(id -u)" -ne 0 ]; then
  echo "bench.sh: the terminal figures measure dialog beside tlvconfig, and dialog is not installed;" >&2
  echo "install it as root (apt-get update && apt-get install dialog), or run tools/bench.sh --fleet" >&2
  exit 2
fi
echo "bench.sh: measuring; the tables then replace those of bench/README.md" >&2
cmake --preset default >/dev/null

# A measurement that gave nothing, or only zeros, is not written.
no_figures() {  # table, what it is
  if [ -z "$1" ] || ! grep -qE '[1-9]' <<<"$1"; then
    echo "bench.sh: $2 came out empty or all zeros; bench/README.md is left as it was" >&2
    exit 1
  fi
}

readme=bench/README.md
# The part of the page before the tables, and the terminal table of an earlier run.
head_part="$(sed -n '1,/^## Latest run/p' "$readme")"
terminal_part="$(sed -n '/^## Latest run/,/^## Fleet/{/^## Latest run/d;/^## Fleet/d;p}' "$readme")"

if ! $only_fleet; then
  if ! command -v dialog >/dev/null 2>&1; then
    echo "bench.sh: installing dialog ..." >&2
    apt-get update -qq >/dev/null && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dialog >/dev/null
  fi
  cmake --build --preset default --target tlvconfig tty_bench >/dev/null
  table="$(build/bench/tty_bench build/tlvconfig "$(command -v dialog)")"
  no_figures "$table" "the terminal table"
  echo "$table"
  terminal_part="$(printf '\n%s\n\n%s\n' \
    "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, dialog $(dialog --version 2>&1 | head -1 | awk '{print $2}')." \
    "$table")"
fi

cmake --build --preset default --target tlvfile >/dev/null
fleet="$(bench/fleet_bench.sh "$source_dir/build/tlvfile")"
no_figures "$fleet" "the fleet figure"
echo "$fleet"
walk="$(bench/fleet_walk_bench.sh "$source_dir/build/tlvfile")"
echo "$walk"
peers="$(bench/fleet_peers_bench.sh "$source_dir/build/tlvfile")"
no_figures "$peers" "the figures beside the parallel peers"
echo "$peers"
sets="$(bench/set_fleet_bench.sh "$source_dir/build/tlvfile")"
no_figures "$sets" "the figures of set over a fleet"
echo "$sets"
{
  echo "$head_part"
  echo "$terminal_part"
  echo
  echo "## Fleet"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(df -PT "${TMPDIR:-/tmp}" | awk 'NR == 2 { print $2 }') under ${TMPDIR:-/tmp}."
  echo
  echo "$fleet"
  echo
  echo "## Fleet walk"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(df -PT "${TMPDIR:-/tmp}" | awk 'NR == 2 { print $2 }') under ${TMPDIR:-/tmp}."
  echo
  echo "$walk"
  echo
  echo "## Fleet beside its peers"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(df -PT "${TMPDIR:-/tmp}" | awk 'NR == 2 { print $2 }') under ${TMPDIR:-/tmp}."
  echo
  echo "$peers"
  echo
  echo "## set over a fleet"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores."
  echo
  echo "$sets"
} > "$readme.new"
mv "$readme.new" "$readme"
echo "bench.sh: bench/README.md rewritten (git diff bench/README.md shows the change)" >&2
