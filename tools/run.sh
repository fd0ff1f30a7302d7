#!/usr/bin/env bash
# Builds tlvconfig and tlvfile in build/ and starts tlvconfig in the directory it was called
# from, where config.tlv lives.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$source_dir/tools/ensure-deps.sh"
log="$(mktemp "${TMPDIR:-/tmp}/tlvconfig-build.XXXXXX.log")"
trap 'rm -f "$log"' EXIT
if [ ! -f "$source_dir/build/build.ninja" ]; then
  echo "configuring the build in $source_dir/build ..." >&2
  cmake -S "$source_dir" --preset default >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
fi
# Ninja's progress, on the terminal (stdout is the program's).
echo "building tlvconfig and tlvfile in $source_dir/build (the first build takes a minute) ..." >&2
cmake --build "$source_dir/build" --target tlvconfig tlvfile >&2
exec "$source_dir/build/tlvconfig" "$@"
