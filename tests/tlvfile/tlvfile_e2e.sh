#!/usr/bin/env bash
# tlvfile beside the real tlvconfig in a real terminal: the values typed on the screen and
# saved, and the same values written by `tlvfile set`, give the same bytes; a file held by a
# running tlvconfig is refused for writing and can still be shown.
source "$(dirname "$0")/../support/tmux.sh"
tlvconfig="$1"
tlvfile="$2"

screen_dir="$WORK/screen"
cli_dir="$WORK/cli"
mkdir -p "$screen_dir" "$cli_dir"
cp "$tlvconfig" "$screen_dir/tlvconfig"
hex() { od -An -tx1 -v "$1" | tr -d ' \n'; }

run() {
  rm -f "$screen_dir/exit.txt"
  start_terminal "cd $screen_dir && ./tlvconfig /E; echo \$? > exit.txt; sleep 600"
}
# Waits for the prompt of a field, then types the answer (and Enter where the field is wider
# than one character).
answer() {
  local prompt="$1"
  shift
  wait_for "Enter $prompt"
  keys "$@"
}

# 1. Every parameter changed on the screen of a new file, and saved.
run
answer "SYSTEM password" r a d i o 1 Enter
answer "Language" 3
answer "Control Channel SYNC" 1
answer "Emergency Call Timer" 1 2 0 Enter
answer "Com Port" 2
answer "TGI" 1 2 Enter
answer "TGG" 3 0 Enter
answer "NT" 1 2 3 6 Enter
answer "TA" 7 Enter
answer "NV [" 1 5 Enter
answer "NV  Time Share" 2 Enter
answer "NX1 Time Share" 0 Enter
answer "NX2 Time Share" 2 5 5 Enter
answer "NC1 Time Share" 9 Enter
answer "NC2 Time Share" 1 0 0 Enter
answer "Info in RQR (hex)" 7 f f e Enter
wait_for "Do you wish to save this configuration Y/N"
keys y
wait_for_file "$screen_dir/exit.txt"
[ "$(cat "$screen_dir/exit.txt")" = 0 ] || fail "tlvconfig ended with status $(cat "$screen_dir/exit.txt")"
stop_terminal

# The same values with tlvfile, into a new file of defaults.
"$tlvfile" new -f "$cli_dir/config.tlv" || fail "tlvfile new failed"
"$tlvfile" set -f "$cli_dir/config.tlv" password=radio1 language=3 sync=1 emergency_timer=120 com_port=2 \
  tgi=12 tgg=30 nt=1236 ta=7 nv=15 nv_time_share=2 nx1_time_share=0 nx2_time_share=255 \
  nc1_time_share=9 nc2_time_share=100 info_rqr=7ffe || fail "tlvfile set failed"
screen_bytes="$(hex "$screen_dir/config.tlv")"
cli_bytes="$(hex "$cli_dir/config.tlv")"
[ "$cli_bytes" = "$screen_bytes" ] || fail "tlvfile wrote $cli_bytes, tlvconfig saved $screen_bytes"
[ "${#screen_bytes}" = 72 ] || fail "the saved file is not 36 bytes: $screen_bytes"

# 2. While tlvconfig holds the file, tlvfile may read it but not write it.
run
wait_for "Enter SYSTEM password"
status=0
"$tlvfile" set -f "$screen_dir/config.tlv" tgi=3 2> "$WORK/err.txt" || status=$?
[ "$status" = 2 ] || fail "set on a file held by tlvconfig: status $status"
expected="tlvfile: $screen_dir/config.tlv: fault 70 (write-protected, or locked by another program); nothing was written"
[ "$(cat "$WORK/err.txt")" = "$expected" ] || fail "set on a held file said: $(cat "$WORK/err.txt")"
[ "$(hex "$screen_dir/config.tlv")" = "$screen_bytes" ] || fail "the held file was changed"
shown="$("$tlvfile" show -f "$screen_dir/config.tlv")" || fail "show on a held file failed"
grep -qF "TGI                    [12]" <<<"$shown" || fail "show on a held file: $shown"
"$tlvfile" check -f "$screen_dir/config.tlv" > /dev/null || fail "check on a held file failed"

# The refusal ends the run; then the file is free again.
for _ in $(seq 1 16); do keys Enter; done
wait_for "Do you wish to save this configuration Y/N"
keys n
wait_for_file "$screen_dir/exit.txt"
"$tlvfile" set -f "$screen_dir/config.tlv" tgi=3 || fail "set after tlvconfig ended failed"
echo "tlvfile end-to-end: all checks passed"
