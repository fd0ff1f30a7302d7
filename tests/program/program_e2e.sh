#!/usr/bin/env bash
# The built program in a real terminal: a new file edited and saved, read again, refused,
# and a run ended by SIGTERM that leaves no file behind and the terminal restored; SIGINT on a
# terminal without an alternate screen leaves it clean; a hang-up signal ignored by the parent
# stays ignored; the size notice at 80 x 24, the screen centred at 120 x 40, a shrink and a grow;
# the first screen alike where the blanks are left to the clear and where they are written; a
# signal that ends the run in the second after a completed save gives the terminal back at once
# and the status of a save.
source "$(dirname "$0")/../support/tmux.sh"
built="$1"

dir="$WORK/radio"
mkdir -p "$dir"
cp "$built" "$dir/tlvconfig"

run() {  # the program in the window (after $setup), then its exit status and the terminal's settings
  rm -f "$dir/exit.txt" "$dir/stty.txt"
  start_terminal "cd $dir && ${setup:-} ./tlvconfig $*; echo \$? > exit.txt; stty -a > stty.txt; sleep 600"
}
finish() {  # the run ended with the screen cleared and the shell's screen back
  wait_for_file "$dir/stty.txt"
  screen_text | grep -qF "TELVANO" && fail "the program's screen stayed after it ended"
  stop_terminal
}
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

# 1. No file: change the Emergency Call Timer (decimal) and Info in RQR (hexadecimal), save.
#    Backspace deletes as 0x7F (tmux's BSpace) and as 0x08 (Ctrl+H), whatever the terminal's
#    erase character is set to.
setup="stty erase ^H;" run /E
wait_for "Enter SYSTEM password"
keys Enter Enter Enter
wait_for "Enter Emergency Call Timer"
keys 1 2 3
wait_for "Enter Emergency Call Timer [123]"
keys BSpace
wait_for "Enter Emergency Call Timer [12 ]"
keys C-h
wait_for "Enter Emergency Call Timer [1  ]"
keys 2 0 Enter
for _ in $(seq 5 15); do keys Enter; done
wait_for "Enter Info in RQR (hex)"
keys 1 f Enter
wait_for "Do you wish to save this configuration Y/N"
keys y
finish
[ "$(cat "$dir/exit.txt")" = 0 ] || fail "exit status $(cat "$dir/exit.txt") after a save"
check_restored_stty "$dir/stty.txt"
# PLOVER scrambled, then lang 0, sync 0, timer 120, TGI 5, TGG 9, NT 103, TA 60, NV 1,
# NV time share 1, NX1 50, NX2 50, NC1 60, NC2 60, info 001F, com port 1.
expected="e5d288f59cde""0000""0000""7800""0500""0900""6700""3c00""0100""0100""3200""3200""3c00""3c00""1f00""0100"
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "config.tlv holds $(hex "$dir/config.tlv")"

# 2. Again: the saved values show; refuse, and the file stays as it was.
before="$(hex "$dir/config.tlv")"
run /E
wait_for "Enter SYSTEM password"
screen="$(screen_text)"
grep -qF "Emergency Call Timer     [120]" <<<"$screen" || fail "the saved timer is not shown"
grep -qF "Info in RQR (hex)        [001F]" <<<"$screen" || fail "the saved info is not shown"
keys 9 9 9 9 9 9 Enter   # a new password, then refused
for _ in $(seq 2 16); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys n
wait_for "I THOUGHT SO"
finish
[ "$(cat "$dir/exit.txt")" = 0 ] || fail "exit status $(cat "$dir/exit.txt") after a refusal"
[ "$(hex "$dir/config.tlv")" = "$before" ] || fail "a refusal changed config.tlv"
screen_after_end="$(cat "$dir/stty.txt")"
[ -n "$screen_after_end" ] || fail "no terminal settings after the run"

# 3. SIGTERM in the middle of the walk with no file at the start: none is left behind.
#    The new file's password comes from the setting.
rm -f "$dir/config.tlv"
run_with_setting() {
  rm -f "$dir/exit.txt" "$dir/stty.txt"
  start_terminal "cd $dir && TLVCONFIG_DEFAULT_PASSWORD=SECRET ./tlvconfig; echo \$? > exit.txt; stty -a > stty.txt; sleep 600"
}
run_with_setting
wait_for "Enter SYSTEM password"
screen_text | grep -qF "[SECRET]" || fail "the default password setting is not shown"
keys Enter
wait_for "Enter Language"
[ -f "$dir/config.tlv" ] || fail "the file was not created at the start"
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
kill -TERM "$pid"
finish
[ "$(cat "$dir/exit.txt")" = 143 ] || fail "exit status $(cat "$dir/exit.txt") after SIGTERM"
[ ! -e "$dir/config.tlv" ] || fail "SIGTERM left config.tlv behind"
check_restored_stty "$dir/stty.txt"

# 4. SIGINT (as Ctrl+C sends it, here to the program alone so that the window's shell goes
#    on) on a terminal without an alternate screen: the program's screen is cleared, so
#    nothing of it is left for the shell to write over.
E2E_ALTERNATE_SCREEN=off run
wait_for "Enter SYSTEM password"
kill -INT "$(program_pid tlvconfig)"
wait_for_file "$dir/stty.txt"
[ "$(cat "$dir/exit.txt")" = 130 ] || fail "exit status $(cat "$dir/exit.txt") after Ctrl+C"
screen_text | grep -q '[^[:space:]]' && fail "the program's screen was left on a terminal without an alternate screen"
stop_terminal

# 5. A hang-up signal the parent ignores (nohup) stays ignored; SIGTERM still ends the run.
setup="trap '' HUP;" run
wait_for "Enter SYSTEM password"
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
kill -HUP "$pid"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "an ignored SIGHUP ended the run"
keys Enter
wait_for "Enter Language"
kill -TERM "$pid"
finish
[ "$(cat "$dir/exit.txt")" = 143 ] || fail "exit status $(cat "$dir/exit.txt") after SIGTERM"
# 6. At 80 x 24 from the start (tmux does not grow on request): the notice, whole, with its way
#    out; keys typed behind it are read and not acted on; SIGINT (Ctrl+C, to the program alone)
#    leaves and removes the new file, as the notice says.
rm -f "$dir/config.tlv"
E2E_COLUMNS=80 E2E_ROWS=24 run
expect_size_notice 80 24
[ -f "$dir/config.tlv" ] || fail "the file was not created at the start"
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
bytes_read() { awk '/^rchar:/ { print $2 }' "/proc/$pid/io"; }
read_past() {  # waits until the program has read the given number of bytes more
  local deadline=$((SECONDS + 10))
  until [ "$(bytes_read)" -ge "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "the program did not read the keys typed behind the notice"
    sleep 0.05
  done
}
before="$(bytes_read)"
keys Enter Enter Enter Enter Enter y
read_past $((before + 6))
expect_size_notice 80 24
[ ! -s "$dir/config.tlv" ] || fail "a key typed behind the notice was acted on: config.tlv was written"
kill -INT "$pid"
finish
[ "$(cat "$dir/exit.txt")" = 130 ] || fail "exit status $(cat "$dir/exit.txt") after Ctrl+C behind the notice"
[ ! -e "$dir/config.tlv" ] || fail "Ctrl+C behind the notice left config.tlv behind"

# 7. At 120 x 40 the screen stands centred. Shrunk at the save question: the notice, and a "y"
#    typed behind it is not acted on; grown again, the question stands centred as before. A
#    second shrink and a grow to 100 x 31: centred there too. Refused: no file is left.
E2E_COLUMNS=120 E2E_ROWS=40 run
expect_centred_in_120_by_40 "Enter SYSTEM password ["
for _ in 1 2 3 4 5; do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
pid="$(program_pid tlvconfig)"
tmx resize-window -t e2e -x 80 -y 24
expect_size_notice 80 24
before="$(bytes_read)"
keys y
read_past $((before + 1))
tmx resize-window -t e2e -x 120 -y 40
expect_centred_in_120_by_40 "Do you wish to save this configuration Y/N  ["
[ ! -s "$dir/config.tlv" ] || fail "the y typed behind the notice saved config.tlv"
tmx resize-window -t e2e -x 60 -y 20
expect_size_notice 60 20
tmx resize-window -t e2e -x 100 -y 31
wait_for "Do you wish to save this configuration Y/N"
line="$(screen_text | sed -n 5p)"
[ "${line:10:1}" = "┌" ] || fail "at 100 x 31 row 5, column 11 is not the box's corner"
keys n
wait_for "I THOUGHT SO"
finish
[ "$(cat "$dir/exit.txt")" = 0 ] || fail "exit status $(cat "$dir/exit.txt") after a refusal"
[ ! -e "$dir/config.tlv" ] || fail "a refused new file was left behind"

# 8. The first screen on a new file, where the terminal is told to erase in the background set
#    (xterm-256color: the blanks are left to the clear) and where it is not (tmux-256color:
#    every cell is written): every cell shows the same character, on the screen's black
#    everywhere (never the terminal's default background, SGR 49), and the written colours
#    come out the same. The date and the clock are masked.
first_screen() {  # $1: TERM; prints the text and the colours of the first screen
  rm -f "$dir/config.tlv"
  E2E_TERM="$1" run /E
  wait_for "Enter SYSTEM password"
  screen_text | sed '1s/^Date : .\{9\}/Date : DATE/; 1s/Time :.*/Time :/' > "$WORK/text-$1.txt"
  screen_colours > "$WORK/colours-$1.txt"
  kill -TERM "$(program_pid tlvconfig)"
  finish
}
first_screen xterm-256color
first_screen tmux-256color
cmp -s "$WORK/text-xterm-256color.txt" "$WORK/text-tmux-256color.txt" \
  || fail "the first screen's characters differ: $(diff "$WORK/text-xterm-256color.txt" "$WORK/text-tmux-256color.txt" | head -10)"
for term in xterm-256color tmux-256color; do
  colours="$WORK/colours-$term.txt"
  head -c 12 "$colours" | grep -qF $'\e[40m' || fail "$term: the screen does not start on black"
  grep -qF $'\e[49m' "$colours" && fail "$term: the terminal's default background shows"
  for sgr in $'\e\\[34m\u250c' $'\e\\[32mSYSTEM password' $'\e\\[30m\e\\[47mPLOVER' \
             $'\e\\[36m *Enter the password' $'\e\\[35m *----TELVANO'; do
    grep -qE "$sgr" "$colours" || fail "$term: not in its colours: $(printf %q "$sgr")"
  done
done

# 9. A signal that ends the run in the pause after "Y" (the window closed right after the
#    answer): the record was written, so the status is that of a save, and the terminal comes
#    back at once, not after the pause.
# The defaults of a new file, as case 1 spells the record out.
defaults="e5d288f59cde""0000""0000""3c00""0500""0900""6700""3c00""0100""0100""3200""3200""3c00""3c00""0000""0100"
for signal in TERM INT HUP; do
  rm -f "$dir/config.tlv"
  run
  wait_for "Enter SYSTEM password"
  for _ in $(seq 1 5); do keys Enter; done
  wait_for "Do you wish to save this configuration Y/N"
  pid="$(program_pid tlvconfig)"
  [ -n "$pid" ] || fail "SIG$signal: the program is not running"
  keys y
  deadline=$((SECONDS + 10))
  until [ "$(stat -c %s "$dir/config.tlv" 2>/dev/null)" = 36 ]; do
    [ $SECONDS -lt $deadline ] || fail "SIG$signal: the save did not write the record"
    sleep 0.01
  done
  kill "-$signal" "$pid"
  sent_ns="$(date +%s%N)"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  took_ms=$((($(date +%s%N) - sent_ns) / 1000000))
  # The pause after the save lasts a second; the way out must not wait for its end.
  [ "$took_ms" -lt 600 ] || fail "SIG$signal: the program took ${took_ms} ms to end after the signal"
  finish
  [ "$(cat "$dir/exit.txt")" = 0 ] || fail "SIG$signal after the save: exit status $(cat "$dir/exit.txt"), not 0"
  check_restored_stty "$dir/stty.txt"
  [ "$(hex "$dir/config.tlv")" = "$defaults" ] || fail "SIG$signal after the save: config.tlv holds $(hex "$dir/config.tlv")"
done

# 10. Keys that arrive together are each the key they are: two Escs step back twice, on the
#     walk and after the message line (the first Esc clears it, the second steps back).
rm -f "$dir/config.tlv"
run /E
wait_for "Enter SYSTEM password"
keys Enter Enter Enter
wait_for "Enter Emergency Call Timer"
keys Escape Escape
wait_for "Enter Language"
keys Enter Enter
wait_for "Enter Emergency Call Timer"
keys 9 9 9 Enter
wait_for "MISTAKE - "
keys Escape Escape
wait_for "Enter Control Channel SYNC"
screen_text | grep -qF "MISTAKE" && fail "the message line stayed after Esc Esc"

# 11. Typing past a field's end beeps for each key; an Esc typed behind them waits its turn
#     without spinning the processor (clock ticks of user and system time, from /proc).
pid="$(program_pid tlvconfig)"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
keys Enter
wait_for "Enter Emergency Call Timer"
before="$(cpu_ticks)"
keys -l 1234567890
keys -H 1b
sleep 3
used=$(($(cpu_ticks) - before))
hz="$(getconf CLK_TCK)"
[ "$used" -lt $((hz / 2)) ] || fail "the beeps with an Esc waiting took $used of $hz ticks a second of processor time in 3 s"
wait_for "Enter Control Channel SYNC" 10
# At the save question Esc and "n" together: the question again, then the refusal.
for _ in $(seq 3 16); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys -H 1b 6e
wait_for "I THOUGHT SO"
finish
[ "$(cat "$dir/exit.txt")" = 0 ] || fail "exit status $(cat "$dir/exit.txt") after Esc and N at the save question"
[ ! -e "$dir/config.tlv" ] || fail "the refusal left the new file behind"
echo "program end-to-end: all checks passed"
