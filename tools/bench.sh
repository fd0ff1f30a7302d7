#!/usr/bin/env bash
# Measures the built tlvconfig beside dialog's input box in an 80 x 25 pseudo-terminal and
# writes the table of the run into bench/README.md.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
tools/ensure-deps.sh
if ! command -v dialog >/dev/null 2>&1; then
  if [ "$(id -u)" -eq 0 ]; then apt-get update -qq && apt-get install -y -qq dialog
  else sudo apt-get update -qq && sudo apt-get install -y -qq dialog; fi
fi
cmake --preset default >/dev/null
cmake --build --preset default --target tlvconfig tty_bench >/dev/null
table="$(build/bench/tty_bench build/tlvconfig "$(command -v dialog)")"
echo "$table"
{
  sed -n '1,/^## Latest run/p' bench/README.md
  echo
  echo "$(date -u +%Y-%m-%d), $(uname -m), $(nproc) cores, dialog $(dialog --version 2>&1 | head -1 | awk '{print $2}')."
  echo
  echo "$table"
} > bench/README.md.new
mv bench/README.md.new bench/README.md
