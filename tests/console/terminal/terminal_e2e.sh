#!/usr/bin/env bash
# The terminal layer in a real terminal: glyphs, colours and blink arrive; keys come back as
# their key texts; a small window gets the notice and the screen returns; SIGTERM restores.
source "$(dirname "$0")/../../support/tmux.sh"
# Quoted for the window's command line, which a shell reads again.
demo="$(printf %q "$1")"

log="$WORK/keys.log"
after="$WORK/stty.txt"
start_terminal "$demo $log; stty -a > $after; sleep 600"
wait_for "READY"

screen="$(screen_text)"
for glyphs in "┌──┐" "│00│" "☺☻♥♦♣♠•◘○◙" "ÇüéâäàåçêëèïîìÄÅ" "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" "αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■" "BLINKING WHITE ON RED"; do
  grep -qF -- "$glyphs" <<<"$screen" || fail "glyphs missing: $glyphs"
done
colours="$(screen_colours)"
# PC red (4) is ANSI 1, PC blue (1) is ANSI 4, bright yellow (14) is SGR 93; blink is SGR 5.
for sgr in '[31m' '[34m' '[93m' '[97m' '[5m' '[41m'; do
  grep -qF -- "$sgr" <<<"$colours" || fail "colour sequence missing from the capture: $sgr"
done

# The key texts (one a line, joined by "|") that the keys sent give.
expect_key() {
  local want="$1"; shift
  local before=0 count
  [ -f "$log" ] && before="$(wc -l < "$log")"
  count="$(tr -cd '|' <<<"$want" | wc -c)"
  keys "$@"
  wait_for_lines "$log" $((before + count + 1))
  sleep 0.2  # nothing more may come
  local got
  got="$(sed -n "$((before + 1)),\$p" "$log" | paste -sd '|')"
  [ "$got" = "$want" ] || fail "key $* gave '$got', wanted '$want'"
}
expect_key "00 48" Up
expect_key "00 50" Down
expect_key "00 4B" Left
expect_key "00 4D" Right
expect_key "00 53" DC
expect_key "08" BSpace
expect_key "1B" Escape
# Alt with a character comes as Esc before it: the two keys they are.
expect_key "1B|78" M-x
expect_key "1B|1B" Escape Escape
expect_key "00 3B" F1
expect_key "00 47" Home
expect_key "82" -l "é"
expect_key "0D" Enter
expect_key "41" -l "A"

tmx resize-window -t e2e -x 60 -y 20
wait_for "needs a terminal of 80 x 25"
screen_text | grep -qF "READY" && fail "the screen shows through the notice"
tmx resize-window -t e2e -x 80 -y 25
wait_for "READY"
wait_for "┌──┐"

# A larger terminal shows the screen centred: 100 x 31 puts cell (1, 1) at row 4, column 11.
tmx resize-window -t e2e -x 100 -y 31
wait_for "          ┌──┐ ┌──┐"
screen_text | sed -n 4p | grep -q "^          ┌──┐ " || fail "the screen is not centred"
tmx resize-window -t e2e -x 80 -y 25
wait_for "READY"

pid="$(pgrep -f "^$demo $log" | head -1)"
[ -n "$pid" ] || fail "the demo is not running"
kill -TERM "$pid"
wait_for_file "$after"
check_restored_stty "$after"

# A crash signal gives the terminal back too, before the process dies of it.
stop_terminal
rm -f "$after"
start_terminal "$demo $log; stty -a > $after; sleep 600"
wait_for "READY"
pid="$(pgrep -f "^$demo $log" | head -1)"
kill -SEGV "$pid"
wait_for_file "$after"
check_restored_stty "$after"
echo "terminal end-to-end: all checks passed"
