#!/usr/bin/env bash
# Builds tlvconfig and tlvfile in build/ and starts tlvconfig in the directory it was called
# from, where config.tlv lives.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$source_dir/tools/ensure-deps.sh"
# CMake's words are shown only when configuring fails; kept in memory, so that nothing is
# left in the temporary directory however the run ends (the program replaces this shell).
if [ ! -f "$source_dir/build/build.ninja" ]; then
  echo "configuring the build in $source_dir/build ..." >&2
  configured="$(cmake -S "$source_dir" --preset default 2>&1)" || { printf '%s\n' "$configured" >&2; exit 1; }
fi
# Ninja's progress, on the terminal (stdout is the program's).
echo "building tlvconfig and tlvfile in $source_dir/build (the first build takes a minute) ..." >&2
cmake --build "$source_dir/build" --target tlvconfig tlvfile >&2
exec "$source_dir/build/tlvconfig" "$@"
