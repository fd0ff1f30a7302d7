#!/usr/bin/env bash
# -h, --help and --version, alone, answer in a real terminal with plain text and exit status 0,
# before the setting is read and without a terminal mode, a screen or a file; any other tail
# keeps its meaning.
set -euo pipefail
# script(1) runs the command under $SHELL; the commands here are bash's, whatever the caller's shell.
export SHELL="$(command -v bash)"
built="$(realpath "$1")"
# Quoted for the command lines that a shell reads again.
built_q="$(printf %q "$built")"
expected_version="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs the program in a pseudo-terminal (script); what it wrote there, without carriage returns.
in_terminal() {
  local status=0
  script -qec "$1" /dev/null > terminal.txt || status=$?
  [ "$status" = 0 ] || fail "$1: exit status $status"
  ! grep -q $'\e' terminal.txt || fail "$1: escape sequences on the terminal: $(od -c terminal.txt | head -3)"
  [ ! -e config.tlv ] || fail "$1: config.tlv was created"
  tr -d '\r' < terminal.txt
}

help="$(in_terminal "TERM=xterm TLVCONFIG_DEFAULT_PASSWORD=BAD $built_q --help")"
head -1 <<<"$help" | grep -qx 'Usage: tlvconfig \[/E\]' || fail "--help begins: $(head -1 <<<"$help")"
for words in "/E lists all sixteen" "Esc or Up goes back" "Y saves" "Ctrl+C leaves at once without saving" "tlvfile --help"; do
  grep -qF "$words" <<<"$help" || fail "--help does not say: $words"
done
short_help="$(in_terminal "TERM=xterm $built_q -h")"
[ "$short_help" = "$help" ] || fail "-h does not print the usage that --help prints: $(head -3 <<<"$short_help")"

version="$(in_terminal "TERM=xterm $built_q --version")"
[ "$version" = "tlvconfig $expected_version" ] || fail "--version gives: $version"

# Not alone: the ordinary start, here refused because stdin is no terminal.
status=0
TERM=xterm "$built" --help /E < /dev/null > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "--help /E: exit status $status, wanted the start's refusal (2)"
status=0
TERM=xterm "$built" -h /E < /dev/null > /dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "-h /E: exit status $status, wanted the start's refusal (2)"

# Output that cannot be written is trouble, said on stderr: a full disk, a closed descriptor.
for tail in --help --version; do
  status=0
  "$built" $tail > /dev/full 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$tail > /dev/full: exit status $status"
  grep -qx "tlvconfig: standard output: No space left on device" err.txt || fail "$tail > /dev/full said: $(cat err.txt)"
  status=0
  "$built" $tail >&- 2> err.txt || status=$?
  [ "$status" = 2 ] || fail "$tail with standard output closed: exit status $status"
done
echo "help and version: all checks passed"
