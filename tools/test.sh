#!/usr/bin/env bash
# Builds and runs every test: once as released, once with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets (clang, libFuzzer) for a few seconds each
# (FUZZ_SECONDS, default 5); then the Windows build, cross-built with MinGW-w64, its tests
# run under Wine; last the release artifacts, built twice and checked as installed. Run as
# root, it makes the default build as the user nobody, on a copy of the tree in the temporary
# directory, and runs its tests there as root and again as nobody, so that a test only root
# passes is caught.
# Every stage runs whatever an earlier one gave; each begins with its number of how many and
# ends with the tests it skipped and their reasons, a check that it left no process, mount or
# temporary file behind, and its time; the run ends with every stage's time. While a stage's
# tests run, the next stage's build is made at a lower priority (and the release stage's work
# from the Windows tests on), so a stage's time holds part of that work. The status is 0
# when every stage passed, 1 when one failed, 2 when packages are missing.
set -uo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
# What it costs, said once before anything is installed or built.
echo "tools/test.sh: its build folders take about 2 GB in the clone (build/, build-sanitize/," \
  "build-fuzz/, build-windows/, build-release/, dist/); the packages it needs are checked first" >&2
tools/ensure-deps.sh --tests || exit
jobs="${TEST_JOBS:-$(nproc 2>/dev/null || echo 2)}"
# Most tests wait on the programs and terminals they drive rather than compute: twice as
# many run at once as there are processors (one a processor for the fuzz targets, which
# compute for a fixed time, and for the Windows tests, which share one Wine server).
test_jobs=$((jobs * 2))

# The stages' own temporary directory, which every user may enter, and a mark in the
# environment of every process they start, to find the ones left running.
run_root="$(mktemp -d "${TMPDIR:-/tmp}/tlvconfig-tests.XXXXXX")" || exit 1
chmod 755 "$run_root"
trap 'early_work TERM; chmod -R u+rwx "$run_root" 2>/dev/null; rm -rf "$run_root"' EXIT
export TLVCONFIG_TEST_RUN="$run_root"
export TMPDIR="$run_root/tmp"

failed_stages=()
stage_failed() { failed_stages+=("$1: $2"); echo "== $1: FAILED ($2)"; }

# The tests a ctest run skipped, each with the reason its test gave, from ctest's JUnit files;
# a test program run whole (the Windows build) names its skipped tests in its own output.
skipped_tests() {  # junit files...
  local files=() file
  for file in "$@"; do [ ! -f "$file" ] || files+=("$file"); done
  [ ${#files[@]} -gt 0 ] || return 0
  awk '
    function plain(s) { gsub(/&lt;/, "<", s); gsub(/&gt;/, ">", s); gsub(/&quot;/, "\"", s);
                        gsub(/&apos;/, "\047", s); gsub(/&amp;/, "\\&", s); return s }
    /: Skipped$/ { reading = 1; reason = ""; next }
    reading && /^\[  SKIPPED \] [^ ]+ \(/ {
      name = $4
      print "   " plain(name) ": " plain(reason); reading = 0; next }
    reading { reason = reason (reason == "" ? "" : " ") $0 }
  ' "${files[@]}" | sort -u | {
    local lines
    lines="$(cat)"
    if [ -n "$lines" ]; then echo "skipped, with their reasons:"; echo "$lines"; else echo "skipped: none"; fi
  }
}

# The processes that carry this run's mark (or the one given), but for this script and what
# it runs now.
marked_processes() {  # [mark]
  local entry pid parent mark="${1:-$run_root}"
  for entry in /proc/[0-9]*; do
    pid="${entry#/proc/}"
    [ "$pid" = $$ ] || [ "$pid" = "$BASHPID" ] && continue
    grep -qzxF "TLVCONFIG_TEST_RUN=$mark" "$entry/environ" 2>/dev/null || continue
    parent="$(awk '{ print $4 }' "$entry/stat" 2>/dev/null)" || continue
    [ "$parent" = $$ ] || [ "$parent" = "$BASHPID" ] && continue
    echo "$pid $(tr '\0' ' ' < "$entry/cmdline" 2>/dev/null)"
  done
}

# Nothing left behind: no process of the run (Wine's server ends a few seconds after its last
# program), no mount under the temporary directory, nothing in it; of the stage's own mark and
# temporary directory when it has them (the release stage).
check_nothing_left() {  # stage, [mark, temporary directory]
  local left deadline=$((SECONDS + 20)) trouble=() mark="${2:-$run_root}" tmp_dir="${3:-$TMPDIR}"
  while left="$(marked_processes "$mark")"; [ -n "$left" ] && [ $SECONDS -lt $deadline ]; do sleep 0.5; done
  [ -z "$left" ] || trouble+=("processes left running: $left")
  left="$(awk -v root="$run_root" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo)"
  [ -z "$left" ] || trouble+=("mounts left: $left")
  left="$(find "$tmp_dir" -mindepth 1 -maxdepth 1 2>/dev/null | head -20)"
  [ -z "$left" ] || trouble+=("left in the temporary directory: $left")
  if [ ${#trouble[@]} -gt 0 ]; then
    printf '%s\n' "${trouble[@]}"
    stage_failed "$1" "it left something behind"
  else
    echo "left behind: nothing"
  fi
  # The next stage starts clean whatever this one left.
  chmod -R u+rwx "$tmp_dir" 2>/dev/null
  rm -rf "$tmp_dir"
  mkdir -p "$tmp_dir" && chmod 1777 "$tmp_dir"
}

# The next stage's build is made while a stage's tests run, since they leave the processors
# idle much of the time: at a lower priority, so that the tests keep the processors they ask
# for, without the run's mark (it is no test) and with a temporary directory of its own. The
# next stage waits for it, then configures and builds as always, which finds the work done
# (or shows why it failed).
# (Each such work is a session of its own, to be stopped and let go on whole; where the
# system shares the processors between sessions first, its session's share is lowered too.)
prebuild_pid=""
prebuild() {  # preset, configure arguments...
  local preset="$1"
  shift
  mkdir -p "$run_root/prebuild/tmp"
  TMPDIR="$run_root/prebuild/tmp" setsid env -u TLVCONFIG_TEST_RUN nice -n 10 bash -c \
    'echo 10 2>/dev/null >/proc/self/autogroup
     cd "$1" && cmake --preset "$2" "${@:4}" && cmake --build --preset "$2" -j "$3"' \
    prebuild "$source_dir" "$preset" "$jobs" "$@" >"$run_root/prebuild/$preset.log" 2>&1 &
  prebuild_pid=$!
}
# Sends the signal to the work begun early that still runs.
early_work() {  # signal
  local pid
  for pid in ${prebuild_pid:-} ${release_pid:-}; do kill -"$1" -- "-$pid" 2>/dev/null; done
  return 0
}
# The tests labelled "alone" count what a program does, which other work on the processors
# changes: they run first, by themselves, with the work begun early stopped meanwhile; then
# the others. Their JUnit files are the one given and its "-alone" one.
run_tests() {  # JUnit file, then the ctest command
  local junit="$1" status=0
  shift
  if [ "$("$@" -N -L '^alone$' | sed -n 's/^Total Tests: //p')" != 0 ]; then
    early_work STOP
    "$@" -L '^alone$' --output-junit "${junit%.xml}-alone.xml" || status=1
    early_work CONT
  fi
  [ ${#meanwhile[@]} = 0 ] || "${meanwhile[@]}"
  "$@" -LE '^alone$' --output-junit "$junit" || status=1
  return $status
}
prebuilt() {
  [ -n "$prebuild_pid" ] || return 0
  if wait "$prebuild_pid"; then echo "its build, made while the last stage's tests ran: done"; fi
  prebuild_pid=""
}

# One stage: configure, build and test a preset (extra configure arguments after it); the
# later stage's work, if any (meanwhile: the command that begins it), begun once it is built
# and its tests that run alone have run.
meanwhile=()
preset_stage() {  # stage name, preset, configure arguments...
  local name="$1" preset="$2" test_jobs="$test_jobs"
  shift 2
  [ "$preset" != fuzz ] && [ "$preset" != windows ] || test_jobs="$jobs"
  prebuilt
  if ! cmake --preset "$preset" "$@" >"$run_root/configure.log" 2>&1; then
    cat "$run_root/configure.log"
    stage_failed "$name" "configure"
  elif ! cmake --build --preset "$preset" -j "$jobs"; then
    stage_failed "$name" "build"
  else
    run_tests "$run_root/$preset.xml" ctest --preset "$preset" -j "$test_jobs" || stage_failed "$name" "tests"
  fi
  meanwhile=()
  skipped_tests "$run_root/$preset.xml" "$run_root/$preset-alone.xml"
  rm -f "$run_root/$preset.xml" "$run_root/$preset-alone.xml"
  check_nothing_left "$name"
}

# The sanitize build made while the default build's tests run, the fuzz build while the
# sanitize build's run (not the Windows build while the fuzz targets run: they compute), the
# release stage's work while the Windows build's run and then the tests as nobody.
fuzz_configure=(-DTLVCONFIG_FUZZ_SECONDS="${FUZZ_SECONDS:-5}")
default_stage() { meanwhile=(prebuild sanitize); preset_stage "$1" default; }
sanitize_stage() { meanwhile=(prebuild fuzz "${fuzz_configure[@]}"); preset_stage "$1" sanitize; }
fuzz_stage() { preset_stage "$1" fuzz "${fuzz_configure[@]}"; }
windows_stage() { meanwhile=(begin_release); preset_stage "$1" windows; }
# The release stage's work, which builds from scratch four times, begun early as the builds
# are (lower priority, a temporary directory of its own; its checks under Wine come long after
# the Windows tests have ended), under a mark of its own for its check that it left nothing
# behind; its stage waits for it and shows what it said.
release_root="$run_root/release"
release_pid=""
begin_release() {
  [ -z "$release_pid" ] || return 0
  mkdir -p "$release_root/tmp" && chmod 1777 "$release_root/tmp"
  TLVCONFIG_TEST_RUN="$release_root" TMPDIR="$release_root/tmp" setsid nice -n 10 bash -c \
    'echo 10 2>/dev/null >/proc/self/autogroup; exec "$1"' release "$source_dir/tools/check-release.sh" \
    >"$release_root/checks.log" 2>&1 &
  release_pid=$!
}
release_stage() {
  local status=0
  [ -n "$release_pid" ] || begin_release
  wait "$release_pid" || status=$?
  release_pid=""
  cat "$release_root/checks.log"
  [ "$status" = 0 ] || stage_failed "$1" "checks"
  check_nothing_left "$1" "$release_root" "$release_root/tmp"
}

# As root, the default build is made once, by nobody, in a copy of the tree (a home of mode
# 700 or /root is closed to nobody) in the temporary directory, under a path with a blank; its
# tests run there as root, then as nobody, so that a test only root passes is caught. (The
# build holds the tree's absolute paths: it is made where it runs.)
copy="$run_root/tree for nobody"
as_nobody() { (cd "$copy" && setpriv --reuid=nobody --regid=nogroup --clear-groups env HOME="$copy" "$@"); }
copied_default_stage() {
  local name="$1"
  mkdir -p "$copy"
  tar -C "$source_dir" --exclude=./.git --exclude=./build --exclude='./build-*' --exclude=./dist -cf - . |
    tar -C "$copy" -xf -
  chown -R nobody: "$copy"
  if ! as_nobody cmake --preset default >"$run_root/configure.log" 2>&1; then
    cat "$run_root/configure.log"
    stage_failed "$name" "configure"
  elif ! as_nobody cmake --build --preset default -j "$jobs"; then
    stage_failed "$name" "build"
  else
    meanwhile=(prebuild sanitize)
    # In the main shell, which keeps the work it begins.
    cd "$copy" && { run_tests "$run_root/default.xml" ctest --preset default -j "$test_jobs" || stage_failed "$name" "tests"; }
    cd "$source_dir"
  fi
  skipped_tests "$run_root/default.xml" "$run_root/default-alone.xml"
  rm -f "$run_root/default.xml" "$run_root/default-alone.xml"
  # What root's run wrote in the build is nobody's again, for the next stage.
  chown -R nobody: "$copy"
  check_nothing_left "$name"
}
nobody_stage() {
  local name="$1"
  if [ ! -f "$copy/build/build.ninja" ]; then
    stage_failed "$name" "no default build made by nobody"
  else
    meanwhile=(begin_release)
    run_tests "$copy/build/tests.xml" as_nobody ctest --preset default -j "$test_jobs" || stage_failed "$name" "tests"
  fi
  meanwhile=()
  skipped_tests "$copy/build/tests.xml" "$copy/build/tests-alone.xml"
  rm -rf "$copy"
  check_nothing_left "$name"
}

# The stages, in order: each a name and the function that runs it.
stage_names=() stage_functions=()
add_stage() { stage_names+=("$1"); stage_functions+=("$2"); }
if [ "$(id -u)" = 0 ]; then
  add_stage "default build (by nobody, in a copy of the tree) and tests" copied_default_stage
else
  add_stage "default build and tests" default_stage
fi
add_stage "sanitize build and tests" sanitize_stage
add_stage "fuzz targets, ${FUZZ_SECONDS:-5} seconds each" fuzz_stage
add_stage "windows build (MinGW-w64) and tests under Wine" windows_stage
[ "$(id -u)" != 0 ] || add_stage "default build's tests as the user nobody" nobody_stage
add_stage "release artifacts (tools/release.sh twice) checked as installed" release_stage

started=$SECONDS
stage_times=()
check_nothing_left "before the tests" >/dev/null
for i in "${!stage_names[@]}"; do
  stage="stage $((i + 1)) of ${#stage_names[@]}: ${stage_names[i]}"
  echo "== $stage"
  begun=$SECONDS
  "${stage_functions[i]}" "${stage_names[i]}"
  stage_times+=("$(printf '%6d s  %s' $((SECONDS - begun)) "${stage_names[i]}")")
  echo "== $stage: $((SECONDS - begun)) s"
done

echo "== all ${#stage_names[@]} stages in $((SECONDS - started)) s:"
printf '%s\n' "${stage_times[@]}"
if [ ${#failed_stages[@]} -gt 0 ]; then
  printf 'FAILED: %s\n' "${failed_stages[@]}"
  exit 1
fi
echo "every stage passed"
