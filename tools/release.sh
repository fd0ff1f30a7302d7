#!/usr/bin/env bash
# Makes the release artifacts in dist/: the Debian package, the Ansible collection, the
# Windows zip, the source tarball and SHA256SUMS, the version taken from the CMake project version alone. Every build
# is made from scratch with the commit's time as SOURCE_DATE_EPOCH, its paths mapped away, and
# every archive's members sorted with fixed times and owners, so two runs on one commit give
# the same bytes.
#   tools/release.sh [--out DIR] [--work DIR]
# --out: where the artifacts go (dist/ in the clone); --work: where the builds are made
# (build-release/ in the clone). Run in an unpacked source tarball, it makes the same package
# and zip as the clone of its commit (the tarball carries the commit's time in
# packaging/source-date) and no tarball.
set -euo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$source_dir/dist"
work="$source_dir/build-release"
while [ $# -gt 0 ]; do
  case "$1" in
    --out) out="$2"; shift 2 ;;
    --work) work="$2"; shift 2 ;;
    *) echo "usage: tools/release.sh [--out DIR] [--work DIR]" >&2; exit 2 ;;
  esac
done
"$source_dir/tools/ensure-deps.sh" --release
# Only the tree's owner makes a release in it, so that what it leaves there (dist/,
# build-release/) is the owner's: in a clone another user owns git refuses to work, in its
# own words, and root through sudo (whom git lets by) is stopped the same.
if [ "$(stat -c %u "$source_dir")" != "$(id -u)" ]; then
  if [ -e "$source_dir/.git" ] && ! git_words="$(git -C "$source_dir" rev-parse --git-dir 2>&1 >/dev/null)"; then
    printf '%s\n' "$git_words" >&2
  fi
  owner="$(stat -c %U "$source_dir")"
  echo "release.sh: $source_dir belongs to $owner: run tools/release.sh as $owner (only installing the packages it needs takes root: tools/ensure-deps.sh --release)" >&2
  exit 1
fi
mkdir -p "$out" "$work"
out="$(cd "$out" && pwd)"
work="$(cd "$work" && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"
[ "$jobs" -le 6 ] || jobs=6

cd "$source_dir"
# The commit's time: git's in a clone, the one git archive wrote into the tarball otherwise.
from_clone=false
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ] &&
   git rev-parse --verify -q HEAD >/dev/null; then
  from_clone=true
  [ -z "$(git status --porcelain --untracked-files=no)" ] ||
    echo "release.sh: the tree has changes not committed; the programs are built from them, the source tarball from HEAD" >&2
  SOURCE_DATE_EPOCH="$(git log -1 --format=%ct HEAD)"
else
  SOURCE_DATE_EPOCH="$(cat packaging/source-date 2>/dev/null)" || SOURCE_DATE_EPOCH=""
  [[ "$SOURCE_DATE_EPOCH" =~ ^[0-9]+$ ]] || {
    # A clone git cannot read: git's words say why.
    [ ! -e "$source_dir/.git" ] || git -C "$source_dir" rev-parse --show-toplevel >/dev/null || true
    echo "release.sh: $source_dir is neither a git clone with a commit nor an unpacked source tarball (packaging/source-date)" >&2
    exit 1
  }
fi
export SOURCE_DATE_EPOCH
export TZ=UTC LC_ALL=C.UTF-8
# Debian's compiler and linker flags with every hardening (PIE, full RELRO, bind now); the
# prefix maps are ours, quoted.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath"
umask 022
# Every path the compiler could write into a program, mapped to a fixed one; quoted for the
# build's command lines, since either may hold blanks.
prefix_maps="\"-ffile-prefix-map=$source_dir=.\" \"-ffile-prefix-map=$work=build-release\""

# Gives every file and folder under the directory the commit's time.
fix_times() { find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +; }

# ---- the Linux build, installed into a staging root
rm -rf "$work/linux" "$work/deb" "$work/windows" "$work/windows-root" "$work/zip"
echo "== release: Linux build" >&2
cmake -S "$source_dir" -B "$work/linux" -G Ninja -DCMAKE_BUILD_TYPE=Release -DTLVCONFIG_TESTS=OFF \
  -DCMAKE_CXX_FLAGS_RELEASE="-DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS) $prefix_maps" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build "$work/linux" -j "$jobs" >/dev/null
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$work/linux/CMakeCache.txt")"
[ -n "$version" ] || { echo "release.sh: no project version in the build" >&2; exit 1; }
package_version="$version-1"
architecture="$(dpkg --print-architecture)"
root="$work/deb/debian/tlvconfig"
DESTDIR="$root" cmake --install "$work/linux" --prefix /usr >/dev/null
# The Ansible collection, built by ansible-galaxy and installed by it where Ansible finds
# collections (the writing module stays in plugins/modules too, by its short name).
rm -rf "$work/collection"
collection="$("$source_dir/tools/collection.sh" "$work/collection/stage" "$work/collection/out")"
: > "$work/collection/ansible.cfg"
HOME="$work/collection" ANSIBLE_HOME="$work/collection/.ansible" ANSIBLE_CONFIG="$work/collection/ansible.cfg" \
  ANSIBLE_COLLECTIONS_PATH="$root/usr/share/ansible/collections" \
  ansible-galaxy collection install --offline -p "$root/usr/share/ansible/collections" "$collection" >/dev/null

# ---- the Debian package
echo "== release: tlvconfig_${package_version}_$architecture.deb" >&2
for program in "$root"/usr/bin/*; do
  strip --remove-section=.comment --remove-section=.note "$program"
done
find "$root/usr/share/man" -type f -exec gzip -9n {} +
doc="$root/usr/share/doc/tlvconfig"
mkdir -p "$doc"
# The licence as Debian reads it: the program's name over the text of LICENSE.
{ printf 'tlvconfig, by the tlvconfig authors: the licence of every file of its source.\n\n'; cat LICENSE; } > "$doc/copyright"
# The package's fixed fields are packaging/debian/control's; the build adds those it
# computes (version, architecture, size, the libraries it links).
fixed_fields="$source_dir/packaging/debian/control"
maintainer="$(sed -n 's/^Maintainer: //p' "$fixed_fields")"
[ -n "$maintainer" ] || { echo "release.sh: no Maintainer in $fixed_fields" >&2; exit 1; }
cat > "$work/deb/changelog.Debian" <<EOF
tlvconfig ($package_version) unstable; urgency=medium

  * The release of tlvconfig $version.

 -- $maintainer  $(date -R -d "@$SOURCE_DATE_EPOCH")
EOF
gzip -9n < "$work/deb/changelog.Debian" > "$doc/changelog.Debian.gz"
mkdir -p "$root/usr/share/lintian/overrides"
cat > "$root/usr/share/lintian/overrides/tlvconfig" <<EOF
# A package the project makes for its users, not an upload to Debian: no bug to close.
tlvconfig: initial-upload-closes-no-bugs
EOF
# The dependencies on the system's libraries, as dpkg-shlibdeps finds them; it reads the
# package's name from a source package's control file, the staging root laid out as its
# (DEBIAN/ marks the package's root).
printf 'Source: tlvconfig\n\nPackage: tlvconfig\nArchitecture: any\n' > "$work/deb/debian/control"
mkdir -p "$root/DEBIAN"
depends="$(cd "$work/deb" && dpkg-shlibdeps -O debian/tlvconfig/usr/bin/* | sed -n 's/^shlibs:Depends=//p')"
[ -n "$depends" ] || { echo "release.sh: dpkg-shlibdeps found no dependencies" >&2; exit 1; }
# Modes as a package gives them whatever the umask was; the size as dpkg counts it, in KiB.
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root"/usr/bin/*
installed_size="$(find "$root" -mindepth 1 -path "$root/DEBIAN" -prune -o \( -type f -printf '%s\n' -o -printf '1024\n' \) |
  awk '{ kib += int(($1 + 1023) / 1024) } END { print kib }')"
# The computed fields after the package's name, the description last, as is usual.
{
  sed -n '1p' "$fixed_fields"
  printf 'Version: %s\nArchitecture: %s\nInstalled-Size: %s\nDepends: %s\n' \
    "$package_version" "$architecture" "$installed_size" "$depends"
  sed -n '2,$p' "$fixed_fields"
} > "$root/DEBIAN/control"
(cd "$root" && find usr -type f -print0 | sort -z | xargs -0 md5sum) > "$root/DEBIAN/md5sums"
chmod 644 "$root/DEBIAN/control" "$root/DEBIAN/md5sums"
fix_times "$root"
deb="$out/tlvconfig_${package_version}_$architecture.deb"
rm -f "$out"/tlvconfig[_-]* "$out/SHA256SUMS"
artifacts=("$(basename "$deb")")
dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" "$deb" >/dev/null
cp "$collection" "$out/"
artifacts+=("$(basename "$collection")")

# ---- the Windows zip
echo "== release: tlvconfig-$version-windows-x86_64.zip" >&2
cmake -S "$source_dir" -B "$work/windows" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$source_dir/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DTLVCONFIG_TESTS=OFF -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
  -DCMAKE_CXX_FLAGS="$prefix_maps" -DCMAKE_EXE_LINKER_FLAGS_RELEASE="-Wl,--no-insert-timestamp" >/dev/null
cmake --build "$work/windows" -j "$jobs" >/dev/null
cmake --install "$work/windows" --prefix "$work/windows-root" >/dev/null
zip_name="tlvconfig-$version-windows-x86_64"
folder="$work/zip/$zip_name"
mkdir -p "$folder"
cp "$work/windows-root/bin/tlvconfig.exe" "$work/windows-root/bin/tlvfile.exe" "$folder/"
for page in tlvconfig tlvfile; do
  mandoc -Thtml "$work/windows-root/share/man/man1/$page.1" > "$folder/$page.html"
done
# The text for Windows: CRLF line ends.
sed "s/@VERSION@/$version/g; s/\$/\r/" "$source_dir/packaging/windows/README.txt" > "$folder/README.txt"
sed 's/$/\r/' LICENSE > "$folder/LICENSE.txt"
chmod 644 "$folder"/*
fix_times "$work/zip"
(cd "$work/zip" && find "$zip_name" -type f | sort | zip -X -D -9 -q "$out/$zip_name.zip" -@)
artifacts+=("$zip_name.zip")

# ---- the source tarball, from the commit
if $from_clone; then
  echo "== release: tlvconfig-$version.tar.gz" >&2
  git -c tar.umask=022 archive --format=tar --prefix="tlvconfig-$version/" HEAD | gzip -9n > "$out/tlvconfig-$version.tar.gz"
  artifacts+=("tlvconfig-$version.tar.gz")
fi

(cd "$out" && sha256sum "${artifacts[@]}" > SHA256SUMS)
echo "== release: $out" >&2
(cd "$out" && ls -l tlvconfig[_-]* SHA256SUMS >&2)
