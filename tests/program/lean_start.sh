#!/usr/bin/env bash
# What the two programs load at their start: no shared C++ runtime (the part of it they use is
# linked in), and for tlvconfig, which prints only through C's streams, no C++ stream at all
# (their set-up runs at every start). Read from the built programs' dynamic section and
# symbols; skipped (77) without binutils.
set -euo pipefail
tlvconfig="$(realpath "$1")"
tlvfile="$(realpath "$2")"
fail() { echo "FAIL: $*" >&2; exit 1; }
for tool in readelf nm; do
  command -v "$tool" >/dev/null 2>&1 || { echo "lean_start: skipped: $tool (binutils) is not installed" >&2; exit 77; }
done
for program in "$tlvconfig" "$tlvfile"; do
  needed="$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')"
  [ -n "$needed" ] || fail "$program: no shared library needed at all, not even the C library"
  ! grep -qE '^lib(stdc\+\+|gcc_s)\.' <<<"$needed" || fail "$program needs the shared C++ runtime: $(tr '\n' ' ' <<<"$needed")"
done
streams="$(nm -C "$tlvconfig" | grep -E 'std::ios_base::Init::Init|std::(w?cout|w?cerr|w?cin)\b' || true)"
[ -z "$streams" ] || fail "tlvconfig links the C++ standard streams: $(head -3 <<<"$streams")"
# The check can see them: tlvfile prints through them.
grep -q 'std::ios_base::Init::Init' <<<"$(nm -C "$tlvfile")" || fail "tlvfile shows no C++ streams to nm: the check sees nothing"
