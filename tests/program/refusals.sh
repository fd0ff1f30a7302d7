#!/usr/bin/env bash
# The program refuses to start, with one line on stderr, exit status 2 and nothing written to
# the terminal or the directory, when it cannot run full-screen, cannot set the terminal up,
# or its setting is wrong.
set -euo pipefail
# script(1) runs the command under $SHELL; the commands here are bash's, whatever the caller's shell.
export SHELL="$(command -v bash)"
# Quoted for the command lines below, which a shell reads again.
built="$(printf %q "$(realpath "$1")")"
dir="$(mktemp -d)"
dir_q="$(printf %q "$dir")"
trap 'rm -rf "$dir"' EXIT
cd "$dir"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Runs a shell command in a pseudo-terminal (script), its stderr kept apart.
expect_refusal() {
  local what="$1" command="$2"
  local status=0
  script -qec "$command 2> $dir_q/err.txt" /dev/null > terminal.txt || status=$?
  [ "$status" = 2 ] || fail "$what: exit status $status, wanted 2"
  [ "$(wc -l < err.txt)" = 1 ] || fail "$what: stderr has $(wc -l < err.txt) lines: $(cat err.txt)"
  [ ! -s terminal.txt ] || fail "$what: the terminal was written to: $(od -c terminal.txt | head -3)"
  [ ! -e config.tlv ] || fail "$what: config.tlv was created"
  echo "$what: $(cat err.txt)"
}

expect_refusal "stdin not a terminal" "TERM=xterm $built < /dev/null"
expect_refusal "stdout not a terminal" "TERM=xterm $built > $dir_q/stdout.txt"
expect_refusal "TERM unset" "env -u TERM $built"
expect_refusal "TERM=dumb" "TERM=dumb $built"
expect_refusal "a default password of five characters" "TERM=xterm TLVCONFIG_DEFAULT_PASSWORD=ABCDE $built"
expect_refusal "a default password with a blank" "TERM=xterm TLVCONFIG_DEFAULT_PASSWORD='AB CDE' $built"
# Set-up that fails before the screen changes: no descriptor left for the signal pipe.
# Descriptor 3, which a caller may leave open, is closed so that exactly one stays free.
expect_refusal "no descriptors left for the set-up" "exec 3>&-; ulimit -n 4; TERM=xterm $built"
echo "refusals: all checks passed"
