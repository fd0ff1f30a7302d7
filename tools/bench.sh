#!/usr/bin/env bash
# Measures the built tlvconfig beside dialog's input box in an 80 x 25 pseudo-terminal, and
# tlvfile over a fleet of files beside cat, and writes the tables of the run into
# bench/README.md. `--fleet` measures and writes only the fleet figure (no dialog needed).
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
only_fleet=false
[ "${1:-}" = "--fleet" ] && only_fleet=true
tools/ensure-deps.sh
cmake --preset default >/dev/null

readme=bench/README.md
# The part of the page before the tables, and the terminal table of an earlier run.
head_part="$(sed -n '1,/^## Latest run/p' "$readme")"
terminal_part="$(sed -n '/^## Latest run/,/^## Fleet/{/^## Latest run/d;/^## Fleet/d;p}' "$readme")"

if ! $only_fleet; then
  if ! command -v dialog >/dev/null 2>&1; then
    if [ "$(id -u)" -eq 0 ]; then apt-get update -qq && apt-get install -y -qq dialog
    else sudo apt-get update -qq && sudo apt-get install -y -qq dialog; fi
  fi
  cmake --build --preset default --target tlvconfig tty_bench >/dev/null
  table="$(build/bench/tty_bench build/tlvconfig "$(command -v dialog)")"
  echo "$table"
  terminal_part="$(printf '\n%s\n\n%s\n' \
    "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, dialog $(dialog --version 2>&1 | head -1 | awk '{print $2}')." \
    "$table")"
fi

cmake --build --preset default --target tlvfile >/dev/null
fleet="$(bench/fleet_bench.sh "$source_dir/build/tlvfile")"
echo "$fleet"
walk="$(bench/fleet_walk_bench.sh "$source_dir/build/tlvfile")"
echo "$walk"
{
  echo "$head_part"
  echo "$terminal_part"
  echo
  echo "## Fleet"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(df -PT /tmp | awk 'NR == 2 { print $2 }') under /tmp."
  echo
  echo "$fleet"
  echo
  echo "## Fleet walk"
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, $(df -PT /tmp | awk 'NR == 2 { print $2 }') under /tmp."
  echo
  echo "$walk"
} > "$readme.new"
mv "$readme.new" "$readme"
