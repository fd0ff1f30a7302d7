#!/usr/bin/env bash
# A fleet of more folders than the soft limit of open descriptors lets a process hold: every
# folder is still checked, given one by one or walked as a tree.
set -euo pipefail
tlvfile="$(realpath "$1")"
fail() { echo "FAIL: $*" >&2; exit 1; }
folders=600
soft=256
hard="$(ulimit -Hn)"
if [ "$hard" != unlimited ] && [ "$hard" -le $((folders + 64)) ]; then
  echo "SKIP: the hard limit of open descriptors ($hard) is below the $folders folders this needs"
  exit 0
fi
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
mkdir fleet
"$tlvfile" new -f fleet/config.tlv
for i in $(seq -w 1 $folders); do
  mkdir "fleet/site$i"
  cp fleet/config.tlv "fleet/site$i/config.tlv"
done
rm fleet/config.tlv
status=0
out="$(ulimit -Sn $soft && "$tlvfile" check -r fleet 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "check -r of $folders folders under a soft limit of $soft: status $status: $(head -3 err.txt)"
[ "$(grep -c ': ok$' <<<"$out")" = $folders ] || fail "check -r did not check every folder"
status=0
out="$(ulimit -Sn $soft && "$tlvfile" check fleet/site* 2> err.txt)" || status=$?
[ "$status" = 0 ] || fail "check of $folders folders given one by one: status $status: $(head -3 err.txt)"
[ "$(grep -c ': ok$' <<<"$out")" = $folders ] || fail "check did not check every folder given"
echo "tlvfile many folders: all checks passed"
