#!/usr/bin/env bash
# The manual pages' headers name the project's version (CMake's, the one source the release
# takes it from), so that a new version cannot ship pages that name the old.
#   manual_version.sh VERSION PAGE...
set -euo pipefail
version="$1"
shift
failed=0
for page in "$@"; do
  name="$(basename "$page" .1)"
  header="$(grep -m1 '^\.TH ' "$page")" || { echo "FAIL: $page has no .TH header"; failed=1; continue; }
  if ! grep -qF "\"$name $version\"" <<<"$header"; then
    echo "FAIL: $page: the header names $(grep -o "\"$name [^\"]*\"" <<<"$header" || echo "no version"), the project $version: $header"
    failed=1
  fi
done
[ "$failed" = 0 ] && echo "manual pages: version $version"
exit "$failed"
