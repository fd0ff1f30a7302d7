# Sourced by the tests that compare a pool of workers with one: a work folder every user may
# enter, removed at the end, and the user the runs are made as. As root a locked folder is no
# fault, so there the runs are those of nobody (with a copy of the program nobody may run),
# where setpriv allows. Needs $tlvfile; sets $dir (the current folder) and the array as_user.
dir="$(mktemp -d)"
trap 'chmod -R u+rwx "$dir" 2>/dev/null; rm -rf "$dir"' EXIT
chmod 755 "$dir"
cd "$dir"

as_user=()
if [ "$(id -u)" = 0 ]; then
  if command -v setpriv > /dev/null && setpriv --reuid=nobody --regid=nogroup --clear-groups true 2> /dev/null; then
    cp "$tlvfile" ./tlvfile && chmod 755 ./tlvfile && tlvfile="$dir/tlvfile"
    as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
  else
    echo "note: root without setpriv for nobody: the locked folder is taken, not skipped" >&2
  fi
fi
