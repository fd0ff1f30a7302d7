#!/usr/bin/env bash
# The built program in a real terminal, ended by crash signals: a config.tlv that the run
# created and never wrote is not left behind; a file that existed stays as it was.
source "$(dirname "$0")/../support/tmux.sh"
built="$1"

dir="$WORK/radio"
mkdir -p "$dir"
cp "$built" "$dir/tlvconfig"

run() {
  rm -f "$dir/exit.txt"
  start_terminal "cd $dir && ulimit -c 0 && ./tlvconfig; echo \$? > exit.txt; sleep 600"
}
end_with() {  # sends the signal once the walk waits, and waits for the shell's status
  local signal="$1"
  wait_for "Enter SYSTEM password"
  local pid
  pid="$(program_pid tlvconfig)"
  [ -n "$pid" ] || fail "the program is not running"
  kill "-$signal" "$pid"
  wait_for_file "$dir/exit.txt"
  stop_terminal
}

for signal in SEGV BUS FPE ILL ABRT QUIT; do
  rm -f "$dir/config.tlv"
  run
  wait_for "Enter SYSTEM password"
  [ -f "$dir/config.tlv" ] || fail "SIG$signal: the file was not created at the start"
  end_with "$signal"
  expected=$((128 + $(kill -l "$signal")))
  [ "$(cat "$dir/exit.txt")" = "$expected" ] || fail "SIG$signal: exit status $(cat "$dir/exit.txt"), not $expected"
  [ ! -e "$dir/config.tlv" ] || fail "SIG$signal left the empty config.tlv behind"
done

# A file that existed before the run is never removed, whatever ends it.
printf 'kept' > "$dir/config.tlv"
run
end_with SEGV
[ "$(cat "$dir/config.tlv")" = "kept" ] || fail "SIGSEGV changed an existing config.tlv"
echo "file safety end-to-end: all checks passed"
