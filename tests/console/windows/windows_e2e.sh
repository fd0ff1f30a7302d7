#!/usr/bin/env bash
# The Windows program under Wine in a real terminal (Wine's console draws on it): the first
# screen's text and colours, values typed and saved, a refusal, a second editor refused, a
# hidden or system file never taken, Ctrl+C (in the walk, and in the pause after a save),
# the refusals to start without a console, a read-only file, a full device, tlvfile.exe beside
# tlvconfig.exe, and the window's size: the notice at 80 x 24, the screen centred at 120 x 40,
# a shrink and a grow.
# Wine sends tmux's named Home and End keys nowhere, and an Esc only in a send-keys of its own.
source "$(dirname "$0")/../../support/tmux.sh"
built="$1"
wine_run="$2"
export WINE_RUN_DIR="$3"
built_tlvfile="$4"
resizer="$5"
# Quoted for the windows' command lines, which a shell reads again.
wine_run_q="$(printf %q "$wine_run")"

dir="$WORK/radio"
mkdir -p "$dir"
cp "$built" "$dir/tlvconfig.exe"
cp "$built_tlvfile" "$dir/tlvfile.exe"
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
write_expected() { printf "$(sed 's/../\\x&/g' <<<"$expected")" > "$dir/config.tlv"; }
exit_status() { cat "$dir/exit.txt"; }

# Ctrl+Z would stop Wine itself, not reach the program. The window stays after the command
# ends, to be read.
window_command() { echo "cd $(printf %q "$dir") && stty susp undef && $* ; echo \$? > $(printf %q "$dir/exit.txt")"; }
start_terminal() {
  tmx start-server \; set -g exit-empty off \; set -g status off \; set -g escape-time 0 \
      \; set -g remain-on-exit on \; set -g default-terminal xterm-256color \
      \; new-session -d -s e2e -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" "$1"
}
run() {  # the program in the window, then its exit status
  rm -f "$dir/exit.txt"
  start_terminal "$(window_command "$wine_run_q tlvconfig.exe $*")"
}
finish() {  # the run ended, and the program's screen went with it
  wait_for_file "$dir/exit.txt" 20
  screen_text | grep -qF "TELVANO" && fail "the program's screen stayed after it ended"
  stop_terminal
}
expect_line() {  # the row shows the text
  local row="$1" text="$2"
  [ "$(screen_text | sed -n "${row}p")" = "$text" ] || fail "row $row is not: $text"
}

# 1. No file, all sixteen listed: the first screen, in its colours.
run /E
wait_for "Enter SYSTEM password" 60
expect_line 4 "│        SYSTEM password          [PLOVER]  TA                       [ 60]    │"
expect_line 11 "│        NT                       [ 103]    Info in RQR (hex)        [0000]   │"
expect_line 23 " Enter SYSTEM password [      ]"
expect_line 25 "          ----TELVANO MPT1327 TRUNKED MOBILE/PORTABLE----    Ver 1.03"
# The clock shows within a second.
deadline=$((SECONDS + 5))
until screen_text | sed -n 1p | grep -qE 'Time : [0-9]{2}:[0-9]{2}:[0-9]{2}$'; do
  [ $SECONDS -lt $deadline ] || fail "the clock does not run"
  sleep 0.1
done
screen_text | sed -n 1p | grep -qE '^Date : [0-9]{2} [A-Z][a-z]{2} [0-9]{2}   \*\*\*\* TELVANO CONFIGURATION PROGRAM  \*\*\*\*  Time : [0-9]{2}:[0-9]{2}:[0-9]{2}$' ||
  fail "row 1 is not the header: $(screen_text | sed -n 1p | cat -A)"
colours="$(screen_colours)"
# The header in yellow (bright: 93), the frames blue (34), labels green (32), the current
# value black on light grey (30, 47).
grep -q $'^\e\\[93mDate : ' <<<"$colours" || fail "the header is not yellow"
grep -q $'^\e\\[34m┌' <<<"$colours" || fail "the list box is not blue"
grep -qF $'\e[32mSYSTEM password' <<<"$colours" || fail "the labels are not green"
grep -qF $'\e[30m\e[47mPLOVER' <<<"$colours" || fail "the current value is not black on light grey"
[ -f "$dir/config.tlv" ] || fail "the new file was not created at the start"

# Typing past the field's end beeps for each key; the keys typed behind them wait queued
# without spinning the processor (clock ticks of user and system time, from /proc).
pid="$(program_pid tlvconfig.exe)"
[ -n "$pid" ] || fail "the program is not running"
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
before="$(cpu_ticks)"
keys -l abcdefghij
sleep 2
used=$(($(cpu_ticks) - before))
hz="$(getconf CLK_TCK)"
[ "$used" -lt $((hz / 2)) ] || fail "beeps with keys queued took $used of $hz ticks a second of processor time in 2 s"
keys DC
wait_for " Enter SYSTEM password [      ]"

# 2. The Emergency Call Timer (decimal) and Info in RQR (hexadecimal) changed, saved.
keys Enter Enter Enter
wait_for "Enter Emergency Call Timer"
keys 1 2 0 Enter
for _ in $(seq 5 15); do keys Enter; done
wait_for "Enter Info in RQR (hex)"
keys 1 f Enter
wait_for "Do you wish to save this configuration Y/N"
keys y
finish
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after a save"
expected="e5d288f59cde""0000""0000""7800""0500""0900""6700""3c00""0100""0100""3200""3200""3c00""3c00""1f00""0100"
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "config.tlv holds $(hex "$dir/config.tlv")"

# 3. Read again: the saved values show; the field's editing keys work and keys the field
#    does not take (Home, End) type nothing; refused, the file stays as it was.
run /E
wait_for "Enter SYSTEM password" 30
grep -qF "Emergency Call Timer     [120]" <<<"$(screen_text)" || fail "the saved timer is not shown"
grep -qF "Info in RQR (hex)        [001F]" <<<"$(screen_text)" || fail "the saved info is not shown"
keys A B C
wait_for " Enter SYSTEM password [ABC   ]"
keys -H 1b 4f 48   # Home
keys -H 1b 4f 46   # End
keys X
wait_for " Enter SYSTEM password [ABCX  ]"
keys Left BSpace
wait_for " Enter SYSTEM password [AB    ]"
keys DC            # Delete clears the field
wait_for " Enter SYSTEM password [      ]"
keys Enter
for _ in $(seq 2 16); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys n
wait_for "I THOUGHT SO"
finish
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after a refusal"
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "a refusal changed config.tlv"

# 4. A new file refused: none is left. Its password comes from the setting; five listed.
rm "$dir/config.tlv"
rm -f "$dir/exit.txt"
start_terminal "$(window_command "TLVCONFIG_DEFAULT_PASSWORD=SECRET $wine_run_q tlvconfig.exe")"
wait_for "Enter SYSTEM password" 30
grep -qF "[SECRET]" <<<"$(screen_text)" || fail "the default password setting is not shown"
grep -qF "Info in RQR" <<<"$(screen_text)" && fail "sixteen listed without /E"
for _ in $(seq 1 5); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys n
wait_for "I THOUGHT SO"
finish
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after refusing a new file"
[ ! -e "$dir/config.tlv" ] || fail "a refused new file was left behind"

# 5. A second editor of the same file is refused: fault 70, the first one's file untouched.
write_expected
run /E
wait_for "Enter SYSTEM password" 30
tmx new-window -d -t e2e -n second "cd $(printf %q "$dir") && $wine_run_q tlvconfig.exe /E"
second_text() { tmx capture-pane -p "$@" -t e2e:second; }
deadline=$((SECONDS + 30))
until second_text | grep -qF "MISTAKE - An error No  70/"; do
  [ $SECONDS -lt $deadline ] || { second_text >&2; fail "the second editor was not refused with fault 70"; }
  sleep 0.1
done
# The message line blinks: the console has no blinking, so its cells alternate.
for wanted in blank shown; do
  deadline=$((SECONDS + 3))
  until row="$(second_text | sed -n 24p)"; { [ $wanted = blank ] && [ -z "${row// /}" ]; } ||
        { [ $wanted = shown ] && [ -n "${row// /}" ]; }; do
    [ $SECONDS -lt $deadline ] || fail "the message line is never $wanted"
    sleep 0.05
  done
done
second_text -e | sed -n 24p | grep -qF $'\e[97m\e[41mMISTAKE' || fail "the message is not white on red"
tmx kill-window -t e2e:second
keys C-c
finish
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "the second editor changed config.tlv"

# 6. A hidden or system config.tlv is not the configuration, and none can be made beside
#    it: the opening is refused (fault 75), the defaults show, the file stays as it was.
# (attrib is given the bare name: it takes a Unix path's slashes for switches)
attrib() { (cd "$dir" && "$wine_run" attrib "$@"); }
for attribute in H S; do
  attrib "+$attribute" config.tlv >/dev/null
  attrib config.tlv | grep -q "^A.*$attribute.* Z:" || fail "Wine did not give config.tlv the attribute $attribute"
  run /E
  wait_for "MISTAKE - An error No  75/" 30
  keys Escape
  wait_for "Enter SYSTEM password"
  grep -qF "Emergency Call Timer     [ 60]" <<<"$(screen_text)" || fail "the values of a file with $attribute show"
  keys C-c
  finish
  attrib "-$attribute" config.tlv >/dev/null
  [ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "the file with $attribute was changed"
done

rm "$dir/config.tlv"

# 7. Ctrl+C in the walk with no file at the start: the run ends, no file is left, the
#    status is Ctrl+C's (0xC000013A, of which a Unix parent sees the low byte, 58). The
#    switch in lower case lists all sixteen too.
run /e
wait_for "Enter SYSTEM password" 30
grep -qF "Info in RQR (hex)        [0000]" <<<"$(screen_text)" || fail "/e does not list sixteen"
keys Enter
wait_for "Enter Language"
[ -f "$dir/config.tlv" ] || fail "the file was not created at the start"
keys C-c
finish
[ "$(exit_status)" = 58 ] || fail "exit status $(exit_status) after Ctrl+C"
[ ! -e "$dir/config.tlv" ] || fail "Ctrl+C left config.tlv behind"

# 7b. Ctrl+C in the pause after "Y" (the window closed right after the answer): the record was
#     written, so the status is that of a save, not Ctrl+C's.
run
wait_for "Enter SYSTEM password" 30
for _ in $(seq 1 5); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys y
deadline=$((SECONDS + 20))
until [ "$(stat -c %s "$dir/config.tlv" 2>/dev/null)" = 36 ]; do
  [ $SECONDS -lt $deadline ] || fail "the save did not write the record"
  sleep 0.01
done
keys C-c
finish
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after Ctrl+C in the pause after a save"
defaults="e5d288f59cde""0000""0000""3c00""0500""0900""6700""3c00""0100""0100""3200""3200""3c00""3c00""0000""0100"
[ "$(hex "$dir/config.tlv")" = "$defaults" ] || fail "after Ctrl+C in the pause config.tlv holds $(hex "$dir/config.tlv")"
rm "$dir/config.tlv"

# 8. Standard input or output not the console: one line on stderr, status 2, no file.
for case in "< /dev/null:standard input" "> out.txt:standard output"; do
  redirect="${case%%:*}" which="${case#*:}"
  rm -f "$dir/exit.txt"
  start_terminal "$(window_command "$wine_run_q tlvconfig.exe $redirect 2> err.txt")"
  wait_for_file "$dir/exit.txt" 20
  stop_terminal
  [ "$(exit_status)" = 2 ] || fail "exit status $(exit_status) with $redirect"
  # (a line on Windows ends in CR LF)
  [ "$(tr -d '\r' < "$dir/err.txt")" = "tlvconfig: $which is not a console" ] || fail "stderr with $redirect: $(cat "$dir/err.txt")"
  [ ! -e "$dir/config.tlv" ] || fail "config.tlv was created with $redirect"
done
# 9. tlvfile.exe writes the same bytes as the save from the screen above; it reads a file
#    that tlvconfig.exe edits, and may not write it then.
rm -f "$dir/config.tlv"
(cd "$dir" && "$wine_run" tlvfile.exe new emergency_timer=120 info_rqr=1F) || fail "tlvfile new failed"
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "tlvfile new wrote $(hex "$dir/config.tlv")"
run /E
wait_for "Enter SYSTEM password" 30
(cd "$dir" && "$wine_run" tlvfile.exe show) | grep -qF "Emergency Call Timer   [120]" ||
  fail "tlvfile show cannot read a file being edited"
status=0
(cd "$dir" && "$wine_run" tlvfile.exe set nt=200 2> err.txt) || status=$?
[ "$status" = 2 ] || fail "tlvfile set while the file is edited: exit status $status"
grep -qF "fault 70 (" "$dir/err.txt" || fail "tlvfile set while the file is edited: $(cat "$dir/err.txt")"
keys C-c
finish
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "tlvfile changed a file being edited"

# 9b. Arguments and the setting reach both programs whole, whatever the ANSI code page:
#     letters it lacks, and letters it spells otherwise than code page 437 does.
names="$WORK/names"
mkdir -p "$names"
(cd "$names" && "$wine_run" "$dir/tlvfile.exe" new -f "日本.tlv" "password=äöüéñå") || fail "tlvfile new with UTF-8 arguments failed"
[ -f "$names/日本.tlv" ] || fail "the file named in UTF-8 was not made: $(ls "$names")"
[ "$(hex "$names/日本.tlv" | head -c 12)" = 3b075d337c03 ] ||
  fail "the password given as äöüéñå was stored as $(hex "$names/日本.tlv" | head -c 12)"
status=0
(cd "$names" && "$wine_run" "$dir/tlvfile.exe" set -f "日本.tlv" "password=日本語abc" 2> err.txt) || status=$?
[ "$status" = 1 ] || fail "a password without code page 437 forms: exit status $status"
[ "$(hex "$names/日本.tlv" | head -c 12)" = 3b075d337c03 ] || fail "a refused password changed the file"
(cd "$names" && TLVCONFIG_DEFAULT_PASSWORD=ÄBCDEF "$wine_run" "$dir/tlvfile.exe" new -f x.tlv) ||
  fail "tlvfile new with the setting ÄBCDEF failed"
[ "$(hex "$names/x.tlv" | head -c 12)" = 3bdc84e79cca ] || fail "the setting ÄBCDEF was stored as $(hex "$names/x.tlv" | head -c 12)"

# 9c. Folders and trees: each folder's file found in any letter case through FindFirstFileW,
#     the tree in the order of its paths; a wildcard of folders expanded by the program, a
#     folder without a file said so with status 2.
fleet="$WORK/fleet"
mkdir -p "$fleet/north/hill" "$fleet/south" "$fleet/empty"
cp "$names/x.tlv" "$fleet/north/CONFIG.TLV"
cp "$names/x.tlv" "$fleet/north/hill/config.tlv"
cp "$names/x.tlv" "$fleet/south/Config.Tlv"
status=0
(cd "$WORK" && "$wine_run" "$dir/tlvfile.exe" check -r fleet > "$names/out.txt" 2> "$names/err.txt") ||
  status=$?
[ "$status" = 0 ] || fail "check of a tree: exit status $status ($(cat "$names/err.txt"))"
[ "$(tr -d '\r' < "$names/out.txt")" = "$(printf '%s\n' 'fleet\north\CONFIG.TLV: ok' 'fleet\north\hill\config.tlv: ok' 'fleet\south\Config.Tlv: ok')" ] ||
  fail "check -r fleet printed: $(cat "$names/out.txt")"
status=0
(cd "$WORK" && "$wine_run" "$dir/tlvfile.exe" check 'fleet/*' > "$names/out.txt" 2> "$names/err.txt") ||
  status=$?
[ "$status" = 2 ] || fail "check of folders and an empty folder: exit status $status"
[ "$(tr -d '\r' < "$names/out.txt")" = "$(printf '%s\n' 'fleet\north\CONFIG.TLV: ok' 'fleet\south\Config.Tlv: ok')" ] ||
  fail "check 'fleet/*' printed: $(cat "$names/out.txt")"
[ "$(tr -d '\r' < "$names/err.txt")" = 'tlvfile: fleet\empty\config.tlv: fault 53 (file not found)' ] ||
  fail "check of an empty folder said: $(cat "$names/err.txt")"

rm -f "$dir/config.tlv" "$dir/exit.txt"
start_terminal "$(window_command "TLVCONFIG_DEFAULT_PASSWORD=ÄBCDEF $wine_run_q tlvconfig.exe")"
wait_for "SYSTEM password          [ÄBCDEF]" 30
keys C-c
finish
[ ! -e "$dir/config.tlv" ] || fail "Ctrl+C left config.tlv behind"

# 10. A read-only file (as an unprivileged user: Wine run by root opens it for writing
#    anyway): it loads, its save is fault 75 and a second one ends the run; it stays as it was.
#    The build and Wine's prefix may lie where nobody cannot enter (a home of mode 700): that
#    user runs a copy of the runner with a prefix of its own, both in the test's directory.
as_user=""
user_wine_run_q="$wine_run_q"
user_wine_dir_q="$(printf %q "$WINE_RUN_DIR")"
if [ "$(id -u)" = 0 ]; then
  as_user="setpriv --reuid=65534 --regid=65534 --clear-groups"
  chmod 755 "$WORK"
  install -m 755 "$wine_run" "$WORK/wine-run.sh"
  mkdir -p "$WORK/wine-nobody"
  chown 65534:65534 "$WORK/wine-nobody" "$dir"
  user_wine_run_q="$(printf %q "$WORK/wine-run.sh")"
  user_wine_dir_q="$(printf %q "$WORK/wine-nobody")"
  $as_user test -x "$WORK/wine-run.sh" -a -w "$WORK/wine-nobody" -a -x /usr/lib/wine/wine64 ||
    fail "the user nobody cannot reach $WORK (the temporary directory must be one every user may enter)"
fi
write_expected
chmod 444 "$dir/config.tlv"
rm -f "$dir/exit.txt"
start_terminal "$(window_command "$as_user env WINE_RUN_DIR=$user_wine_dir_q $user_wine_run_q tlvconfig.exe")"
wait_for "Enter SYSTEM password" 60
grep -qF "Emergency Call Timer     [120]" <<<"$(screen_text)" || fail "the read-only file's values are not shown"
for attempt in 1 2; do
  for _ in $(seq 1 5); do keys Enter; done
  wait_for "Do you wish to save this configuration Y/N"
  keys y
  wait_for "MISTAKE - An error No  75/"
  keys Escape
done
wait_for_file "$dir/exit.txt" 20
[ "$(exit_status)" = 1 ] || fail "exit status $(exit_status) after the save was refused twice"
stop_terminal
[ "$(hex "$dir/config.tlv")" = "$expected" ] || fail "the read-only file was changed"

# 11. A full device (a small file system of its own, which needs root): the save of a new
#     file is fault 61 and leaves it empty; Ctrl+C then removes it.
full="$WORK/full"
mkdir -p "$full"
if [ "$(id -u)" = 0 ] && mount -t tmpfs -o size=64k tmpfs "$full"; then
  # Unmounted on every way out, before the work folder that holds it is removed; detached, so
  # that a Wine process still in it cannot keep it.
  unmount_full() {
    end_pane_sessions
    if mountpoint -q "$full"; then umount -l "$full" || echo "FAIL: cannot unmount $full" >&2; fi
  }
  trap 'unmount_full; cleanup' EXIT
  rm -f "$dir/exit.txt"
  start_terminal "$(window_command "(cd $(printf %q "$full") && $wine_run_q $(printf %q "$dir/tlvconfig.exe"))")"
  wait_for "Enter SYSTEM password" 30
  [ -f "$full/config.tlv" ] || fail "the new file was not created on the small device"
  dd if=/dev/zero of="$full/filler" bs=4k 2>/dev/null || true
  for _ in $(seq 1 5); do keys Enter; done
  wait_for "Do you wish to save this configuration Y/N"
  keys y
  wait_for "MISTAKE - An error No  61/"
  [ ! -s "$full/config.tlv" ] || fail "a failed save left bytes in the new file"
  keys C-c
  wait_for_file "$dir/exit.txt" 20
  [ "$(exit_status)" = 58 ] || fail "exit status $(exit_status) after Ctrl+C"
  [ ! -e "$full/config.tlv" ] || fail "the empty new file was left on the full device"
  stop_terminal
  umount -l "$full" || fail "cannot unmount $full"
else
  echo "the full device is not checked: mounting a small file system needs root"
fi

# 12. At 80 x 24 from the start (Wine's console then has 24 rows and no more): the notice, whole,
#     with its way out; keys typed behind it are taken and not acted on; Ctrl+C leaves and
#     removes the new file, as the notice says.
cp "$resizer" "$dir/console_resizer.exe"
# Wine's console does not follow its terminal's size: the terminal is resized, then the console
# told, as a console host tells the program of a resized window. The resizer first waits until
# the program has taken every key typed before.
resize() {
  tmx resize-window -t e2e -x "$1" -y "$2"
  (cd "$dir" && "$wine_run" console_resizer.exe "$1" "$2") || fail "the console was not resized to $1 x $2"
}
keys_taken() { (cd "$dir" && "$wine_run" console_resizer.exe "$1" "$2") || fail "the keys were not taken"; }
rm -f "$dir/config.tlv"
E2E_COLUMNS=80 E2E_ROWS=24 run
expect_size_notice 80 24
[ -f "$dir/config.tlv" ] || fail "the file was not created at the start"
keys Enter Enter Enter Enter Enter y
keys_taken 80 24
expect_size_notice 80 24
[ ! -s "$dir/config.tlv" ] || fail "a key typed behind the notice was acted on: config.tlv was written"
keys C-c
finish
[ "$(exit_status)" = 58 ] || fail "exit status $(exit_status) after Ctrl+C behind the notice"
[ ! -e "$dir/config.tlv" ] || fail "Ctrl+C behind the notice left config.tlv behind"

# 13. At 120 x 40 the screen stands centred, as on a terminal. Shrunk at the save question:
#     the notice, and a "y" typed behind it is not acted on; grown again, the question stands
#     centred as before. A second shrink and a grow to 100 x 31: centred there too. Refused: no
#     file is left.
E2E_COLUMNS=120 E2E_ROWS=40 run
expect_centred_in_120_by_40 "Enter SYSTEM password ["
for _ in 1 2 3 4 5; do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
resize 80 24
expect_size_notice 80 24
keys y
resize 120 40
expect_centred_in_120_by_40 "Do you wish to save this configuration Y/N  ["
[ ! -s "$dir/config.tlv" ] || fail "the y typed behind the notice saved config.tlv"
resize 60 20
expect_size_notice 60 20
resize 100 31
wait_for "Do you wish to save this configuration Y/N"
line="$(screen_text | sed -n 5p)"
[ "${line:10:1}" = "┌" ] || fail "at 100 x 31 row 5, column 11 is not the box's corner"
keys n
wait_for "I THOUGHT SO"
finish
[ "$(exit_status)" = 0 ] || fail "exit status $(exit_status) after a refusal"
[ ! -e "$dir/config.tlv" ] || fail "a refused new file was left behind"

echo "windows end-to-end: all checks passed"
