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

cleanup() {
  tmx kill-server >/dev/null 2>&1 || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Starts a command in an 80 x 25 window; no status line, Esc passed on at once; with
# E2E_ALTERNATE_SCREEN=off, a terminal without an alternate screen.
start_terminal() {
  tmx start-server \; set -g exit-empty off \; set -g status off \; set -g escape-time 0 \
      \; set -g default-terminal "${E2E_TERM:-xterm-256color}" \
      \; set -wg alternate-screen "${E2E_ALTERNATE_SCREEN:-on}" \
      \; new-session -d -s e2e -x 80 -y 25 "$1"
}

# Ends the tmux server and waits until it is gone: a start right after a kill could otherwise
# reach the server while it is still shutting down ("server exited unexpectedly").
stop_terminal() {
  local pid
  pid="$(tmx display-message -p '#{pid}' 2>/dev/null)" || pid=""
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
