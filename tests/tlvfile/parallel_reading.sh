#!/usr/bin/env bash
# The readers with a pool of workers say exactly what one worker says: the same bytes on
# standard output and standard error and the same status, for check, show and get in every
# form, over a tree of good and broken files, faults, findings, a folder skipped and names
# that are not UTF-8; under a limit of 64 open files; and one file is read without a thread.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/pool_runs.sh"

"$tlvfile" new -f seed.tlv
record="$(od -An -v -tx1 seed.tlv | tr -d ' \n' | sed 's/../\\x&/g')"
out_of_bounds="${record:0:48}\\x10\\x00${record:56}"
sites=()
for ((i = 1; i <= 600; i++)); do printf -v name 'tree/r%d/site%04d' $((i % 7)) "$i"; sites+=("$name"); done
mkdir -p "${sites[@]}"
for site in "${sites[@]}"; do printf "$record" > "$site/config.tlv"; done
for ((i = 0; i < 600; i += 37)); do printf "$out_of_bounds" > "${sites[$i]}/config.tlv"; done  # a rule broken
for ((i = 5; i < 600; i += 53)); do printf 'short' > "${sites[$i]}/config.tlv"; done         # a short file
for ((i = 9; i < 600; i += 61)); do rm "${sites[$i]}/config.tlv"; mkfifo "${sites[$i]}/config.tlv"; done  # refused
for ((i = 11; i < 600; i += 71)); do printf "$record" > "${sites[$i]}/CONFIG.TLV"; done      # another spelling
for ((i = 13; i < 600; i += 83)); do printf 'x' > "${sites[$i]}/.tlv-new.leftover"; done     # a leftover
for ((i = 17; i < 600; i += 97)); do rm "${sites[$i]}/config.tlv"; done                      # none
mkdir -p "tree/r3/$(printf 'caf\xe9')" "tree/r4/$(printf '\xff\xfe name')"
printf "$record" > "tree/r3/$(printf 'caf\xe9')/config.tlv"
printf "$out_of_bounds" > "tree/r4/$(printf '\xff\xfe name')/config.tlv"
mkdir -p tree/r5/locked/below && printf "$record" > tree/r5/locked/below/config.tlv && chmod 000 tree/r5/locked
mkdir -p bare/empty
printf "%s\0" "${sites[@]:100:150}" "" tree/r6/none "${sites[@]:300:40}" "" > names.bin
chmod -R a+rX tree bare names.bin seed.tlv 2> /dev/null || true
chmod 000 tree/r5/locked

# A leftover's age is told in seconds, which may tick between two runs: the ages are left out.
ageless() { sed -E 's/[0-9]+ seconds old/N seconds old/g; s/"age_seconds": ?[0-9]+/"age_seconds":N/g' "$1" > "$1.ageless" && mv "$1.ageless" "$1"; }
run() {  # workers, then the command line; leaves out.N, err.N, status.N
  local j="$1" status=0
  shift
  "${as_user[@]}" "$tlvfile" "$@" -j "$j" > "out.$j" 2> "err.$j" < names.bin || status=$?
  echo "$status" > "status.$j"
  ageless "out.$j" && ageless "err.$j"
}

compared=0
for command in check show "get tgi password"; do
  for form in "" --json --json-lines -0; do
    for targets in "-r -f tree -f bare" "--files0-from=-" "--files0-from=names.bin" "-f tree/r1/site0001 -f tree/r2 -f tree/r9 -f seed.tlv"; do
      [ "$form" = -0 ] && [ "$command" = check ] && continue
      # shellcheck disable=SC2086
      run 1 $command $form $targets
      # shellcheck disable=SC2086
      run 8 $command $form $targets
      for part in out err status; do
        cmp -s "$part.1" "$part.8" || fail "$command $form $targets: $part differs between -j 1 and -j 8: $(diff <(cat -v "$part.1") <(cat -v "$part.8") | head -5)"
      done
      compared=$((compared + 1))
    done
  done
done
# The workers make each file's telling and the walk only writes it: with both streams in one
# file, every fault and finding is said on err between the same outputs as with one worker;
# a standard output that cannot be written gives the same message and status.
for command in check show "get tgi password"; do
  for form in "" --json --json-lines; do
    for j in 1 8; do
      status=0
      # shellcheck disable=SC2086
      "${as_user[@]}" "$tlvfile" $command $form -r -f tree -f bare -j "$j" > "both.$j" 2>&1 < /dev/null || status=$?
      echo "status $status" >> "both.$j"
      status=0
      # shellcheck disable=SC2086
      "${as_user[@]}" "$tlvfile" $command $form -r -f tree -f bare -j "$j" > /dev/full 2> "full.$j" < /dev/null || status=$?
      echo "status $status" >> "full.$j"
      ageless "both.$j" && ageless "full.$j"
    done
    cmp -s both.1 both.8 || fail "$command $form, both streams in one file: -j 8 differs from -j 1: $(diff <(cat -v both.1) <(cat -v both.8) | head -5)"
    cmp -s full.1 full.8 || fail "$command $form > /dev/full: -j 8 differs from -j 1: $(diff full.1 full.8 | head -5)"
    grep -q '^tlvfile: standard output: cannot be written' full.1 || fail "$command $form > /dev/full: the write failure was not told: $(head -3 full.1)"
    grep -q '^status 0$' full.1 && fail "$command $form > /dev/full: the write failure gave status 0"
    compared=$((compared + 2))
  done
done
# Faults said between outputs, not only before or after them all.
awk '/^tlvfile: .*fault/ { f = NR } f && !/^tlvfile:/ { after = 1 } END { exit !(after) }' both.1 ||
  fail "no fault was said before other output in one stream (the comparison would prove less)"

# The tree gave what the comparisons are about.
run 1 check -r tree bare
grep -q ': out of bounds\|broken\|TGI' out.1 || grep -q 'tgi' out.1 || fail "no rule broken in the tree: $(head -3 out.1)"
grep -q 'fault' err.1 || fail "no fault in the tree"
if [ ${#as_user[@]} -gt 0 ] || [ "$(id -u)" != 0 ]; then
  grep -q 'tree/r5/locked: fault .*folder skipped' err.1 || fail "the locked folder was not skipped: $(grep locked err.1)"
fi
grep -qF 'caf\xe9/config.tlv' out.1 || fail "the name that is not UTF-8 was not read"
run 1 get tgi password -r -f tree -f bare
grep -Eq '/site0001/config.tlv: [0-9]+$' out.1 && grep -q '/site0001/config.tlv: \*\*\*\*\*\*$' out.1 ||
  fail "get over the tree gave no values (its comparisons would prove nothing): $(head -3 err.1)"
[ "$(cat status.1)" = 2 ] || fail "the tree's status is $(cat status.1), not 2"
echo "compared $compared runs"

# Trees of other shapes, where the folders opened ahead of the walk by the workers could come
# out of order: a deep chain with files at many depths, a wide folder, a folder that cannot
# be opened deep in the chain and in the middle of the wide folder, many small folders with
# and without files, a link to a folder (not followed), a tree without any file. Compared
# with -j 2 and -j 16.
mkdir -p shapes/empty/a/b/c
deep=shapes/deep
for ((d = 0; d < 90; d++)); do
  deep="$deep/d$d"
  mkdir -p "$deep/side"
  ((d % 3 == 0)) && printf "$record" > "$deep/config.tlv"
  ((d % 7 == 0)) && printf "$out_of_bounds" > "$deep/side/config.tlv"
  ((d == 40)) && mkdir -p "$deep/locked/d/e" && printf "$record" > "$deep/locked/d/e/config.tlv"
done
wide=()
for ((i = 0; i < 1500; i++)); do printf -v name 'shapes/wide/w%05d' "$i"; wide+=("$name"); done
mkdir -p "${wide[@]}"
for ((i = 0; i < 1500; i += 2)); do printf "$record" > "${wide[$i]}/config.tlv"; done
for ((i = 3; i < 1500; i += 301)); do printf 'short' > "${wide[$i]}/config.tlv"; done
mkdir -p shapes/wide/w00750/x && printf "$record" > shapes/wide/w00750/x/config.tlv
small=()
for ((i = 0; i < 400; i++)); do small+=("shapes/small/g$((i % 20))/f$i"); done
mkdir -p "${small[@]}"
for ((i = 0; i < 400; i += 13)); do printf "$record" > "${small[$i]}/config.tlv"; done
ln -s ../wide shapes/small/link
chmod -R a+rX shapes 2> /dev/null || true
chmod 000 "$(dirname "$(find shapes/deep -type d -name locked)")/locked" shapes/wide/w00751
for command in check "show --json" "get -0 tgi"; do
  for targets in "-r -f shapes" "-r -f shapes/deep -f shapes/empty -f shapes/wide/w00010" "-r -f shapes/small -f shapes/deep/d0"; do
    # shellcheck disable=SC2086
    run 1 $command $targets
    for j in 2 16; do
      # shellcheck disable=SC2086
      run $j $command $targets
      for part in out err status; do
        cmp -s "$part.1" "$part.$j" || fail "$command $targets: $part differs between -j 1 and -j $j: $(diff <(cat -v "$part.1") <(cat -v "$part.$j") | head -5)"
      done
      compared=$((compared + 1))
    done
  done
done
run 1 check -r shapes
# Good: 30 in the chain, 748 + 1 in the wide folder, 31 in the small ones (and the one in
# the locked folder when it is read).
good=810
if [ ${#as_user[@]} = 0 ] && [ "$(id -u)" = 0 ]; then good=811; fi
[ "$(grep -c ': ok$' out.1)" = "$good" ] || fail "the shapes gave $(grep -c ': ok$' out.1) good files, not $good"
if [ ${#as_user[@]} -gt 0 ] || [ "$(id -u)" != 0 ]; then
  [ "$(grep -c 'locked: fault .*folder skipped\|w00751: fault .*folder skipped' err.1)" = 2 ] ||
    fail "the folders that cannot be opened were not skipped: $(grep skipped err.1)"
fi
run 16 check -r shapes/deep shapes/empty
grep -q 'shapes/empty: no config.tlv in this folder or below' err.16 || fail "the tree without a file was not told"
echo "compared $compared runs"

# Under a limit of 64 open files, a pool asked for still reads every site.
status=0
(ulimit -n 64 && exec "${as_user[@]}" "$tlvfile" check -r tree -j 8 > out.limited 2> err.limited) || status=$?
ageless out.limited && ageless err.limited
run 1 check -r tree
cmp -s out.1 out.limited && cmp -s err.1 err.limited && [ "$status" = "$(cat status.1)" ] ||
  fail "check -r -j 8 under ulimit -n 64 differs from -j 1: $(diff err.1 err.limited | head -5)"
# The shapes under limits that leave a few workers or none: the same as one worker under the
# same limit (at 64 open files the chain is deeper than the walk can hold, which it tells),
# and at 200 as without a limit, the folders ahead counted against it.
limited() {  # limit, workers; leaves out.limit.workers, err.limit.workers, status.limit.workers
  local status=0 run="$1.$2"
  (ulimit -n "$1" && exec "${as_user[@]}" "$tlvfile" check -r shapes -j "$2" > "out.$run" 2> "err.$run") || status=$?
  echo "$status" > "status.$run"
}
for limit in 64 200; do
  limited "$limit" 1
  limited "$limit" 16
  for part in out err status; do
    cmp -s "$part.$limit.1" "$part.$limit.16" ||
      fail "check -r shapes under ulimit -n $limit: $part differs between -j 1 and -j 16: $(diff "$part.$limit.1" "$part.$limit.16" | head -5)"
  done
done
grep -q 'too many open files' err.64.1 || fail "the chain was not deeper than 64 open files hold (the test would prove less)"
run 1 check -r shapes
cmp -s out.1 out.200.16 && cmp -s err.1 err.200.16 || fail "check -r shapes -j 16 under ulimit -n 200 differs from no limit"

# One file starts no thread: the process's tasks, as the system counts them, stay one. (A
# build under the sanitizers checks for leaks with a thread of its own, and not under a tracer.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if command -v strace > /dev/null && strace -f -qq -e trace=clone,clone3 true 2> /dev/null; then
  strace -f -qq -e trace=clone,clone3 -o trace.one "$tlvfile" check seed.tlv -j 8 > /dev/null
  [ ! -s trace.one ] || fail "check of one file started a thread: $(head -2 trace.one)"
  strace -f -qq -e trace=clone,clone3 -o trace.tree "$tlvfile" check -r tree/r1 -j 4 > /dev/null 2>&1 || true
  [ -s trace.tree ] || fail "check -r -j 4 of a tree started no worker (the test would prove nothing)"
  strace -f -qq -e trace=clone,clone3 -o trace.serial "$tlvfile" check -r tree/r1 -j 1 > /dev/null 2>&1 || true
  [ ! -s trace.serial ] || fail "check -r -j 1 started a thread"
else
  echo "skipped: strace cannot trace here, the threads of one file are not counted" >&2
fi
