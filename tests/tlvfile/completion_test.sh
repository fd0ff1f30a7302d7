#!/usr/bin/env bash
# The bash completion of tlvfile, run as bash runs it: the words of a command line in, the
# offers out. Its names are the catalogue's, as `tlvfile set --help` lists them; and
# `cmake --install` puts it where bash-completion looks.
set -euo pipefail
script="$1"
tlvfile="$2"
build_dir="$3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

source "$script"
[ "$(complete -p tlvfile)" = "complete -F _tlvfile tlvfile" ] || fail "not registered: $(complete -p tlvfile)"

# The offers for a command line whose last word is being completed ("" for a new word).
offers() {
    local line="$1"
    read -r -a COMP_WORDS <<<"$line"
    [[ "$line" == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMPREPLY=()
    _tlvfile
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}
expect() {
    local got
    got="$(offers "$1")"
    [ "$got" = "$2" ] || fail "'$1' offers '$got', not '$2'"
}

cd "$work"
mkdir site1 site2
touch site1/config.tlv a.tlv values.json
expect "tlvfile " "--help --version check get new set show"
expect "tlvfile s" "set show"
expect "tlvfile set t" "ta= tgg= tgi="
expect "tlvfile new -f a.tlv nc" "nc1_time_share= nc2_time_share="
expect "tlvfile set tgi=" ""
expect "tlvfile get info" "info_rqr"
expect "tlvfile get --show-password p" "password"
expect "tlvfile show --j" "--jobs --json --json-lines"
expect "tlvfile get --jo" "--jobs"
expect "tlvfile set --d" "--diff --dry-run"
expect "tlvfile new --" "--diff --dry-run --exit-code --file --force --help --json --json-lines --quiet --show-password --wait"
expect "tlvfile set --f" "--file --files0-from --force"
expect "tlvfile set --wait " ""
expect "tlvfile set --json-" "--json-lines"
expect "tlvfile set --e" "--exit-code"
expect "tlvfile set --r" "--recursive"
expect "tlvfile set tgi=3 si" "site1 site2"
expect "tlvfile set tgi=3 sy" "sync="
expect "tlvfile set tgi=3 a" "a.tlv"
expect "tlvfile check -f si" "site1 site2"
expect "tlvfile show " "a.tlv site1 site2 values.json"
expect "tlvfile set --json v" "values.json"
expect "tlvfile check site1/" "site1/config.tlv"
expect "tlvfile check --r" "--recursive"
expect "tlvfile show --js" "--json --json-lines"
expect "tlvfile check --f" "--file --files0-from"
expect "tlvfile get --files0-from v" "values.json"
expect "tlvfile check --files0-from=si" "site1 site2"
expect "tlvfile check --files0-from = si" "site1 site2"  # as bash splits it at the "="
expect "tlvfile get --n" "--null"
expect "tlvfile check --json-lines -r si" "site1 site2"
expect "tlvfile show -r si" "site1 site2"
expect "tlvfile check -r site1 s" "site1 site2"

# Every name the program knows, and no other.
listed="$("$tlvfile" set --help | sed -n '/^NAME is/,/\.$/p' | sed 's/^NAME is[^:]*://' | tr -d ',.' | tr ' ' '\n' |
  sed '/^$/d' | sort | tr '\n' ' ' | sed 's/ $//')"
[ -n "$listed" ] || fail "no names in tlvfile set --help"
offered="$(offers "tlvfile get " )"
[ "$offered" = "$listed" ] || fail "offers the names '$offered', the program knows '$listed'"

# Installed where bash-completion looks for it.
cmake --install "$build_dir" --prefix "$work/prefix" >/dev/null
installed="$work/prefix/share/bash-completion/completions/tlvfile"
[ -f "$installed" ] || fail "cmake --install put no $installed"
cmp -s "$installed" "$script" || fail "the installed completion is not the source's"
echo "tlvfile completion: all checks passed"
