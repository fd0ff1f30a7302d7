#!/usr/bin/env bash
# The release artifacts checked as a user gets them: tools/release.sh run into dist/, then
# the package's fields and file list, the package unpacked into a throwaway root and both
# programs and manual pages used from there, the Ansible collection installed by
# ansible-galaxy and found by Ansible in the package, lintian, the zip unpacked and both programs run
# under Wine, the source tarball against the commit, and a second run from scratch in other
# folders, from that tarball unpacked under a path with a blank, that must give the same bytes.
set -uo pipefail
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
# What the tools write to the temporary directory and leave there (lintian's cache of the
# programs' ELF data) goes with the check's own folder.
mkdir -m 1777 "$tmp/scratch"
export TMPDIR="$tmp/scratch"

passed=0
failed=0
# Runs a check in a subshell, which its first failure ends with the reason.
check() {  # name, then the command that must succeed
  local name="$1"
  shift
  if ("$@") > "$tmp/check.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FAIL: $name"
    sed 's/^/    /' "$tmp/check.log"
  fi
}
fail() { echo "$*"; exit 1; }

tools/release.sh >/dev/null || { echo "release: tools/release.sh failed"; echo "release: 0 passed, 1 failed"; exit 1; }
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' build-release/linux/CMakeCache.txt)"
deb="dist/tlvconfig_${version}-1_amd64.deb"
zip_name="tlvconfig-$version-windows-x86_64"
zip="dist/$zip_name.zip"
tarball="dist/tlvconfig-$version.tar.gz"
IFS=. read -r major minor <<<"$version"
collection="dist/tlvconfig-fleet-$((10#$major)).$((10#$minor)).0.tar.gz"
collection_dir=./usr/share/ansible/collections/ansible_collections/tlvconfig/fleet
artifacts=("$deb" "$collection" "$zip" "$tarball" dist/SHA256SUMS)

check_artifacts() {
  [ -n "$version" ] || fail "no project version in build-release/linux/CMakeCache.txt"
  local artifact
  for artifact in "${artifacts[@]}"; do [ -s "$artifact" ] || fail "no $artifact; dist/ holds: $(ls dist)"; done
  [ "$(awk '{ print $2 }' dist/SHA256SUMS | sort)" = "$(printf '%s\n' "${artifacts[@]#dist/}" | grep -v SHA256SUMS | sort)" ] ||
    fail "SHA256SUMS lists: $(awk '{ print $2 }' dist/SHA256SUMS)"
  (cd dist && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS does not match"
}
check "dist/ holds the four artifacts of $version and SHA256SUMS, which lists and matches them" check_artifacts

# The package's fields, from the project version and dpkg-shlibdeps.
check_fields() {
  local field
  for field in "Package: tlvconfig" "Version: $version-1" "Architecture: amd64" "Section: utils" "Priority: optional"; do
    dpkg-deb -f "$deb" | grep -qx "$field" || fail "no field $field"
  done
  dpkg-deb -f "$deb" Depends | grep -qE '^libc6 \(>= [0-9.]+\)(, |$)' || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
  # The C++ runtime is linked into both programs: the C library is all they need.
  ! grep -qE 'libstdc\+\+|libgcc' <<<"$(dpkg-deb -f "$deb" Depends)" || fail "Depends: $(dpkg-deb -f "$deb" Depends)"
  dpkg-deb -f "$deb" Maintainer | grep -qE '^.+ <[^@ ]+@[^@ ]+>$' || fail "Maintainer: $(dpkg-deb -f "$deb" Maintainer)"
  local suggested
  for suggested in bash-completion man-db ansible-core; do
    dpkg-deb -f "$deb" Suggests | tr -d ' ' | tr ',' '\n' | grep -qx "$suggested" ||
      fail "Suggests: $(dpkg-deb -f "$deb" Suggests), without $suggested"
  done
}
check "the package's fields name the version, the libraries it needs and what it suggests" check_fields

# The package holds what the build installs (manual pages compressed) and the documents of a
# Debian package, each owned by root with the usual modes.
check_file_list() {
  local manifest="build-release/linux/install_manifest.txt" wanted
  [ -f "$manifest" ] || fail "no $manifest"
  wanted="$( {
    awk '{ print "." $0 (index($0, "/usr/share/man/") == 1 ? ".gz" : "") }' "$manifest"
    printf '%s\n' ./usr/share/doc/tlvconfig/copyright ./usr/share/doc/tlvconfig/changelog.Debian.gz \
      ./usr/share/lintian/overrides/tlvconfig
    tar -tzf "$collection" | grep -v '/$' | sed "s|^|$collection_dir/|"
  } | sort)"
  for path in ./usr/bin/tlvconfig ./usr/bin/tlvfile ./usr/share/man/man1/tlvconfig.1.gz ./usr/share/man/man1/tlvfile.1.gz \
              ./usr/share/ansible/plugins/modules/tlvconfig.py "$collection_dir/plugins/modules/tlvconfig.py" \
              "$collection_dir/plugins/modules/tlvconfig_info.py" "$collection_dir/MANIFEST.json"; do
    grep -qx "$path" <<<"$wanted" || fail "the build installs no $path"
  done
  local listing files
  listing="$(dpkg-deb -c "$deb")"
  files="$(awk '$1 !~ /^d/ { print $6 }' <<<"$listing" | sort)"
  [ "$files" = "$wanted" ] || { diff <(echo "$wanted") <(echo "$files"); fail "the package's files are not the installed ones (< wanted, > packaged)"; }
  awk '$2 != "root/root" { bad = 1; print "owner: " $0 } END { exit bad }' <<<"$listing" || return 1
  awk '$1 ~ /^d/ && $1 != "drwxr-xr-x" { bad = 1; print "mode: " $0 }
       $1 ~ /^-/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { bad = 1; print "mode: " $0 }
       $1 ~ /^-/ && $6 !~ /^\.\/usr\/bin\// && $1 != "-rw-r--r--" { bad = 1; print "mode: " $0 }
       END { exit bad }' <<<"$listing"
}
check "the package holds the installed files, manual pages compressed, copyright and changelog" check_file_list

root="$tmp/root"
dpkg -x "$deb" "$root"
check_stripped() {
  local program
  for program in tlvconfig tlvfile; do
    ! readelf -S "$root/usr/bin/$program" | grep -qE '\.symtab|\.debug_' || fail "$program is not stripped"
  done
  for page in tlvconfig tlvfile; do gzip -t "$root/usr/share/man/man1/$page.1.gz" || return 1; done
  grep -q "MIT License" "$root/usr/share/doc/tlvconfig/copyright" || fail "copyright: no MIT licence"
  grep -q "Copyright (c) [0-9]* the tlvconfig authors" "$root/usr/share/doc/tlvconfig/copyright" || fail "copyright: no holder"
  zcat "$root/usr/share/doc/tlvconfig/changelog.Debian.gz" | head -1 | grep -qF "tlvconfig ($version-1) " ||
    fail "changelog begins: $(zcat "$root/usr/share/doc/tlvconfig/changelog.Debian.gz" | head -1)"
}
check "both programs are stripped, the manual pages gzip files, copyright MIT and the changelog of $version-1" check_stripped

# Both programs as installed in the throwaway root, and the same parameters then given to the
# Windows programs: the two must write the same record.
check_installed_programs() {
  [ "$("$root/usr/bin/tlvconfig" --version)" = "tlvconfig $version" ] || fail "tlvconfig --version: $("$root/usr/bin/tlvconfig" --version)"
  [ "$("$root/usr/bin/tlvfile" --version)" = "tlvfile $version" ] || fail "tlvfile --version: $("$root/usr/bin/tlvfile" --version)"
  mkdir -p "$tmp/linux files"
  (cd "$tmp/linux files" && "$root/usr/bin/tlvfile" new password=radio1 language=3 tgi=12) || fail "tlvfile new failed"
  [ "$(stat -c %s "$tmp/linux files/config.tlv")" = 36 ] || fail "tlvfile new wrote $(stat -c %s "$tmp/linux files/config.tlv") bytes"
  local shown
  shown="$(cd "$tmp/linux files" && "$root/usr/bin/tlvfile" show --show-password)" || fail "tlvfile show failed"
  grep -qE 'SYSTEM password +\[RADIO1\]' <<<"$shown" || fail "tlvfile show: $shown"
  grep -qE 'Language +\[3\]' <<<"$shown" || fail "tlvfile show: $shown"
  grep -qE 'TGI +\[12\]' <<<"$shown" || fail "tlvfile show: $shown"
}
check "the installed tlvconfig and tlvfile give $version, and tlvfile new then show gives the values back" check_installed_programs

# Each page as man shows it, with no locale, C and C.UTF-8: nothing on standard error.
check_manuals() {
  local page text locale
  for page in tlvconfig tlvfile; do
    for locale in unset C C.UTF-8; do
      if [ "$locale" = unset ]; then
        text="$(env -u LC_ALL -u LC_CTYPE -u LC_MESSAGES -u LANG -u LANGUAGE MANPATH="$root/usr/share/man" MANWIDTH=80 \
          man -P cat "$page" 2>"$tmp/man.err")" || fail "man $page with no locale: $(cat "$tmp/man.err")"
      else
        text="$(env -u LANGUAGE LC_ALL="$locale" MANPATH="$root/usr/share/man" MANWIDTH=80 \
          man -P cat "$page" 2>"$tmp/man.err")" || fail "man $page with LC_ALL=$locale: $(cat "$tmp/man.err")"
      fi
      [ ! -s "$tmp/man.err" ] || fail "man $page with the locale $locale warns: $(cat "$tmp/man.err")"
      grep -q "^NAME" <<<"$text" || fail "man $page: $(head -5 <<<"$text")"
      grep -qE "^ +$page +- " <<<"$text" || fail "man $page shows another page: $(head -5 <<<"$text")"
      grep -qE "^$page $version " <<<"$text" || fail "man $page: footer $(tail -1 <<<"$text")"
    done
  done
}
check "man shows both pages from the throwaway root with no warning in any locale, their headers naming $version" check_manuals

# The Ansible module where the package puts it, read by ansible-doc as Ansible finds it there.
check_ansible_module() {
  local text
  mkdir -p "$tmp/ansible home"
  : > "$tmp/ansible home/ansible.cfg"
  text="$(HOME="$tmp/ansible home" ANSIBLE_CONFIG="$tmp/ansible home/ansible.cfg" ansible-doc -M "$root/usr/share/ansible/plugins/modules" tlvconfig 2>&1)" ||
    fail "ansible-doc: $text"
  grep -q '^> TLVCONFIG ' <<<"$text" && grep -q '^= path' <<<"$text" || fail "ansible-doc: $(head -5 <<<"$text")"
}
check "ansible-doc shows the tlvconfig module from the package's modules folder" check_ansible_module

# The collection as ansible-galaxy installs its tarball (offline, into a throwaway path): the
# package's files, and both modules found by their full names where the package puts them.
check_collection() {
  local home="$tmp/galaxy home" name text
  mkdir -p "$home"
  : > "$home/ansible.cfg"
  HOME="$home" ANSIBLE_CONFIG="$home/ansible.cfg" ANSIBLE_COLLECTIONS_PATH="$tmp/galaxy" \
    ansible-galaxy collection install --offline -p "$tmp/galaxy" "$collection" >/dev/null || fail "ansible-galaxy cannot install $collection"
  diff -r "$tmp/galaxy/ansible_collections" "$root/usr/share/ansible/collections/ansible_collections" ||
    fail "the package's collection is not the tarball's as ansible-galaxy installs it"
  for name in tlvconfig.fleet.tlvconfig tlvconfig.fleet.tlvconfig_info; do
    text="$(HOME="$home" ANSIBLE_CONFIG="$home/ansible.cfg" ANSIBLE_COLLECTIONS_PATH="$root/usr/share/ansible/collections" \
      ansible-doc "$name" 2>&1)" || fail "ansible-doc $name: $text"
    grep -q "^> ${name^^} " <<<"$text" && grep -q '^= path' <<<"$text" || fail "ansible-doc $name: $(head -5 <<<"$text")"
  done
}
check "ansible-galaxy installs the collection's tarball as the package holds it; ansible-doc finds both modules by full name" check_collection

check_lintian() {
  lintian --fail-on error --info "$deb"
}
check "lintian reports no error" check_lintian

unpacked="$tmp/zip"
check_zip() {
  local names
  names="$(unzip -Z1 "$zip")" || fail "unzip cannot read $zip"
  [ "$names" = "$(printf "$zip_name/%s\n" LICENSE.txt README.txt tlvconfig.exe tlvconfig.html tlvfile.exe tlvfile.html)" ] ||
    fail "the zip holds: $names"
  unzip -q "$zip" -d "$unpacked" || return 1
  local readme="$unpacked/$zip_name/README.txt"
  [ "$(grep -c $'\r$' "$readme")" = "$(wc -l < "$readme")" ] || fail "README.txt has lines without CRLF"
  grep -q "tlvconfig.exe" "$readme" && grep -q "tlvfile.exe" "$readme" && grep -q "$version" "$readme" ||
    fail "README.txt does not tell how to run both programs of $version"
  local page
  for page in tlvconfig tlvfile; do
    grep -qi "<title>$page(1)</title>" "$unpacked/$zip_name/$page.html" || fail "$page.html has no title of its page"
    grep -q "$page $version" "$unpacked/$zip_name/$page.html" || fail "$page.html does not name $version"
  done
}
check "the zip holds both programs, the manuals as HTML and a README.txt with CRLF line ends" check_zip

# The zip's programs under Wine (the Windows tests' prefix, made when missing).
under_wine() { WINE_RUN_DIR="$source_dir/build-windows/wine" "$source_dir/cmake/wine-run.sh" "$@" | tr -d '\r'; }
check_windows_programs() {
  local folder="$unpacked/$zip_name"
  [ "$(under_wine "$folder/tlvconfig.exe" --version)" = "tlvconfig $version" ] || fail "tlvconfig.exe --version: $(under_wine "$folder/tlvconfig.exe" --version)"
  [ "$(under_wine "$folder/tlvfile.exe" --version)" = "tlvfile $version" ] || fail "tlvfile.exe --version: $(under_wine "$folder/tlvfile.exe" --version)"
  mkdir -p "$tmp/windows files"
  (cd "$tmp/windows files" && under_wine "$folder/tlvfile.exe" new password=radio1 language=3 tgi=12) || fail "tlvfile.exe new failed"
  local shown
  shown="$(cd "$tmp/windows files" && under_wine "$folder/tlvfile.exe" show --show-password)" || fail "tlvfile.exe show failed"
  grep -qE 'SYSTEM password +\[RADIO1\]' <<<"$shown" && grep -qE 'TGI +\[12\]' <<<"$shown" || fail "tlvfile.exe show: $shown"
  cmp "$tmp/windows files/config.tlv" "$tmp/linux files/config.tlv" || fail "the Windows and Linux programs wrote different records"
}
check "the zip's programs under Wine give $version, and tlvfile.exe new then show gives the values back" check_windows_programs

check_tarball() {
  local listed committed
  listed="$(tar tzf "$tarball" | grep -v '/$' | sort)" || fail "tar cannot read $tarball"
  committed="$(git ls-files | sed "s|^|tlvconfig-$version/|" | sort)"
  [ "$listed" = "$committed" ] || { diff <(echo "$committed") <(echo "$listed") | head -20; fail "the tarball is not the commit's files"; }
  tar tzvf "$tarball" | awk '$2 != "root/root" { bad = 1; print } END { exit bad }' || return 1
  # What makes it the same bytes on every run of the commit: each member has the commit's
  # time, and the gzip stream no name and no time.
  local committed_time
  committed_time="$(TZ=UTC date -d "@$(git log -1 --format=%ct HEAD)" '+%F %T')"
  TZ=UTC tar --full-time -tzvf "$tarball" | awk -v t="$committed_time" '$4 " " $5 != t { bad = 1; print "time: " $0 } END { exit bad }' ||
    return 1
  [ "$(od -An -tx1 -j3 -N5 "$tarball" | tr -d ' ')" = 0000000000 ] || fail "the gzip header holds a name or a time"
}
check "the source tarball holds the commit's files, owned by root, with the commit's time, gzip without name or time" check_tarball

# The second run: from scratch, in other folders, from the source tarball unpacked where no
# clone is (under a path with a blank), it makes the same package and zip, and no tarball.
check_from_tarball() {
  local unpacked="$tmp/from tarball" artifact
  mkdir -p "$unpacked"
  tar -xzf "$tarball" -C "$unpacked" || fail "cannot unpack $tarball"
  local tree="$unpacked/tlvconfig-$version"
  [ "$(cat "$tree/packaging/source-date")" = "$(git log -1 --format=%ct HEAD)" ] ||
    fail "the tarball's packaging/source-date holds $(cat "$tree/packaging/source-date"), not the commit's time"
  "$tree/tools/release.sh" --work "$tmp/tarball build" --out "$unpacked/dist" >"$tmp/tarball-release.log" 2>&1 ||
    { tail -20 "$tmp/tarball-release.log"; fail "tools/release.sh failed in the unpacked tarball"; }
  [ "$(ls "$unpacked/dist" | sort)" = "$(printf '%s\n' "${deb#dist/}" "${collection#dist/}" "$zip_name.zip" SHA256SUMS | sort)" ] ||
    fail "from the tarball it made: $(ls "$unpacked/dist")"
  for artifact in "$deb" "$collection" "$zip"; do
    cmp -s "$artifact" "$unpacked/dist/${artifact#dist/}" || fail "${artifact#dist/} from the tarball differs from the clone's"
  done
  (cd "$unpacked/dist" && sha256sum --strict -c SHA256SUMS) || fail "its SHA256SUMS does not match"
}
check "a second run of tools/release.sh, in other folders from the unpacked source tarball, makes the same package, collection and zip, and no tarball" check_from_tarball

(cd dist && ls -l "${artifacts[@]#dist/}" && cat SHA256SUMS)
echo "release: $passed passed, $failed failed"
[ "$failed" = 0 ]
