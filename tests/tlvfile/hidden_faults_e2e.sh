#!/usr/bin/env bash
# Faults of tlvfile that only its built binary shows, each checked where a change to the code
# would otherwise pass unseen: a refused password never printed in clear; whole numbers written
# as decimals in JSON; a file named twice set and reported once; new --force over a short file;
# the default-password setting taken as typed; a failing flush to the disk at each of its
# places; a file swapped for another under its name after it was looked at, or after it was
# opened, never written; and, where a folder has no unnamed files (a preloaded shim), a name
# made meanwhile never replaced and a private name taken meanwhile passed over.
set -euo pipefail
tlvfile="$(realpath "$1")"
dir="$(mktemp -d)"
# LD_PRELOAD splits at blanks and colons: the shims are copied to a path without them.
shims="$(mktemp -d /tmp/tlv-shims.XXXXXX)"
trap 'rm -rf "$dir" "$shims"' EXIT
cp "$2" "$shims/no_unnamed_files.so"
cp "$3" "$shims/failing_fsync.so"
cp "$4" "$shims/swapped_names.so"
# A sanitized build refuses to run with a library loaded before its runtime.
export ASAN_OPTIONS="${ASAN_OPTIONS:-}:verify_asan_link_order=0"
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# Runs tlvfile, keeping what it printed on each stream and its status.
run() {
  status=0
  "$tlvfile" "$@" > out.txt 2> err.txt || status=$?
}
only_names() {  # the folder holds exactly these names
  local held
  held="$(ls -A | { grep -v -x -e out.txt -e err.txt -e base.tlv || true; } | sort | tr '\n' ' ')"
  [ "$held" = "${*:+$* }" ] || fail "$context: the folder holds: $held"
}

"$tlvfile" new -f base.tlv tgi=4 info_rqr=1234 emergency_timer=120

# 1. A refused password is never printed in clear, in any form of output.
for form in "" --json-lines --diff --dry-run; do
  for secret in zq9k 'zq 9k7' zq9k7x8; do
    cp base.tlv config.tlv
    run set $form config.tlv "password=$secret"
    context="set $form password=$secret"
    [ "$status" = 1 ] || fail "$context: status $status"
    ! grep -qF -- "$secret" out.txt err.txt || fail "$context printed the password: $(cat out.txt err.txt)"
    run new $form -f made.tlv "password=$secret"
    ! grep -qF -- "$secret" out.txt err.txt || fail "new $form password=$secret printed it: $(cat out.txt err.txt)"
    printf '{"password": "%s"}' "$secret" > doc.json
    run set $form --json doc.json config.tlv
    ! grep -qF -- "$secret" out.txt err.txt || fail "set $form --json printed it: $(cat out.txt err.txt)"
    rm -f doc.json made.tlv
  done
done

# 2. In JSON a whole number may be written as a decimal or with an exponent; a fraction is refused.
while read -r name written stored; do
  cp base.tlv config.tlv
  printf '{"%s": %s}' "$name" "$written" | "$tlvfile" set --json - config.tlv > out.txt 2> err.txt || fail "$name $written refused: $(cat err.txt)"
  [ "$("$tlvfile" get -f config.tlv "$name")" = "$stored" ] || fail "$name $written stored as $("$tlvfile" get -f config.tlv "$name")"
done <<'TABLE'
info_rqr 12345.0 3039
info_rqr 12345.00 3039
info_rqr 1.2345e4 3039
info_rqr 123450e-1 3039
nt 1000.0 1000
nt 1.236E3 1236
emergency_timer 0.0 0
tgg 30.000 30
TABLE
for written in 12345.5 1.23456e4 0.5; do
  cp base.tlv config.tlv
  status=0
  printf '{"info_rqr": %s}' "$written" | "$tlvfile" set --json - config.tlv > out.txt 2> err.txt || status=$?
  [ "$status" = 1 ] || fail "info_rqr $written: status $status"
  cmp -s base.tlv config.tlv || fail "info_rqr $written was written"
done

# 3. A file named twice, by any spelling of its name, is written and reported once.
cp base.tlv config.tlv
run set --json-lines config.tlv ./config.tlv . config.tlv tgi=3
[ "$status" = 0 ] || fail "set of a file named four times: status $status: $(cat err.txt)"
[ "$(wc -l < out.txt)" = 1 ] || fail "a file named four times reported: $(cat out.txt)"
run set --diff config.tlv ./config.tlv tgi=6
[ "$(cat out.txt)" = "config.tlv: tgi: 3 -> 6" ] || fail "a file named twice, its changes: $(cat out.txt)"

# 4. new --force over a file one byte short: the old values are those its bytes hold, and it
#    holds the whole new record afterwards.
head -c 35 base.tlv > short.tlv
run new --force --diff -f short.tlv tgi=7
[ "$status" = 0 ] || fail "new --force over a short file: status $status: $(cat err.txt)"
for change in "tgi: 4 -> 7" "emergency_timer: 120 -> 60" "info_rqr: 1234 -> 0000"; do
  grep -qxF "$change" out.txt || fail "new --force over a short file, not said: $change: $(cat out.txt)"
done
"$tlvfile" new -f fresh.tlv tgi=7
[ "$(hex short.tlv)" = "$(hex fresh.tlv)" ] || fail "new --force left $(stat -c %s short.tlv) bytes: $(hex short.tlv)"
# Holding the very values already, it is still made whole.
head -c 35 fresh.tlv > short.tlv
run new --force -f short.tlv tgi=7
[ "$status" = 0 ] && [ "$(hex short.tlv)" = "$(hex fresh.tlv)" ] \
  || fail "new --force over a short file of the same values: status $status, $(stat -c %s short.tlv) bytes"
rm -f short.tlv fresh.tlv

# An unreadable record (a file its owner may write, not read; as root, the file is nobody's and
# nobody runs it): its old values are not known, never zeros, and it is replaced whole.
as_owner=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null; then
    as_owner=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  else
    echo "SKIPPED: new --force over an unreadable record: setpriv is missing to run it as nobody"
  fi
fi
if [ "$(id -u)" != 0 ] || [ "${#as_owner[@]}" -gt 0 ]; then
  owned="$(mktemp -d)"
  chmod 0755 "$owned"
  cp base.tlv "$owned/config.tlv"
  [ "$(id -u)" != 0 ] || chown 65534:65534 "$owned/config.tlv"
  chmod 0200 "$owned/config.tlv"
  for form in --diff --json-lines; do
    status=0
    "${as_owner[@]}" "$tlvfile" new --force $form -f "$owned/config.tlv" tgi=7 > out.txt 2> err.txt || status=$?
    [ "$status" = 0 ] || { rm -rf "$owned"; fail "new --force $form over an unreadable record: status $status: $(cat err.txt)"; }
    said="$(cat out.txt)"
    if [ "$form" = --diff ]; then
      grep -qxF "tgi: (none) -> 7" out.txt && grep -qxF "info_rqr: (none) -> 0000" out.txt
    else
      grep -qF '{"name":"tgi","old":null,"new":7}' out.txt
    fi || { rm -rf "$owned"; fail "new --force $form over an unreadable record said: $said"; }
  done
  chmod 0600 "$owned/config.tlv"
  "$tlvfile" new -f fresh.tlv tgi=7
  cmp -s fresh.tlv "$owned/config.tlv" || { rm -rf "$owned"; fail "the unreadable record was not replaced whole"; }
  rm -rf "$owned" fresh.tlv
fi

# 5. The default-password setting as typed: letters as capitals.
TLVCONFIG_DEFAULT_PASSWORD=qwerty "$tlvfile" new -f typed.tlv
"$tlvfile" new -f capitals.tlv password=QWERTY
[ "$(hex typed.tlv)" = "$(hex capitals.tlv)" ] || fail "TLVCONFIG_DEFAULT_PASSWORD=qwerty gave $(hex typed.tlv)"
rm -f typed.tlv capitals.tlv config.tlv

# 6. A flush to the disk that fails, at each place: the new file's before it takes its name,
#    the folder's after, the record's in set and in new --force.
flushing() { LD_PRELOAD="$shims/failing_fsync.so" TLV_FAILING_FSYNC="$1" "${@:2}"; }
context="new, its file's flush failing"
status=0
flushing 1 "$tlvfile" new > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || fail "$context: status $status"
grep -qF "config.tlv: fault 72 (input/output error on the disk); nothing was written" err.txt || fail "$context said: $(cat err.txt)"
only_names
context="new, the folder's flush failing"
status=0
flushing 2 "$tlvfile" new > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || fail "$context: status $status"
grep -qF "config.tlv: fault 72 (input/output error on the disk); the record was written" err.txt || fail "$context said: $(cat err.txt)"
"$tlvfile" new -f "$shims/defaults.tlv"
cmp -s "$shims/defaults.tlv" config.tlv || fail "$context: config.tlv holds $(hex config.tlv)"
# A short file and a long one are put back to their own length and bytes.
head -c 10 base.tlv > short.tlv
{ cat base.tlv; printf 'twenty-four more bytes..'; } > long.tlv
for run in "base.tlv:set config.tlv tgi=9" "base.tlv:new --force tgi=9" "short.tlv:set config.tlv tgi=9" \
           "long.tlv:set --force config.tlv tgi=9"; do
  was="${run%%:*}" command="${run#*:}"
  context="$command over $was, the record's flush failing"
  cp "$was" config.tlv
  status=0
  flushing 1 "$tlvfile" $command > out.txt 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$context: status $status"
  grep -qF "config.tlv: fault 72 (input/output error on the disk)" err.txt || fail "$context said: $(cat err.txt)"
  cmp -s "$was" config.tlv || fail "$context: the file holds $(hex config.tlv)"
done
rm -f config.tlv short.tlv long.tlv

# 7. The file swapped for another under its name (shim) between its look and its opening, or
#    between its opening and its lock: fault 75, neither file written.
for moment in open lock; do
  context="new --force, the file swapped at its $moment"
  cp base.tlv config.tlv
  status=0
  LD_PRELOAD="$shims/swapped_names.so" TLV_SWAPPED_NAME=config.tlv TLV_SWAP_AT="$moment" \
    "$tlvfile" new --force tgi=9 > out.txt 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$context: status $status"
  grep -qF "config.tlv: fault 75 (access to the file refused); nothing was written" err.txt || fail "$context said: $(cat err.txt)"
  [ "$(cat config.tlv)" = "swapped in" ] || fail "$context: the file swapped in holds $(hex config.tlv)"
  cmp -s base.tlv config.tlv.moved || fail "$context: the file swapped out holds $(hex config.tlv.moved)"
  rm -f config.tlv config.tlv.moved
done

# 8. Without unnamed files: a name another program makes between the private name's writing
#    and its naming is never replaced; a private name another run holds is passed over.
without_unnamed() { LD_PRELOAD="$shims/no_unnamed_files.so" "$@"; }
context="new, config.tlv made meanwhile"
status=0
without_unnamed env TLV_MADE_AT_FIRST_FSYNC=config.tlv "$tlvfile" new > out.txt 2> err.txt || status=$?
[ "$status" = 2 ] || fail "$context: status $status"
[ "$(cat config.tlv)" = "made meanwhile" ] || fail "$context: replaced, it holds $(hex config.tlv)"
only_names config.tlv
rm -f config.tlv
context="new, its first private names taken"
status=0
without_unnamed env TLV_CLASHING_PRIVATE_NAMES=3 "$tlvfile" new tgi=4 info_rqr=1234 emergency_timer=120 > out.txt 2> err.txt || status=$?
[ "$status" = 0 ] || fail "$context: status $status: $(cat err.txt)"
cmp -s base.tlv config.tlv || fail "$context: config.tlv holds $(hex config.tlv)"
only_names config.tlv
echo "tlvfile hidden faults: all checks passed"
