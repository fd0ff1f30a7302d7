#!/usr/bin/env bash
# tlvfile's output that cannot be written is trouble (status 2, said on stderr), never a cut-off
# listing with status 0; and with standard output closed, no file the run opens takes its place
# and receives what was meant for it.
set -euo pipefail
tlvfile="$(realpath "$1")"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
fail() { echo "FAIL: $*" >&2; exit 1; }

"$tlvfile" new -f site1/config.tlv 2>/dev/null && fail "new in a missing folder succeeded"
mkdir site1 site2
"$tlvfile" new -f site1/config.tlv
"$tlvfile" new -f site2/config.tlv tgi=12
for command in "show site1" "show --json site1 site2" "check site1 site2" "get -f site1 tgi" "--help"; do
  status=0
  "$tlvfile" $command > /dev/full 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$command > /dev/full: exit status $status"
  grep -qx "tlvfile: standard output: No space left on device" err.txt \
    || fail "$command > /dev/full said: $(cat err.txt)"
  status=0
  "$tlvfile" $command >&- 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$command with standard output closed: exit status $status"
done

# A change printed by --diff with standard output closed: the file keeps exactly the record.
before_size="$(stat -c %s site1/config.tlv)"
status=0
"$tlvfile" set --diff -f site1/config.tlv tgi=7 >&- 2> err.txt || status=$?
[ "$status" = 2 ] || fail "set --diff with standard output closed: exit status $status"
[ "$(stat -c %s site1/config.tlv)" = "$before_size" ] || fail "the diff went into the file"
[ "$("$tlvfile" get -f site1/config.tlv tgi)" = 7 ] || fail "the set itself did not land"
echo "tlvfile output trouble: all checks passed"
