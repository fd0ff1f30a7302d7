# Helpers for end-to-end tests in a real terminal: a private tmux server with an empty
# configuration, a pinned 80 x 25 window, and waits with deadlines instead of sleeps.
set -euo pipefail
unset TMUX
# The glyphs are checked as UTF-8 whatever the caller's locale (C.UTF-8 is built into the C
# library); tmux and the programs in its windows inherit this.
export LC_ALL=C.UTF-8
# tmux runs a window's command under $SHELL; the commands here are bash's, and the program is
# then the same child of the pane's shell whatever the caller's shell.
export SHELL="$(command -v bash)"

WORK="$(mktemp -d)"
SOCKET="$WORK/tmux.socket"
tmx() { tmux -S "$SOCKET" -f /dev/null "$@"; }

# Ends every process the panes started: each pane's shell leads a session of its own, and a
# process there that ignores SIGHUP (under `trap '' HUP`) would outlive the server.
end_pane_sessions() {
  local pane
  for pane in $(tmx list-panes -a -F '#{pane_pid}' 2>/dev/null); do
    pkill -KILL -s "$pane" 2>/dev/null || true
  done
}

cleanup() {
  end_pane_sessions
  tmx kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT
# A test stopped by a signal (ctest's timeout, Ctrl+C) cleans up as well.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# Starts a command in an 80 x 25 window (E2E_COLUMNS x E2E_ROWS when set); no status line, Esc
# passed on at once; with E2E_ALTERNATE_SCREEN=off, a terminal without an alternate screen.
start_terminal() {
  tmx start-server \; set -g exit-empty off \; set -g status off \; set -g escape-time 0 \
      \; set -g default-terminal "${E2E_TERM:-xterm-256color}" \
      \; set -wg alternate-screen "${E2E_ALTERNATE_SCREEN:-on}" \
      \; new-session -d -s e2e -x "${E2E_COLUMNS:-80}" -y "${E2E_ROWS:-25}" "$1"
}

# Ends the tmux server and waits until it is gone: a start right after a kill could otherwise
# reach the server while it is still shutting down ("server exited unexpectedly").
stop_terminal() {
  local pid
  pid="$(tmx display-message -p '#{pid}' 2>/dev/null)" || pid=""
  end_pane_sessions
  tmx kill-server >/dev/null 2>&1 || true
  [ -n "$pid" ] || return 0
  local deadline=$((SECONDS + 10))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || { echo "FAIL: the tmux server $pid did not end" >&2; exit 1; }
    sleep 0.02
  done
}

screen_text() { tmx capture-pane -p -t e2e; }
screen_colours() { tmx capture-pane -p -e -t e2e; }

fail() {
  echo "FAIL: $*" >&2
  echo "---- screen ----" >&2
  screen_text >&2 || true
  echo "----------------" >&2
  exit 1
}

# Waits until the screen shows the text (fixed string), or fails after the deadline.
wait_for() {
  local text="$1" seconds="${2:-10}"
  local deadline=$((SECONDS + seconds))
  until screen_text 2>/dev/null | grep -qF -- "$text"; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds}s for: $text"
    sleep 0.05
  done
}

# Waits until a file exists and is not empty.
wait_for_file() {
  local file="$1" seconds="${2:-10}"
  local deadline=$((SECONDS + seconds))
  until [ -s "$file" ]; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds}s for the file $file"
    sleep 0.05
  done
}

# Waits until a file has at least n lines.
wait_for_lines() {
  local file="$1" lines="$2" seconds="${3:-10}"
  local deadline=$((SECONDS + seconds))
  until [ -f "$file" ] && [ "$(wc -l < "$file")" -ge "$lines" ]; do
    [ $SECONDS -lt $deadline ] || fail "waited ${seconds}s for $lines lines in $file"
    sleep 0.05
  done
}

keys() { tmx send-keys -t e2e "$@"; }
# A value of the window's state, as tmux formats it (alternate_on, wrap_flag, ...).
pane_format() { tmx display-message -p -t e2e "#{$1}"; }

# The notice of a window too small for the screen, whole, for a window of the given size; nothing
# of the screen shows through it.
expect_size_notice() {
  local columns="$1" rows="$2" line
  wait_for "this one is $columns x $rows" 30
  for line in "tlvconfig needs a terminal of 80 x 25" "enlarge the window to 80 x 25," \
              "or press Ctrl+C to leave without saving" "(a new file is then removed)"; do
    screen_text | grep -qF -- "$line" || fail "the notice lacks: $line"
  done
  if screen_text | grep -qF "TELVANO"; then fail "the screen shows through the notice"; fi
}

# The 80 x 25 screen centred in a 120 x 40 window, as on every backend: the upper box's corner
# at row 9, column 21, the prompt (the text given, from its first letter) at row 30, column 22
# with the cursor at the field after it, and the margins blank.
expect_centred_in_120_by_40() {
  local prompt="$1" screen line row left
  wait_for "$prompt" 30
  screen="$(screen_text)"
  line="$(sed -n 9p <<<"$screen")"
  [ "${line:20:1}" = "┌" ] || fail "row 9, column 21 is not the box's corner: ${line:20:1}"
  line="$(sed -n 30p <<<"$screen")"
  [ "${line:21:${#prompt}}" = "$prompt" ] || fail "the prompt is not at row 30, column 22: $line"
  [ "$(pane_format cursor_y)" = 29 ] || fail "the cursor is on row $(($(pane_format cursor_y) + 1)), not 30"
  [ "$(pane_format cursor_x)" = $((21 + ${#prompt})) ] ||
    fail "the cursor is at column $(($(pane_format cursor_x) + 1)), not $((22 + ${#prompt}))"
  for row in $(seq 1 40); do
    line="$(sed -n "${row}p" <<<"$screen")"
    if [ "$row" -lt 8 ] || [ "$row" -gt 32 ]; then
      [ -z "${line// /}" ] || fail "row $row, outside the screen, is not blank"
    else
      left="${line:0:20}"
      [ -z "${left// /}" ] && [ "${#line}" -le 100 ] || fail "the margins of row $row are not blank"
    fi
  done
}

# The terminal settings a restored terminal must have again.
check_restored_stty() {
  local file="$1"
  grep -qE '(^| )icanon( |$)' "$file" || fail "canonical mode not restored: $(cat "$file")"
  grep -qE '(^| )echo( |$)' "$file" || fail "echo not restored: $(cat "$file")"
}

# The pid of the named program started by the window's shell (never another test's).
program_pid() {
  local pane_pid
  pane_pid="$(tmx display-message -p -t e2e '#{pane_pid}')"
  pgrep -P "$pane_pid" -x "$1" | head -1
}
