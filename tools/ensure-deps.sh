#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test tlvconfig (as root), or names
# it, says who needs it and what it costs, and ends with status 2.
set -euo pipefail

need_packages=()
command -v c++ >/dev/null 2>&1 || need_packages+=(g++)
command -v cmake >/dev/null 2>&1 || need_packages+=(cmake)
command -v ninja >/dev/null 2>&1 || need_packages+=(ninja-build)
[ -f /usr/include/gtest/gtest.h ] || need_packages+=(libgtest-dev)
# tlvfile's command line and JSON, header-only.
[ -f /usr/include/CLI/CLI.hpp ] || need_packages+=(libcli11-dev)
[ -f /usr/include/nlohmann/json.hpp ] || need_packages+=(nlohmann-json3-dev)
# tools/release.sh: the Debian package's tools, the Windows build, the zip, the HTML manuals.
if [ "${1:-}" = "--release" ] || [ "${1:-}" = "--tests" ]; then
  command -v git >/dev/null 2>&1 || need_packages+=(git)
  command -v dpkg-shlibdeps >/dev/null 2>&1 || need_packages+=(dpkg-dev)
  command -v zip >/dev/null 2>&1 || need_packages+=(zip)
  command -v mandoc >/dev/null 2>&1 || need_packages+=(mandoc)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need_packages+=(g++-mingw-w64-x86-64-posix)
  # The Ansible collection, built by ansible-galaxy (its file list by distlib, in order).
  [ -x /usr/bin/ansible-galaxy ] || need_packages+=(ansible-core)
  [ -d /usr/lib/python3/dist-packages/distlib ] || need_packages+=(python3-distlib)
fi
if [ "${1:-}" = "--tests" ]; then
  command -v tmux >/dev/null 2>&1 || need_packages+=(tmux)
  # The README's and the manuals' examples, run as typed, pipe into jq.
  command -v jq >/dev/null 2>&1 || need_packages+=(jq)
  command -v pgrep >/dev/null 2>&1 || need_packages+=(procps)
  command -v script >/dev/null 2>&1 || need_packages+=(bsdutils)
  command -v clang++ >/dev/null 2>&1 || need_packages+=(clang)
  ls /usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1 ||
    need_packages+=(libclang-rt-dev)
  # The Windows build's tests under Wine.
  [ -x /usr/lib/wine/wine64 ] || need_packages+=(wine64)
  [ -f /usr/src/googletest/googletest/CMakeLists.txt ] || need_packages+=(googletest)
  # The release artifacts checked as installed: the package's lint, its manuals read with
  # man, the zip unpacked.
  command -v lintian >/dev/null 2>&1 || need_packages+=(lintian)
  command -v man >/dev/null 2>&1 || need_packages+=(man-db)
  command -v unzip >/dev/null 2>&1 || need_packages+=(unzip)
  # The Ansible module under Debian's engine.
  [ -x /usr/bin/ansible-playbook ] || need_packages+=(ansible-core)
  # The community's checks of the collection, offline: ansible-test sanity over Debian's
  # linters, and ansible-lint.
  for tool in ansible-lint pylint pycodestyle yamllint; do
    [ -x "/usr/bin/$tool" ] || need_packages+=("$tool")
  done
  [ -d /usr/lib/python3/dist-packages/voluptuous ] || need_packages+=(python3-voluptuous)
fi
# tools/screenshot.sh: an X server of its own, xterm, keys through X, xwd and ImageMagick,
# and the Windows build under Wine.
if [ "${1:-}" = "--screenshot" ]; then
  command -v Xvfb >/dev/null 2>&1 || need_packages+=(xvfb)
  command -v xterm >/dev/null 2>&1 || need_packages+=(xterm)
  command -v xdotool >/dev/null 2>&1 || need_packages+=(xdotool)
  command -v xwd >/dev/null 2>&1 || need_packages+=(x11-apps)
  [ -x /usr/bin/convert-im6.q16 ] || need_packages+=(imagemagick)
  [ -f /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf ] || need_packages+=(fonts-dejavu-core)
  command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || need_packages+=(g++-mingw-w64-x86-64-posix)
  [ -x /usr/lib/wine/wine64 ] || need_packages+=(wine64)
fi

[ ${#need_packages[@]} -eq 0 ] && exit 0

# Who needs them, and what the whole set costs on a fresh Debian 12, where all of it is
# missing (measured with apt-get install --print-uris against a fresh system's packages).
case "${1:-}" in
  --tests) who="the tests need"
    cost="about 700 packages with what they depend on: 610 MB to download, 3.3 GB installed" ;;
  --release) who="making the release needs"
    cost="about 240 packages with what they depend on: 250 MB to download, 1.4 GB installed" ;;
  --screenshot) who="taking the screenshots needs" cost="" ;;
  *) who="building tlvconfig and tlvfile needs"
    cost="about 115 packages with what they depend on: 115 MB to download, 430 MB installed" ;;
esac
echo "$who these Debian packages: ${need_packages[*]}" >&2
[ -z "$cost" ] || echo "(on a fresh Debian 12 that lacks them all, $cost)" >&2
if [ "$(id -u)" -ne 0 ]; then
  echo "install them as root, after apt-get update:" >&2
  echo "    apt-get update && apt-get install ${need_packages[*]}" >&2
  echo "(with sudo: sudo apt-get update && sudo apt-get install ${need_packages[*]}), then run this again" >&2
  exit 2
fi
# One line per step; apt's own output goes to a log, kept when a step fails.
log="$(mktemp "${TMPDIR:-/tmp}/tlvconfig-ensure-deps.XXXXXX.log")"
step() {  # what it does, then the command
  local what="$1"
  shift
  echo "ensure-deps: $what ..." >&2
  if ! "$@" >>"$log" 2>&1; then
    echo "ensure-deps: $what failed; apt's full log is in $log:" >&2
    tail -15 "$log" >&2
    exit 1
  fi
}
step "apt-get update" apt-get update
# What this machine downloads and fills, in apt's words, before it does.
apt-get install --print-uris -y "${need_packages[@]}" 2>/dev/null |
  sed -n 's/^\(Need to get .*\|After this operation, .*\)/ensure-deps: \1/p' >&2
step "apt-get install ${need_packages[*]}" \
  env DEBIAN_FRONTEND=noninteractive apt-get install -y "${need_packages[@]}"
rm -f "$log"
echo "ensure-deps: installed ${need_packages[*]}" >&2
