#!/usr/bin/env bash
# A write past the file-size limit (ulimit -f) is a fault or trouble the programs report, with
# the status their manuals give, never a death by SIGXFSZ (status 153): tlvconfig's save that
# fails twice the same way ends with its closing line and status 1; the usage of either program
# into a file past the limit is "standard output: File too large" and status 2.
source "$(dirname "$0")/../support/tmux.sh"
built="$1"
tlvfile="$2"

dir="$WORK/radio"
mkdir -p "$dir"
cp "$built" "$dir/tlvconfig"

# The editor under a limit of 0 blocks, with a new file: each save cannot grow it. No write to a
# regular file gets through such a limit, the closing line on a standard error that is a file
# included: that run must still end with status 1. With standard error a pipe (its reader
# started before the limit), the closing line is seen. The shell writes the status unlimited.
closing="tlvconfig: config.tlv: fault 61 (the disk is full or the file too large); nothing was saved"
for stderr in file pipe; do
  rm -f "$dir/exit.txt" "$dir/err.txt" "$dir/config.tlv"
  if [ "$stderr" = file ]; then
    start_terminal "cd $dir && (ulimit -f 0; exec ./tlvconfig 2>err.txt); echo \$? > exit.txt; sleep 600"
  else
    start_terminal "cd $dir && (ulimit -f 0; exec ./tlvconfig 2>&3) 3> >(cat > err.txt); echo \$? > exit.txt; sleep 600"
  fi
  for _ in 1 2; do
    wait_for "Enter SYSTEM password"
    for _ in 1 2 3 4 5; do keys Enter; done
    wait_for "Do you wish to save this configuration Y/N"
    keys y
    wait_for "An error No  61/ 0 - press <ESC>"
    keys Escape
  done
  wait_for_file "$dir/exit.txt"
  stop_terminal
  [ "$(cat "$dir/exit.txt")" = 1 ] || fail "stderr a $stderr: the editor under the size limit ended with status $(cat "$dir/exit.txt")"
  [ ! -s "$dir/config.tlv" ] || fail "stderr a $stderr: config.tlv holds $(od -An -tx1 "$dir/config.tlv")"
  if [ "$stderr" = pipe ]; then
    wait_for_file "$dir/err.txt"
    [ "$(cat "$dir/err.txt")" = "$closing" ] || fail "its closing line: $(cat "$dir/err.txt")"
  fi
done

# The usage into a file that cannot grow; standard error is a pipe, beyond the limit's reach.
for program in "$built" "$tlvfile"; do
  name="$(basename "$program")"
  said="$( { (ulimit -f 0; exec "$program" --help > "$dir/usage.txt"); echo "status $?"; } 2>&1 )"
  [ "$said" = "$name: standard output: File too large"$'\n'"status 2" ] || fail "$name --help past the limit: $said"
done
echo "size limit end-to-end: all checks passed"
