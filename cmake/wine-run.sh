#!/usr/bin/env bash
# Runs a Windows program under Wine with a prefix of its own (made on the first start, a few
# seconds), quietly, with a UTF-8 locale: the emulator of the cross-built tests.
# WINE_RUN_DIR (the tests set it inside the build directory) holds the prefix and HOME.
set -euo pipefail
run_dir="${WINE_RUN_DIR:-${TMPDIR:-/tmp}/tlvconfig-wine-$(id -u)}"
mkdir -p "$run_dir/home"
export WINEPREFIX="$run_dir/prefix"
export HOME="$run_dir/home"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="winemenubuilder.exe=d"
export WINELOADER=/usr/lib/wine/wine64
export LANG=C.UTF-8 LC_ALL=C.UTF-8
# Wine keeps its server's socket folder in TMPDIR for as long as the prefix lives: put it
# beside the prefix, so that it goes with it, where the socket's path stays short enough.
if [ "${#run_dir}" -le 60 ]; then
  mkdir -p "$run_dir/tmp"
  export TMPDIR="$run_dir/tmp"
fi
# Two first starts at once would both make the prefix: one at a time, and a run only uses a
# prefix once it is whole (the mark is made after Wine has finished making it).
if [ ! -f "$run_dir/prefix.ready" ]; then
  exec 9>"$run_dir/prefix.lock"
  flock 9
  if [ ! -f "$run_dir/prefix.ready" ]; then
    /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    touch "$run_dir/prefix.ready"
  fi
  exec 9>&-
fi
exec /usr/lib/wine/wine64 "$@"
