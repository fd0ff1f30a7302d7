#!/usr/bin/env bash
# The manual's DIAGNOSTICS name every fault number the services can raise, and the exit
# statuses the program ends with.
set -euo pipefail
faults="$1"
manual="$2"
fail() { echo "FAIL: $*" >&2; exit 1; }

diagnostics="$(sed -n '/^\.SH DIAGNOSTICS/,/^\.SH /p' "$manual")"
[ -n "$diagnostics" ] || fail "the manual has no DIAGNOSTICS section"
numbers="$(sed -n 's/^inline constexpr int [a-z_]* = \([0-9]*\);$/\1/p' "$faults")"
[ -n "$numbers" ] || fail "no fault numbers found in $faults"
for n in $numbers; do
  grep -qx "\.B $n" <<<"$diagnostics" || fail "DIAGNOSTICS does not explain fault $n"
done
listed="$(sed -n 's/^\.B \([0-9][0-9]*\)$/\1/p' <<<"$diagnostics")"
[ "$listed" = "$(sort -n <<<"$listed")" ] || fail "DIAGNOSTICS lists the faults out of order: $(echo $listed)"
statuses="$(sed -n '/^\.SH EXIT STATUS/,/^\.SH /p' "$manual")"
for status in 0 1 2 128+n 0xC000013A; do
  grep -qx "\.B $status" <<<"$statuses" || fail "EXIT STATUS does not list $status"
done
echo "manual diagnostics: all checks passed"
