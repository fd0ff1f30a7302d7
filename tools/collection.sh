#!/usr/bin/env bash
# Builds the Ansible collection tlvconfig.fleet from packaging/ansible with ansible-galaxy, the
# same bytes on every run of one commit: its files staged with the project's LICENSE and the
# commit's time, galaxy's tarball then repacked in galaxy's own member order with fixed times
# and owners and a gzip without name or time (galaxy stamps the clock's time on each).
#   tools/collection.sh STAGE OUT
# STAGE: a folder made for the staged collection (STAGE/ansible_collections/tlvconfig/fleet,
# the layout ansible-test wants); OUT: where the tarball goes. Prints the tarball's path.
# SOURCE_DATE_EPOCH gives the time; without it, the commit's.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
[ $# -eq 2 ] || { echo "usage: tools/collection.sh STAGE OUT" >&2; exit 2; }
stage="$1"
out="$2"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH="$(git -C "$source_dir" log -1 --format=%ct HEAD 2>/dev/null || cat "$source_dir/packaging/source-date")"
fi
[[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] ||
  { echo "collection.sh: no time for the files: give SOURCE_DATE_EPOCH, or run in a clone or an unpacked source tarball" >&2; exit 1; }
export TZ=UTC LC_ALL=C.UTF-8
umask 022

# Its version is the project's as semantic version (1.03 is 1.3.0), as galaxy.yml must say.
project_version="$(sed -n 's/^project(tlvconfig VERSION \([0-9.]*\) .*/\1/p' "$source_dir/CMakeLists.txt")"
IFS=. read -r major minor <<<"$project_version"
semantic_version="$((10#$major)).$((10#$minor)).0"
galaxy_version="$(sed -n 's/^version: *//p' "$source_dir/packaging/ansible/galaxy.yml")"
[ "$galaxy_version" = "$semantic_version" ] || {
  echo "collection.sh: packaging/ansible/galaxy.yml has version $galaxy_version, the project $project_version ($semantic_version)" >&2
  exit 1
}

collection="$stage/ansible_collections/tlvconfig/fleet"
rm -rf "$collection"
mkdir -p "$collection" "$out"
out="$(cd "$out" && pwd)"
cp -R "$source_dir/packaging/ansible/." "$collection/"
cp "$source_dir/LICENSE" "$collection/LICENSE"
find "$collection" -name __pycache__ -prune -exec rm -rf {} +
find "$collection" -type d -exec chmod 755 {} +
find "$collection" -type f -exec chmod 644 {} +
find "$collection" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

# Galaxy's settings and home in the stage: none of the caller's.
work="$stage/galaxy"
rm -rf "$work"
mkdir -p "$work/home" "$work/built" "$work/unpacked"
: > "$work/ansible.cfg"
HOME="$work/home" ANSIBLE_HOME="$work/home/.ansible" ANSIBLE_CONFIG="$work/ansible.cfg" \
  ansible-galaxy collection build --output-path "$work/built" "$collection" >/dev/null
name="tlvconfig-fleet-$semantic_version.tar.gz"
tar -xzf "$work/built/$name" -C "$work/unpacked"
tar -tzf "$work/built/$name" > "$work/members"
find "$work/unpacked" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
(cd "$work/unpacked" && tar --format=gnu --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
   --no-recursion -T "$work/members" -cf -) | gzip -9n > "$out/$name"
rm -rf "$work"
echo "$out/$name"
