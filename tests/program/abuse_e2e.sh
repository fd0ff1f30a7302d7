#!/usr/bin/env bash
# Abuse in a real terminal: a pasted burst, garbage escape sequences and control strings,
# resizing to 40 x 10 and to 80 x 24 and back in the middle of an answer (typing meanwhile),
# Ctrl+Z and resume, a 2 MB paste, and a hang-up. After each the screen is whole and the file
# as it should be.
source "$(dirname "$0")/../support/tmux.sh"
built="$1"

dir="$WORK/radio"
mkdir -p "$dir"
cp "$built" "$dir/tlvconfig"
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }
screen_whole() {
  local screen
  screen="$(screen_text)"
  grep -qF "Date : " <<<"$screen" || fail "row 1 is missing"
  grep -qF "Ver 1.03" <<<"$screen" || fail "row 25 is missing"
  grep -qF "┌─────" <<<"$screen" || fail "the upper box is missing"
  grep -qF "SYSTEM password" <<<"$screen" || fail "the list is missing"
}

# A shell with job control runs the program, so that Ctrl+Z can stop it.
start_terminal "cd $dir && PS1='ready\$ ' bash --norc --noprofile -i"
wait_for 'ready$'
keys -l "./tlvconfig /E; echo \"EXIT=\$?\""
keys Enter
wait_for "Enter SYSTEM password"

# 1. A pasted burst longer than the field: six characters kept, the rest refused.
tmx set-buffer -b burst "zyxwvuts"
tmx paste-buffer -b burst -t e2e
keys Enter
wait_for "Enter Language"
screen_text | grep -qF "[ZYXWVU]" || fail "the pasted password is not ZYXWVU"
screen_whole

# 2. Garbage escape sequences: nothing of them is typed, the screen stays whole.
keys -l $'\e[99;99;99~\e[?1;2c\e]0;garbage\a\e[1;2;3;4;5;6;7;8;9;10x\eO5z'
keys 4
wait_for "Enter Control Channel SYNC"
screen_text | grep -qF "Language                 [4]" || fail "the language is not 4"
screen_text | grep -qE "garbage|99" && fail "garbage reached the screen"
screen_whole

# 2b. Control strings, one of them 5,000 bytes long (a clipboard command), all with digits in
#     their bodies: none of them is typed, and the Control Channel SYNC field gets only the 1.
{
  printf '\e]52;c;%s\a' "$(head -c 5000 /dev/zero | tr '\0' '7')"
  printf '\eP0$r7m\e\\\e_G1;2\e\\\e^3\e\\\eX5\e\\'
} > "$WORK/strings"
tmx load-buffer -b strings "$WORK/strings"
tmx paste-buffer -b strings -t e2e
keys 1
wait_for "Enter Emergency Call Timer"
screen_text | grep -qF "Control Channel SYNC     [1]" || fail "a control string was typed into the field"
screen_whole

# 3. Resized to 40 x 10 and back in the middle of an answer: the answer goes on. At 80 x 24,
#    which tmux does not grow on request, keys typed behind the notice are not acted on.
keys 2 0
wait_for "Enter Emergency Call Timer [20 ]"
tmx resize-window -t e2e -x 40 -y 10
wait_for "needs a terminal of 80 x 25"
tmx resize-window -t e2e -x 80 -y 25
wait_for "Enter Emergency Call Timer [20 ]"
screen_whole
tmx resize-window -t e2e -x 80 -y 24
wait_for "needs a terminal of 80 x 25"
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
bytes_read() { awk '/^rchar:/ { print $2 }' "/proc/$pid/io"; }
before="$(bytes_read)"
keys 5 Enter Enter Enter Up Delete   # 11 bytes: 5, three CRs, ESC [ A, ESC [ 3 ~
deadline=$((SECONDS + 10))
until [ "$(bytes_read)" -ge $((before + 11)) ]; do
  [ $SECONDS -lt $deadline ] || fail "the program did not read the keys typed behind the notice"
  sleep 0.05
done
tmx resize-window -t e2e -x 80 -y 25
wait_for "Enter Emergency Call Timer [20 ]"
screen_text | grep -qF "Emergency Call Timer     [ 60]" || fail "a key typed behind the notice was acted on"
keys 0 Enter
wait_for "Enter Com Port"
screen_text | grep -qF "Emergency Call Timer     [200]" || fail "the timer is not 200"

# 4. Ctrl+Z: the shell comes back with its terminal; fg brings the screen back whole.
keys C-z
# The old prompt line is on the shell's screen too: only the job report shows the stop.
wait_for "Stopped"
keys -l "stty -a > stty.txt"
keys Enter
wait_for_file "$dir/stty.txt"
check_restored_stty "$dir/stty.txt"
keys -l "fg"
keys Enter
wait_for "Enter Com Port"
screen_whole
screen_text | grep -qF "[ZYXWVU]" || fail "the values did not survive the stop"

# 5. A 2 MB paste into a full field: each key past the field beeps and waits, so the paste
#    is read while the keys wait in the queue, which is bounded: the memory the program
#    holds stays small.
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
keys Up Up Up Up
wait_for "Enter SYSTEM password"
keys A B C D E F
wait_for "Enter SYSTEM password [ABCDEF]"
head -c 2000000 /dev/zero | tr '\0' 'q' > "$WORK/paste"
bytes_read() { awk '/^rchar/ {print $2}' "/proc/$pid/io"; }
before="$(bytes_read)"
tmx load-buffer -b big "$WORK/paste"
tmx paste-buffer -b big -t e2e
deadline=$((SECONDS + 60))
until [ "$(bytes_read)" -ge $((before + 2000000)) ]; do
  [ $SECONDS -lt $deadline ] || fail "the paste was not read within 60 s"
  sleep 0.1
done
peak_kb="$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")"
echo "peak memory after a 2 MB paste: $peak_kb kB"
[ "$peak_kb" -lt "${PASTE_PEAK_LIMIT_KB:-20000}" ] || fail "peak memory $peak_kb kB after a 2 MB paste"
screen_whole
screen_text | grep -qF "Enter SYSTEM password [ABCDEF]" || fail "the paste changed the full field"

# 6. A hang-up signal with the terminal still there: the run ends without saving and leaves
#    no file it created, and the terminal is given back whole: the program's screen cleared,
#    the shell's screen back, autowrap on.
[ -f "$dir/config.tlv" ] || fail "the new file was not created at the start"
kill -HUP "$pid"
wait_for "Hangup"
[ "$(pane_format alternate_on)" = 0 ] || fail "the terminal was left in the alternate screen"
[ "$(pane_format wrap_flag)" = 1 ] || fail "autowrap was left off"
screen_text | grep -qF "TELVANO" && fail "the program's screen stayed after the hang-up"
keys -l 'echo "EXIT=$?"'
keys Enter
wait_for "EXIT=129"
[ ! -e "$dir/config.tlv" ] || fail "the hang-up left config.tlv behind"
rm -f "$dir/stty.txt"
keys -l "stty -a > stty.txt"
keys Enter
wait_for_file "$dir/stty.txt"
check_restored_stty "$dir/stty.txt"
echo "abuse end-to-end: all checks passed"
