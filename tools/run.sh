#!/usr/bin/env bash
# Builds tlvconfig and starts it in the directory it was called from, where config.tlv lives.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$source_dir/tools/ensure-deps.sh"
echo "building tlvconfig ..." >&2
cmake -S "$source_dir" --preset default >/dev/null
cmake --build "$source_dir/build" --target tlvconfig >/dev/null
exec "$source_dir/build/tlvconfig" "$@"
