# Sourced by the Ansible tests: a temporary folder $tmp (removed on exit) holding Ansible's
# settings, home and temporary files, none of the caller's; the collection built by
# tools/collection.sh and installed from its tarball by ansible-galaxy (offline) into
# $tmp/collections, found there by full name; the writing module by its short name from the
# source's plugins/modules; Debian's interpreter, never one found first on the search path.
#   source ansible_env.sh TLVFILE SOURCE_DIR
# Ends the test with status 77 (skipped) when TLVFILE has no JSON Lines result for set.
# Absolute, since the modules run in folders of their own.
tlvfile="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source_dir="$(cd "$2" && pwd)"
if ! "$tlvfile" set --help 2>/dev/null | grep -q -- '--json-lines'; then
  echo "skipped: $tlvfile set has no --json-lines, which the module reads"
  exit 77
fi
for program in /usr/bin/ansible-playbook /usr/bin/ansible-doc /usr/bin/ansible-galaxy; do
  [ -x "$program" ] || { echo "no $program: tools/ensure-deps.sh --tests installs ansible-core"; exit 1; }
done
python=/usr/bin/python3
build_dir="$(dirname "$tlvfile")"

tmp="$(mktemp -d "${TMPDIR:-/tmp}/tlvconfig ansible.XXXXXX")"
trap 'rm -rf "$tmp"' EXIT
for name in $(compgen -e); do
  case "$name" in ANSIBLE_*) unset "$name" ;; esac
done
mkdir -p "$tmp/home"
: > "$tmp/ansible.cfg"
export HOME="$tmp/home" ANSIBLE_HOME="$tmp/home/.ansible" ANSIBLE_CONFIG="$tmp/ansible.cfg" \
  ANSIBLE_LOCAL_TEMP="$tmp/ansible-local" ANSIBLE_REMOTE_TEMP="$tmp/ansible-remote" \
  ANSIBLE_LIBRARY="$source_dir/packaging/ansible/plugins/modules" ANSIBLE_COLLECTIONS_PATH="$tmp/collections" \
  ANSIBLE_NOCOLOR=1 ANSIBLE_RETRY_FILES_ENABLED=0 ANSIBLE_PYTHON_INTERPRETER="$python" LC_ALL=C.UTF-8 \
  PATH="/usr/bin:/bin"
unset XDG_CONFIG_HOME XDG_CACHE_HOME

# Any fixed time for its files: a copy of the tree may be no clone.
collection_tarball="$(SOURCE_DATE_EPOCH=946684800 "$source_dir/tools/collection.sh" "$tmp/stage" "$tmp/dist")" ||
  { echo "FAIL: tools/collection.sh"; exit 1; }
/usr/bin/ansible-galaxy collection install --offline -p "$tmp/collections" "$collection_tarball" > "$tmp/galaxy.out" 2>&1 ||
  { echo "FAIL: ansible-galaxy collection install $collection_tarball:"; cat "$tmp/galaxy.out"; exit 1; }

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
ok() { echo "ok: $*"; }
