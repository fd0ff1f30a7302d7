#!/usr/bin/env bash
# The examples of the README and the manual pages, run as typed: each block marked as an
# example runs in a fresh folder (or, marked "continued", in the folder of the block before it)
# with the built programs first on PATH, and the output the page shows after each `$` line
# must be what the command prints (its standard output and error as a terminal shows them).
# A line of `...` alone stands for any lines. Lines of `> ` after a `$` line continue its
# command, as a shell's second prompt.
#   examples.sh BUILD_DIR PAGE...
# Marks: in Markdown the line `<!-- example -->` (or `<!-- example continued -->`) before an
# indented or fenced block; in a manual page the comment `.\" example` (or `.\" example continued`)
# before its `.nf` ... `.fi` block, which the page's escapes (\-, \e, \(aq, \&) are taken
# out of.
set -euo pipefail
build="$(cd "$1" && pwd)"
shift
fail_count=0
folders=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export PATH="$build:$PATH" LC_ALL=C.UTF-8
unset TLVCONFIG_DEFAULT_PASSWORD

# The marked blocks of a page, as lines "BLOCK fresh|continued LINE", "CMD LINE TEXT",
# "MORE TEXT" (a continued command), "OUT TEXT".
marked_blocks() {  # page
  case "$1" in
    *.md) awk '
      /^<!-- example( continued)? -->$/ { mode = ($3 == "continued" ? "continued" : "fresh"); pending = NR; next }
      pending && !inside && /^$/ { next }
      pending && !inside && /^```/ { print "BLOCK " mode " " pending; inside = 1; fenced = 1; next }
      fenced && /^```/ { inside = 0; fenced = 0; pending = 0; blank = 0; next }
      fenced { emit($0); next }
      pending && /^    / { if (!inside) { print "BLOCK " mode " " pending; inside = 1 }
                           emit(substr($0, 5)); next }
      inside && /^$/ { blank++; next }
      pending && !inside { print "ORPHAN " pending; pending = 0; next }
      { if (inside) { pending = 0; inside = 0 } blank = 0 }
      function emit(line) {
        for (; blank > 0; blank--) print "OUT "
        if (line ~ /^\$ /) print "CMD " NR " " substr(line, 3)
        else if (line ~ /^> / && last == "CMD") { print "MORE " substr(line, 3); return }
        else print "OUT " line
        last = (line ~ /^\$ / ? "CMD" : "OUT")
      }' "$1" ;;
    *) awk '
      /^\.\\" example( continued)?$/ { mode = ($3 == "continued" ? "continued" : "fresh"); pending = NR; next }
      pending && /^\.nf$/ { print "BLOCK " mode " " pending; inside = 1; next }
      pending && !inside && !/^\.(PP|RS|EX|in)/ { print "ORPHAN " pending; pending = 0; next }
      inside && /^\.fi$/ { inside = 0; pending = 0; next }
      inside {
        line = $0
        gsub(/\\-/, "-", line); gsub(/\\\(aq/, "\047", line); gsub(/\\&/, "", line); gsub(/\\e/, "\\", line)
        if (line ~ /^\$ /) { print "CMD " NR " " substr(line, 3); last = "CMD" }
        else if (line ~ /^> / && last == "CMD") print "MORE " substr(line, 3)
        else { print "OUT " line; last = "OUT" }
      }' "$1" ;;
  esac
}

# Whether the output matches the lines shown, `...` standing for any lines.
matches() {  # shown file, output file
  awk '
    function elision(line) { return line ~ /^ *\.\.\. *$/ }
    function at(s, from, len,   k) {
      if (s < 1 || s + len - 1 > m) return 0
      for (k = 0; k < len; k++) if (got[s + k] != shown[from + k]) return 0
      return 1
    }
    NR == FNR { shown[++n] = $0; next }
    { got[++m] = $0 }
    END {
      # The runs of lines between elisions, in order: the first at the start unless an elision
      # comes before it, the last at the end unless one comes after it, the others where they
      # are first found.
      pos = 1
      for (i = 1; i <= n; i = j) {
        if (elision(shown[i])) { j = i + 1; continue }
        for (j = i; j <= n && !elision(shown[j]); j++) {}
        len = j - i
        if (i == 1 && (!at(1, i, len) || (j > n && m != len))) exit 1
        if (j > n) {
          if (m - len + 1 < pos || !at(m - len + 1, i, len)) exit 1
          pos = m + 1
          continue
        }
        for (s = pos; s + len - 1 <= m && !at(s, i, len); s++) {}
        if (s + len - 1 > m) exit 1
        pos = s + len
      }
      if (pos <= m && !(n > 0 && elision(shown[n]))) exit 1
    }' "$1" "$2"
}

run_command() {  # page, line, command, shown file
  local page="$1" line="$2" command="$3" shown="$4" output="$work/output"
  (cd "$folder" && bash -c "$command" < /dev/null > "$output" 2>&1) || true
  if ! matches "$shown" "$output"; then
    fail_count=$((fail_count + 1))
    echo "FAIL: $page:$line: \$ $command"
    echo "  the page shows:"; sed 's/^/    | /' "$shown"
    echo "  it printed:"; sed 's/^/    | /' "$output"
  fi
}

for page in "$@"; do
  blocks=0 commands=0 folder="" pending_line="" pending_command=""
  : > "$work/shown"
  flush() {
    [ -n "$pending_line" ] || return 0
    run_command "$page" "$pending_line" "$pending_command" "$work/shown"
    commands=$((commands + 1))
    pending_line="" pending_command=""
    : > "$work/shown"
  }
  while IFS= read -r record; do
    kind="${record%% *}" rest="${record#* }"
    [ "$kind" != "$record" ] || rest=""
    case "$kind" in
      BLOCK)
        flush
        blocks=$((blocks + 1))
        if [ "${rest%% *}" = fresh ] || [ -z "$folder" ]; then
          folders=$((folders + 1))
          folder="$work/block $folders"
          mkdir -p "$folder"
        fi ;;
      CMD) flush; pending_line="${rest%% *}"; pending_command="${rest#* }" ;;
      MORE) pending_command+=$'\n'"$rest" ;;
      OUT) [ -z "$pending_line" ] || printf '%s\n' "$rest" >> "$work/shown" ;;
      ORPHAN)
        echo "FAIL: $page:$rest: an example mark with no block after it"
        fail_count=$((fail_count + 1)) ;;
    esac
  done < <(marked_blocks "$page")
  flush
  if [ "$commands" = 0 ]; then
    echo "FAIL: $page: no marked example with a \$ line"
    fail_count=$((fail_count + 1))
  fi
  echo "$page: $blocks blocks, $commands commands"
done
[ "$fail_count" = 0 ] || { echo "$fail_count failures: the pages do not show what their examples do"; exit 1; }
echo "examples: all as the pages show"
