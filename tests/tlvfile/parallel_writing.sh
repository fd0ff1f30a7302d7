#!/usr/bin/env bash
# set with files written by a pool of workers says and writes exactly what it does with one:
# the same bytes on standard output and standard error, the same status and the same files
# afterwards, over a tree of good, short, long, out-of-bounds and refused files, faults, other
# spellings, a folder skipped, names that are not UTF-8 and files named twice, in every form
# (text, --diff, JSON Lines, a dry run, a value refused for some file, --force); under limits
# of open files; and one file is written without a thread.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/pool_runs.sh"

"$tlvfile" new -f seed.tlv tgi=5
record="$(od -An -v -tx1 seed.tlv | tr -d ' \n' | sed 's/../\\x&/g')"
out_of_bounds="${record:0:48}\\x10\\x00${record:56}"  # TGI 16
mkdir origin && cd origin
sites=()
for ((i = 1; i <= 300; i++)); do printf -v name 'tree/r%d/site%04d' $((i % 7)) "$i"; sites+=("$name"); done
mkdir -p "${sites[@]}"
for site in "${sites[@]}"; do printf "$record" > "$site/config.tlv"; done
for ((i = 0; i < 300; i += 37)); do printf "$out_of_bounds" > "${sites[$i]}/config.tlv"; done  # holds TGI 16
for ((i = 5; i < 300; i += 53)); do printf 'short' > "${sites[$i]}/config.tlv"; done         # a short file
for ((i = 7; i < 300; i += 59)); do printf "${record}0123456789" > "${sites[$i]}/config.tlv"; done  # a long one
for ((i = 9; i < 300; i += 61)); do rm "${sites[$i]}/config.tlv"; mkfifo "${sites[$i]}/config.tlv"; done  # refused
for ((i = 11; i < 300; i += 71)); do printf "$record" > "${sites[$i]}/CONFIG.TLV"; done      # another spelling
for ((i = 17; i < 300; i += 97)); do rm "${sites[$i]}/config.tlv"; done                      # none
mkdir -p "tree/r3/$(printf 'caf\xe9')" "tree/r4/$(printf '\xff\xfe name')"
printf "$record" > "tree/r3/$(printf 'caf\xe9')/config.tlv"
printf "$out_of_bounds" > "tree/r4/$(printf '\xff\xfe name')/config.tlv"
mkdir -p tree/r5/locked/below && printf "$record" > tree/r5/locked/below/config.tlv
# Names with repeats, as a list and as arguments: each file is still written once.
printf "%s\0" "${sites[@]:20:60}" "${sites[@]:40:10}" tree/r6/none "${sites[@]:20:5}" "${sites[20]}/config.tlv" > names.bin
cd ..
chmod -R a+rwX origin seed.tlv
chmod 000 origin/tree/r5/locked

cp origin/names.bin names.bin
echo '{"tgi": 16}' > refusing.json  # refused by every file but those holding 16 already
# A copy of the tree for each run, so that every run starts from the same files.
fresh() {  # folder
  chmod -R u+rwx "$1" 2> /dev/null || true
  rm -rf "$1"
  chmod u+rwx origin/tree/r5/locked
  cp -a origin "$1"
  chmod 000 origin/tree/r5/locked "$1/tree/r5/locked"
}
# What the files of a copy hold, name by name.
holdings() {  # folder
  (cd "$1" && chmod u+rx tree/r5/locked && find . -type f -print0 | sort -z | xargs -0 md5sum && chmod 000 tree/r5/locked)
}
run() {  # workers, standard input's file, then the command line; leaves out.N, err.N, status.N, files.N
  local j="$1" input="$2" status=0
  shift 2
  fresh "copy.$j"
  (cd "copy.$j" && exec "${as_user[@]}" "$tlvfile" set "$@" -j "$j" > "../out.$j" 2> "../err.$j" < "../$input") || status=$?
  echo "$status" > "status.$j"
  holdings "copy.$j" > "files.$j"
}

compared=0
for targets in "-r tree" "--files0-from=names.bin" "--files0-from=-" "tree/r1 tree/r1/site0008/config.tlv -r tree/r1 tree/r2 seed.tlv"; do
  for values in "tgi=9" "--diff tgi=7" "--json-lines tgi=8" "-n --exit-code tgi=9" "-q --force tgi=9" "--json - --json-lines" "--json -"; do
    input=refusing.json
    [ "$targets" = "--files0-from=-" ] && input=names.bin
    [ "$targets" = "--files0-from=-" ] && [[ "$values" == *"--json -"* ]] && continue
    # shellcheck disable=SC2086
    run 1 "$input" $values $targets
    # shellcheck disable=SC2086
    run 6 "$input" $values $targets
    for part in out err status files; do
      cmp -s "$part.1" "$part.6" || fail "set $values $targets: $part differs between -j 1 and -j 6: $(diff <(cat -v "$part.1") <(cat -v "$part.6") | head -5)"
    done
    compared=$((compared + 1))
  done
done
# The tree gave what the comparisons are about: files written, faults, a refusal that
# wrote nothing, each file named twice written once.
run 1 names.bin tgi=9 -r tree
grep -q 'fault' err.1 || fail "no fault in the tree"
[ "$(cat status.1)" = 2 ] || fail "the tree's status is $(cat status.1), not 2"
holdings origin > files.origin
cmp -s files.origin files.1 && fail "set -r tree wrote nothing"
if [ ${#as_user[@]} -gt 0 ] || [ "$(id -u)" != 0 ]; then
  grep -q 'tree/r5/locked: fault .*folder skipped' err.1 || fail "the locked folder was not skipped: $(grep locked err.1)"
fi
run 6 refusing.json --json - -r tree
grep -q 'tgi 16: Entry must be in the range' err.6 || fail "no value was refused: $(head -2 err.6)"
cmp -s files.origin files.6 || fail "a value refused for some files still wrote one"
run 6 names.bin --files0-from=names.bin tgi=9 --json-lines
[ "$(grep -c "\"file\":\"${sites[20]}/config.tlv\"" out.6)" = 1 ] || fail "a file named three times was not said once: $(grep -c "${sites[20]}" out.6)"
echo "compared $compared runs"

# Under a limit of 64 open files, a pool asked for still writes every site; under 200, two
# workers with the longest window the limit leaves (each file in it holding its folder) do.
run 1 names.bin tgi=9 -r tree
for limit in 64 200; do
  fresh copy.limited
  status=0
  (cd copy.limited && ulimit -n "$limit" && exec "${as_user[@]}" "$tlvfile" set tgi=9 -r tree -j 8 > ../out.limited 2> ../err.limited) || status=$?
  holdings copy.limited > files.limited
  cmp -s out.1 out.limited && cmp -s err.1 err.limited && cmp -s files.1 files.limited && [ "$status" = "$(cat status.1)" ] ||
    fail "set -r -j 8 under ulimit -n $limit differs from -j 1: $(diff err.1 err.limited | head -5)"
done

# One file starts no thread; a tree does, unless -j 1. (A build under the sanitizers checks
# for leaks with a thread of its own, and not under a tracer.)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
if command -v strace > /dev/null && strace -f -qq -e trace=clone,clone3 true 2> /dev/null; then
  fresh copy.trace
  strace -f -qq -e trace=clone,clone3 -o trace.one "$tlvfile" set -q copy.trace/tree/r1/site0001 tgi=3 -j 8 > /dev/null
  [ ! -s trace.one ] || fail "set of one file started a thread: $(head -2 trace.one)"
  strace -f -qq -e trace=clone,clone3 -o trace.tree "$tlvfile" set -q -r copy.trace/tree/r1 tgi=4 -j 4 > /dev/null 2>&1 || true
  [ -s trace.tree ] || fail "set -r -j 4 of a tree started no worker (the test would prove nothing)"
  strace -f -qq -e trace=clone,clone3 -o trace.serial "$tlvfile" set -q -r copy.trace/tree/r1 tgi=6 -j 1 > /dev/null 2>&1 || true
  [ ! -s trace.serial ] || fail "set -r -j 1 started a thread"
else
  echo "skipped: strace cannot trace here, the threads of one file are not counted" >&2
fi
