#!/usr/bin/env bash
# Builds and runs every test: once as released, once with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (clang, libFuzzer) for a few seconds each
# (FUZZ_SECONDS, default 5); then the Windows build, cross-built with MinGW-w64, its tests
# run under Wine; last the release artifacts, built twice and checked as installed. Run as
# root, it also runs the default build's tests as the user nobody, on a copy of the tree in
# the temporary directory, so that a test only root passes is caught.
# Every stage runs whatever an earlier one gave; each ends with the tests it skipped and their
# reasons, and with a check that it left no process, mount or temporary file behind. The
# status is 0 when every stage passed, 1 when one failed, 2 when packages are missing.
set -uo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
tools/ensure-deps.sh --tests || exit
jobs="${TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}"

# The stages' own temporary directory, which every user may enter, and a mark in the
# environment of every process they start, to find the ones left running.
run_root="$(mktemp -d "${TMPDIR:-/tmp}/tlvconfig-tests.XXXXXX")" || exit 1
chmod 755 "$run_root"
trap 'chmod -R u+rwx "$run_root" 2>/dev/null; rm -rf "$run_root"' EXIT
export TLVCONFIG_TEST_RUN="$run_root"
export TMPDIR="$run_root/tmp"

failed_stages=()
stage_failed() { failed_stages+=("$1: $2"); echo "== $1: FAILED ($2)"; }

# The tests a ctest run skipped, each with the reason its test gave, from ctest's JUnit file;
# a test program run whole (the Windows build) names its skipped tests in its own output.
skipped_tests() {  # junit file
  [ -f "$1" ] || return 0
  awk '
    function plain(s) { gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s);
                        gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s }
    /: Skipped$/ { reading = 1; reason = ""; next }
    reading && /^\[  SKIPPED \] [^ ]+ \(/ {
      name = $4
      print "   " plain(name) ": " plain(reason); reading = 0; next }
    reading { reason = reason (reason == "" ? "" : " ") $0 }
  ' "$1" | sort -u | {
    local lines
    lines="$(cat)"
    if [ -n "$lines" ]; then echo "skipped, with their reasons:"; echo "$lines"; else echo "skipped: none"; fi
  }
}

# The processes that carry this run's mark, but for this script and what it runs now.
marked_processes() {
  local entry pid parent
  for entry in /proc/[0-9]*; do
    pid="${entry#/proc/}"
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    grep -qzxF "TLVCONFIG_TEST_RUN=$run_root" "$entry/environ" 2>/dev/null || continue
    parent="$(awk '{ print $4 }' "$entry/stat" 2>/dev/null)" || continue
    [ "$parent" = $$ ] || [ "$parent" = "$BASHPID" ] && continue
    echo "$pid $(tr '\0' ' ' < "$entry/cmdline" 2>/dev/null)"
  done
}

# Nothing left behind: no process of the run (Wine's server ends a few seconds after its last
# program), no mount under the temporary directory, nothing in it.
check_nothing_left() {  # stage
  local left deadline=$((SECONDS + 20)) trouble=()
  while left="$(marked_processes)"; [ -n "$left" ] && [ $SECONDS -lt $deadline ]; do sleep 0.5; done
  [ -z "$left" ] || trouble+=("processes left running: $left")
  left="$(awk -v root="$run_root" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo)"
  [ -z "$left" ] || trouble+=("mounts left: $left")
  left="$(find "$TMPDIR" -mindepth 1 -maxdepth 1 2>/dev/null | head -20)"
  [ -z "$left" ] || trouble+=("left in the temporary directory: $left")
  if [ ${#trouble[@]} -gt 0 ]; then
    printf '%s\n' "${trouble[@]}"
    stage_failed "$1" "it left something behind"
  else
    echo "left behind: nothing"
  fi
  # The next stage starts clean whatever this one left.
  chmod -R u+rwx "$TMPDIR" 2>/dev/null
  rm -rf "$TMPDIR"
  mkdir -p "$TMPDIR" && chmod 1777 "$TMPDIR"
}

# One stage: configure, build and test a preset (extra configure arguments after it).
preset_stage() {  # stage name, preset, configure arguments...
  local name="$1" preset="$2"
  shift 2
  echo "== $name"
  if ! cmake --preset "$preset" "$@" >"$run_root/configure.log" 2>&1; then
    cat "$run_root/configure.log"
    stage_failed "$name" "configure"
  elif ! cmake --build --preset "$preset" -j "$jobs"; then
    stage_failed "$name" "build"
  elif ! ctest --preset "$preset" -j "$jobs" --output-junit "$run_root/$preset.xml"; then
    stage_failed "$name" "tests"
  fi
  skipped_tests "$run_root/$preset.xml"
  rm -f "$run_root/$preset.xml"
  check_nothing_left "$name"
}

# As root: the default build's tests again as nobody, on a copy of the tree (a home of mode
# 700 or /root is closed to nobody) in the temporary directory, under a path with a blank.
nobody_stage() {
  local name="default build and tests as the user nobody" copy="$run_root/copy for nobody"
  echo "== $name"
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist -cf - . |
    tar -C "$copy" -xf -
  chown -R nobody: "$copy"
  as_nobody() { (cd "$copy" && setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$copy" "$@"); }
  if ! as_nobody cmake --preset default >"$run_root/configure.log" 2>&1; then
    cat "$run_root/configure.log"
    stage_failed "$name" "configure"
  elif ! as_nobody cmake --build --preset default -j "$jobs" >"$run_root/build.log" 2>&1; then
    tail -50 "$run_root/build.log"
    stage_failed "$name" "build"
  elif ! as_nobody ctest --preset default -j "$jobs" --output-junit "$copy/build/tests.xml"; then
    stage_failed "$name" "tests"
  fi
  skipped_tests "$copy/build/tests.xml"
  rm -rf "$copy"
  check_nothing_left "$name"
}

started=$SECONDS
check_nothing_left "before the tests" >/dev/null
preset_stage "default build and tests" default
preset_stage "sanitize build and tests" sanitize
preset_stage "fuzz targets, ${FUZZ_SECONDS:-5} seconds each" fuzz -DTLVCONFIG_FUZZ_SECONDS="${FUZZ_SECONDS:-5}"
preset_stage "windows build (MinGW-w64) and tests under Wine" windows
[ "$(id -u)" != 0 ] || nobody_stage
echo "== release artifacts (tools/release.sh twice) checked as installed"
tools/check-release.sh || stage_failed "release" "checks"
check_nothing_left "release"

echo "== all stages in $((SECONDS - started)) s"
if [ ${#failed_stages[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed_stages[@]}"
  exit 1
fi
echo "every stage passed"
