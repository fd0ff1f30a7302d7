#!/usr/bin/env bash
# Abuse in a real terminal: a pasted burst, garbage escape sequences, resizing to 40 x 10 and
# back in the middle of an answer, Ctrl+Z and resume, and a hang-up. After each the screen is
# whole and the file as it should be.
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

# 3. Resized to 40 x 10 and back in the middle of an answer: the answer goes on.
keys Enter
wait_for "Enter Emergency Call Timer"
keys 2 0
wait_for "Enter Emergency Call Timer [20 ]"
tmx resize-window -t e2e -x 40 -y 10
wait_for "needs a terminal of 80 x 25"
tmx resize-window -t e2e -x 80 -y 25
wait_for "Enter Emergency Call Timer [20 ]"
screen_whole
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

# 5. A hang-up: the run ends without saving and leaves no file it created. A hung-up terminal
#    gets no more output, so the shell's prompt lands on the program's last screen.
[ -f "$dir/config.tlv" ] || fail "the new file was not created at the start"
pid="$(program_pid tlvconfig)"
[ -n "$pid" ] || fail "the program is not running"
kill -HUP "$pid"
wait_for "Hangup"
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
