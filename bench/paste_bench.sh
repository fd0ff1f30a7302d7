#!/usr/bin/env bash
# A paste of many characters into a full field, then Enter, in a real terminal (tmux): how long
# after the paste has reached the program Enter takes it to the next field, and the processor
# time the program spent from the paste's start to then. Usage: paste_bench.sh TLVCONFIG [COUNT]
set -euo pipefail
built="$(realpath "$1")"
count="${2:-20000}"
export LC_ALL=C.UTF-8 SHELL="$(command -v bash)"
unset TMUX
work="$(mktemp -d)"
tmx() { tmux -S "$work/socket" -f /dev/null "$@"; }
trap 'tmx kill-server >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
now_ms() { date +%s%3N; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wait_screen() {
  local deadline=$((SECONDS + ${2:-30}))
  until tmx capture-pane -p -t b | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "waited for: $1" >&2; tmx capture-pane -p -t b >&2; exit 1; }
    sleep 0.01
  done
}

tmx start-server \; set -g exit-empty off \; set -g status off \; set -g escape-time 0 \
  \; new-session -d -s b -x 80 -y 25 "cd $work && exec $built"
wait_screen "Enter SYSTEM password"
pid="$(tmx display-message -p -t b '#{pane_pid}')"
tmx send-keys -t b -l ABCDEF
wait_screen "Enter SYSTEM password [ABCDEF]"
head -c "$count" /dev/zero | tr '\0' 'x' > "$work/paste.txt"
tmx load-buffer -b paste "$work/paste.txt"
ticks_before="$(cpu_ticks "$pid")"
start="$(now_ms)"
tmx paste-buffer -b paste -t b
pasted="$(now_ms)"
tmx send-keys -t b Enter
wait_screen "Enter Language"
acted="$(now_ms)"
ticks_after="$(cpu_ticks "$pid")"
hz="$(getconf CLK_TCK)"
echo "paste of $count characters into a full field: handed to the terminal in $((pasted - start)) ms;"
echo "Enter acted $((acted - pasted)) ms after that; processor time $(( (ticks_after - ticks_before) * 1000 / hz )) ms"
sleep 5
idle_before="$(cpu_ticks "$pid")"
sleep 10
echo "then idle: $(( ($(cpu_ticks "$pid") - idle_before) * 1000 / hz )) ms of processor time in 10 s"
