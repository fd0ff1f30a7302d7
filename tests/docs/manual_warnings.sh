#!/usr/bin/env bash
# The manual pages print without a word on standard error under any locale: every character
# of their source is ASCII (anything else is a troff escape, which each output device renders
# its own way), and man formats each page silently with no locale, LC_ALL=C and C.UTF-8.
# Status 77 (skipped) for the second part when man is not installed.
#   manual_warnings.sh PAGE...
set -uo pipefail
failed=0
for page in "$@"; do
  if grep -nP '[^\x00-\x7F]' "$page" >/dev/null; then
    echo "FAIL: $page holds characters that are not ASCII (write them as troff escapes, e.g. \\(em, \\(mu):"
    grep -nP '[^\x00-\x7F]' "$page" | sed 's/^/    /'
    failed=1
  fi
done
[ "$failed" = 0 ] || exit 1
command -v man >/dev/null 2>&1 || { echo "skipped: man (man-db) is not installed"; exit 77; }

warnings="$(mktemp)"
trap 'rm -f "$warnings"' EXIT
for locale in unset C C.UTF-8; do
  for page in "$@"; do
    if [ "$locale" = unset ]; then
      env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANG -u LANGUAGE MANWIDTH=80 man -l "$page" >/dev/null 2>"$warnings"
    else
      env -u LANGUAGE LC_ALL="$locale" MANWIDTH=80 man -l "$page" >/dev/null 2>"$warnings"
    fi
    status=$?
    if [ "$status" != 0 ] || [ -s "$warnings" ]; then
      echo "FAIL: man -l $page with the locale $locale: status $status, on standard error:"
      sed 's/^/    /' "$warnings"
      failed=1
    fi
  done
done
[ "$failed" = 0 ] && echo "manual pages: no warning with no locale, C or C.UTF-8"
exit "$failed"
