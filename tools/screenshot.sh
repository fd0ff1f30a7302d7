#!/usr/bin/env bash
# Shoots the pictures of the screen for the README from the real programs: docs/screen.png,
# tlvconfig in an 80 x 25 xterm, and docs/screen-windows.png, tlvconfig.exe in Wine's windowed
# console, both under one Xvfb display, on a new file with /E, waiting at the second
# parameter. The keys go in through the X server (xdotool); each window is captured with xwd
# and converted to PNG with ImageMagick. Installs what it lacks, rewrites the two tracked
# pictures and says which commit it shot.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
tools/ensure-deps.sh --screenshot
commit="$(git rev-parse --short HEAD)"
[ -z "$(git status --porcelain --untracked-files=no)" ] || commit="$commit with changes not committed"

echo "building tlvconfig and tlvconfig.exe ..." >&2
cmake --preset default >/dev/null
cmake --build --preset default --target tlvconfig >/dev/null
cmake --preset windows >/dev/null
cmake --build --preset windows --target tlvconfig >/dev/null

work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "screenshot.sh: $*" >&2; exit 1; }

# Waits until the command succeeds, for at most the seconds given.
wait_until() {
  local seconds="$1"
  shift
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.1
  done
}

# A display of its own, its number chosen by the server.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
wait_until 10 test -s "$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(cat "$work/display")"

# The id of the first window whose title is the one given.
window_of() { xdotool search --name "^$1\$" 2>/dev/null | head -1; }
# Keys typed into the window, as a keyboard types them (XTEST, not events sent to the window,
# which xterm ignores); with no window manager, the window is given the focus first.
type_keys() {  # window id, keys
  local window="$1"
  shift
  xdotool windowfocus --sync "$window" 2>/dev/null || xdotool windowfocus "$window" 2>/dev/null
  xdotool key --delay 50 "$@" 2>/dev/null
}
shoot() {  # window id, PNG file
  xwd -silent -id "$1" -out "$work/shot.xwd"
  /usr/bin/convert "$work/shot.xwd" -strip -define png:exclude-chunks=date,time -set comment "tlvconfig at commit $commit" "$2"
}

# ---- tlvconfig in an 80 x 25 xterm; its log of the program's output tells when a screen is up.
mkdir -p "$work/linux"
(cd "$work/linux" && LC_ALL=C.UTF-8 TERM=xterm-256color xterm -T tlvconfig -geometry 80x25 \
  -fa "DejaVu Sans Mono" -fs 13 -bg black -fg grey -l -lf "$work/xterm.log" \
  -e "$source_dir/build/tlvconfig" /E) &
wait_until 20 grep -q "Enter SYSTEM password" "$work/xterm.log" || fail "tlvconfig's first screen did not come"
wait_until 5 grep -aqE '[0-9]{2}:[0-9]{2}:[0-9]{2}' "$work/xterm.log" || fail "tlvconfig's clock did not start"
window="$(window_of tlvconfig)"
[ -n "$window" ] || fail "no xterm window"
type_keys "$window" Return
wait_until 10 grep -q "English" "$work/xterm.log" || fail "tlvconfig did not move to the second parameter"
sleep 0.5  # the log is written as the bytes come, the window drawn a moment later
shoot "$window" docs/screen.png
type_keys "$window" ctrl+c

# ---- tlvconfig.exe in Wine's windowed console; the new file appears once it has started.
mkdir -p "$work/windows"
export WINE_RUN_DIR="$source_dir/build-windows/wine"
(cd "$work/windows" && "$source_dir/cmake/wine-run.sh" wineconsole "$source_dir/build-windows/tlvconfig.exe" /E) \
  >"$work/wine.log" 2>&1 &
wait_until 90 test -e "$work/windows/config.tlv" || fail "tlvconfig.exe did not start: $(cat "$work/wine.log")"
# The console's window is named after the program it runs.
console_window() { xdotool search --name 'tlvconfig\.exe$' 2>/dev/null | head -1; }
wait_until 20 test -n "$(console_window)" || fail "no console window"
window="$(console_window)"
sleep 2  # the first screen drawn
type_keys "$window" Return
sleep 1  # the second parameter drawn
shoot "$window" docs/screen-windows.png
type_keys "$window" ctrl+c
WINEPREFIX="$WINE_RUN_DIR/prefix" /usr/lib/wine/wineserver -k 2>/dev/null || true

echo "docs/screen.png and docs/screen-windows.png (tracked files, now changed in the clone) shot from commit $commit" >&2
