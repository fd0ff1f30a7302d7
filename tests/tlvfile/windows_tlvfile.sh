#!/usr/bin/env bash
# tlvfile.exe under Wine: the forms for fleets on Windows, where the shell expands no
# wildcards and the program does (a quoted '*.tlv' here reaches it as cmd.exe would pass it);
# JSON in and back, the number bases, an unchanged set, the exit statuses.
set -euo pipefail
tlvfile_exe="$1"
wine_run="$2"
export WINE_RUN_DIR="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
cp "$tlvfile_exe" "$work/tlvfile.exe"
cd "$work"
# A run's standard output with Windows' line ends made Unix ones; its status in $status.
run() {
  status=0
  "$wine_run" tlvfile.exe "$@" > out.txt 2> err.txt || status=$?
  tr -d '\r' < out.txt > out.unix
  tr -d '\r' < err.txt > err.unix
}
out() { cat out.unix; }
err() { cat err.unix; }

run new -f b.tlv
[ "$status" = 0 ] || fail "new: status $status: $(err)"
run new -f a.tlv tgi=12 info_rqr=0x12C
[ "$status" = 0 ] || fail "new with 0x: status $status: $(err)"
# c.tlv with TGI 99, made from b.tlv's bytes.
default_bytes="$(hex b.tlv)"
printf "$(sed 's/../\\x&/g' <<<"${default_bytes:0:24}63${default_bytes:26}")" > c.tlv
mkdir site
cp a.tlv site/config.tlv

# 1. Wildcards: expanded by the program, sorted, the folder kept as given.
run check '*.tlv'
[ "$status" = 1 ] || fail "check *.tlv: status $status"
[ "$(out)" = "$(printf 'a.tlv: ok\nb.tlv: ok\nc.tlv: tgi: stored 99, outside its bounds 1 to 15')" ] ||
  fail "check *.tlv said: $(out)"
run check -f 'site/*.tlv' 'b.t?v'
[ "$status" = 0 ] || fail "check site/*.tlv: status $status: $(err)"
[ "$(out)" = "$(printf 'site/config.tlv: ok\nb.tlv: ok')" ] || fail "check site/*.tlv b.t?v said: $(out)"
run show --json '*.tlv'
[ "$(out | grep -c '"file"')" = 3 ] || fail "show --json *.tlv: $(out)"
out | grep -q '"file": "c.tlv"' || fail "show --json *.tlv names no c.tlv: $(out)"
run check 'none*.tlv'
[ "$status" = 2 ] || fail "a wildcard matching nothing: status $status"
[ "$(err)" = "tlvfile: none*.tlv: fault 76 (path not found)" ] || [ "$(err)" = "tlvfile: none*.tlv: fault 53 (file not found)" ] ||
  fail "a wildcard matching nothing said: $(err)"

# 2. JSON back onto the same file and onto another: the same bytes.
run show --json --show-password -f a.tlv
cp out.unix a.json
run set -f a.tlv --json a.json
[ "$status" = 0 ] && [ "$(err)" = "tlvfile: a.tlv: unchanged" ] || fail "set --json of its own values: $status $(err)"
run set -f b.tlv --json a.json -q
[ "$status" = 0 ] || fail "set --json onto another file: status $status: $(err)"
[ "$(hex b.tlv)" = "$(hex a.tlv)" ] || fail "the round trip gave $(hex b.tlv), not $(hex a.tlv)"
status=0
printf '{"tgi": 3}' | "$wine_run" tlvfile.exe set -f b.tlv --json - 2> err.txt || status=$?
[ "$status" = 0 ] || fail "set --json - : status $status: $(tr -d '\r' < err.txt)"
run get -f b.tlv tgi info_rqr
[ "$(out)" = "$(printf '3\n012C')" ] || fail "get said: $(out)"

# 3. The number bases: 300 on the command line is 0300, in JSON it is 012C.
run set -f b.tlv info_rqr=300
[ "$(hex b.tlv | cut -c 65-68)" = 0003 ] || fail "info_rqr=300 stored $(hex b.tlv | cut -c 65-68)"
printf '{"info_rqr": 300}' > n.json
run set -f b.tlv --json n.json --diff
[ "$(out)" = "info_rqr: 0300 -> 012C" ] || fail "set --json --diff said: $(out)"
[ "$(hex b.tlv | cut -c 65-68)" = 2c01 ] || fail "\"info_rqr\": 300 stored $(hex b.tlv | cut -c 65-68)"

# 4. A set that changes nothing leaves the file's time alone.
touch -d '2020-01-01 00:00' b.tlv
before="$(stat -c %Y b.tlv)"
run set -f b.tlv tgi=3 -q
[ "$status" = 0 ] && [ -z "$(err)" ] || fail "an unchanged -q set: $status $(err)"
[ "$(stat -c %Y b.tlv)" = "$before" ] || fail "an unchanged set changed the file's time"

# 5. Statuses: a refused value 1, a file that cannot be read 2, a usage error 2.
run set -f b.tlv tgi=16
[ "$status" = 1 ] || fail "a refused value: status $status"
run show missing.tlv
[ "$status" = 2 ] || fail "a missing file: status $status"
run show -f ""
[ "$status" = 2 ] || fail "an empty file name: status $status"
# 6. A tree walked folder by folder, in path order, named in Windows' separators; JSON Lines;
# names from a NUL-separated list, and raw with -0; a backslash is a separator, not escaped.
mkdir -p fleet/b fleet/a/inner
cp a.tlv fleet/b/CONFIG.TLV
cp c.tlv fleet/a/inner/config.tlv
run check -r fleet
[ "$status" = 1 ] || fail "check -r fleet: status $status: $(err)"
[ "$(out)" = "$(printf 'fleet\\a\\inner\\config.tlv: tgi: stored 99, outside its bounds 1 to 15\nfleet\\b\\CONFIG.TLV: ok')" ] ||
  fail "check -r fleet said: $(out)"
run show --json-lines -r fleet
[ "$(out | grep -c '^{"file":"fleet\\\\[ab]\\\\.*","language":')" = 2 ] || fail "show --json-lines -r fleet said: $(out)"
printf 'a.tlv\0fleet\\a\\inner\0' > names.txt
run get --files0-from names.txt -0 tgi
[ "$(out | tr '\0' '|')" = "$(printf 'a.tlv|12\nfleet\\a\\inner\\config.tlv|99')" ] || fail "get --files0-from said: $(out | tr '\0' '|')"
# 7. A leftover of an interrupted new is told with its age, from the file's time.
cp a.tlv fleet/b/.tlv-new.7.1
touch -d '-100 seconds' fleet/b/.tlv-new.7.1
run check -r fleet
[ "$status" = 1 ] || fail "check -r with a leftover: status $status"
age="$(out | sed -n 's/^fleet\\b\\.tlv-new\.7\.1: left by a tlvfile new that was ended before it named its file, \([0-9]*\) seconds old; safe to remove$/\1/p')"
[ -n "$age" ] && [ "$age" -ge 100 ] && [ "$age" -le 160 ] || fail "the leftover was told as: $(out)"
# 8. set -r with a pool of workers says and writes what one worker does: 40 sites, one short,
#    one long and one missing file among them, in text and in JSON Lines.
for ((s = 0; s < 40; s++)); do mkdir -p "pool/r$((s % 3))/site$s" && cp b.tlv "pool/r$((s % 3))/site$s/config.tlv"; done
head -c 10 b.tlv > pool/r1/site4/config.tlv
{ cat b.tlv; printf 'more'; } > pool/r2/site5/config.tlv
rm pool/r0/site6/config.tlv
for form in "tgi=7" "--json-lines --diff tgi=8"; do
  for j in 1 4; do
    rm -rf "pool.$j" && cp -r pool "pool.$j"
    # shellcheck disable=SC2086
    run set -r "pool.$j" $form -j "$j"
    sed "s/pool\.$j/pool/g" out.unix > "out.$j" && sed "s/pool\.$j/pool/g" err.unix > "err.$j" && echo "$status" > "status.$j"
    (cd "pool.$j" && find . -type f -print0 | sort -z | xargs -0 md5sum) > "files.$j"
  done
  for part in out err status files; do
    cmp -s "$part.1" "$part.4" || fail "set -r $form: $part differs between -j 1 and -j 4: $(diff "$part.1" "$part.4" | head -5)"
  done
  [ "$(cat status.1)" = 2 ] || fail "set -r $form over the pool: status $(cat status.1): $(cat err.1)"
done
cmp -s pool.1/r0/site0/config.tlv b.tlv && fail "set -r -j 1 wrote nothing"
echo "tlvfile.exe under Wine: all checks passed"
