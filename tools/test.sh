#!/usr/bin/env bash
# Builds and runs every test: once as released, once with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (clang, libFuzzer) for a few seconds each
# (FUZZ_SECONDS, default 5); then the Windows build, cross-built with MinGW-w64, its tests
# run under Wine; last the release artifacts, built twice and checked as installed.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
tools/ensure-deps.sh --tests
jobs="$(nproc 2>/dev/null || echo 2)"
for preset in default sanitize; do
  echo "== $preset build and tests"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "== fuzz targets, ${FUZZ_SECONDS:-5} seconds each"
cmake --preset fuzz -DTLVCONFIG_FUZZ_SECONDS="${FUZZ_SECONDS:-5}" >/dev/null
cmake --build --preset fuzz -j "$jobs"
ctest --preset fuzz -j "$jobs"
echo "== windows build (MinGW-w64) and tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j "$jobs"
ctest --preset windows -j "$jobs"
echo "== release artifacts (tools/release.sh twice) checked as installed"
tools/check-release.sh
