#!/usr/bin/env bash
# The collection's modules by their full names under Debian's ansible-core, over local hosts
# each its own site, one case a host: a path holding other line breaks than a line feed, a
# key that is no parameter, a missing site folder with create, strings taken as the command
# line takes them (and YAML's octal number), check mode where the real write would fail (a
# file another program holds), mode/owner/group, the default password's warning,
# update_password, the warnings of a short file and of another spelling, backup, what comes
# back on every path; and the read-only info module, in check mode too. tlvfile the one
# built here, through a wrapper that keeps its command lines.
#   ansible_faults.sh TLVFILE SOURCE_DIR
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ansible_env.sh"

sites="$tmp/sites"
mkdir -p "$tmp/bin" "$sites"
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" >> %q\nexec %q "$@"\n' "$tmp/command lines" "$tlvfile" > "$tmp/bin/tlvfile"
chmod 755 "$tmp/bin/tlvfile"
new() { "$tlvfile" new -q -f "$sites/$1" "${@:2}" >/dev/null || { echo "FAIL: tlvfile new $1"; exit 1; }; }
shown() { "$tlvfile" show --json --show-password -f "$sites/$1" | "$python" -c "import json, sys; d = json.load(sys.stdin); print($2)"; }

# The sites. Each name below is a host, its site folder $sites/NAME.
breaks=$'line\u2028sep\u2029par\u0085nel'
for site in "$breaks" badkey hex hexkey num octal refused_dec refused_wide mode defaultpw oncreate_old oncreate_new \
            short spelling backup locked_change locked_same info_site; do
  mkdir -p "$sites/$site"
done
for site in "$breaks" badkey hex hexkey num octal refused_dec refused_wide oncreate_old short spelling backup \
            locked_change locked_same info_site; do
  new "$site/config.tlv"
done
new oncreate_old/config.tlv password=oldpw1 --force
cp "$sites/spelling/config.tlv" "$sites/spelling/CONFIG.TLV"
cp "$sites/info_site/config.tlv" "$sites/info_site/CONFIG.TLV"
head -c 30 "$sites/short/config.tlv" > "$sites/short/short" && mv "$sites/short/short" "$sites/short/config.tlv"
chmod 600 "$sites/backup/config.tlv"
rmdir "$sites/mode" "$sites/defaultpw" "$sites/oncreate_new"
mkdir -p "$sites/mode" "$sites/defaultpw" "$sites/oncreate_new"
find "$sites" -type f -exec touch -d '2020-01-02 03:04:05' {} +
if [ "$(id -u)" = 0 ]; then owner=nobody; else owner="$(id -un)"; fi

# The inventory in YAML, as operators write one: `0300` unquoted is YAML's octal number; the
# line breaks of the name escaped, since YAML folds them as it folds line feeds.
cat > "$tmp/inventory.yml" <<EOF
writers:
  vars: {ansible_connection: local, tlvfile_program: "$tmp/bin/tlvfile"}
  hosts:
    breaks: {site: "line\u2028sep\u2029par\x85nel", tlv_values: {tgi: 11}}
    badkey: {tlv_values: {tgi: 3, file: x.tlv}}
    nofolder: {tlv_values: {tgi: 3}, tlv_create: true, tlv_password: radio1}
    hex: {tlv_values: {info_rqr: "0300", tgi: "12"}}
    hexkey: {tlv_values: {"16": "0x12C", TGG: "7"}}
    num: {tlv_values: {info_rqr: 300, nt: 200}}
    octal: {tlv_values: {info_rqr: 0300}}
    refused_dec: {tlv_values: {tgi: "0x10"}}
    refused_wide: {tlv_values: {info_rqr: "12345"}}
    mode: {tlv_values: {tgi: 7}, tlv_create: true, tlv_password: radio2, tlv_mode: "0640", tlv_owner: "$owner"}
    defaultpw: {tlv_values: {tgi: 7}, tlv_create: true}
    oncreate_old: {tlv_values: {tgi: 8}, tlv_password: newpw1, tlv_update_password: on_create}
    oncreate_new: {tlv_values: {tgi: 8}, tlv_password: newpw1, tlv_update_password: on_create, tlv_create: true}
    short: {tlv_values: {tgi: 9}}
    spelling: {tlv_values: {tgi: 9}}
    backup: {tlv_values: {tgi: 10}, tlv_backup: true}
locked:
  vars: {ansible_connection: local, tlvfile_program: "$tmp/bin/tlvfile"}
  hosts:
    locked_change: {tlv_values: {tgi: 3}}
    locked_same: {tlv_values: {tgi: 5}}
readers:
  vars: {ansible_connection: local, tlvfile_program: "$tmp/bin/tlvfile"}
  hosts:
    info_site: {}
    info_missing: {site: info_missing}
EOF
cat > "$tmp/site.yml" <<EOF
- name: The sites' parameters
  hosts: writers:locked
  gather_facts: false
  tasks:
    - name: The site's config.tlv
      tlvconfig.fleet.tlvconfig:
        path: "$sites/{{ site | default(inventory_hostname) }}"
        values: "{{ tlv_values }}"
        password: "{{ tlv_password | default(omit) }}"
        update_password: "{{ tlv_update_password | default(omit) }}"
        create: "{{ tlv_create | default(omit) }}"
        mode: "{{ tlv_mode | default(omit) }}"
        owner: "{{ tlv_owner | default(omit) }}"
        backup: "{{ tlv_backup | default(omit) }}"
        tlvfile: "{{ tlvfile_program }}"
- name: The sites' files read
  hosts: readers
  gather_facts: false
  tasks:
    - name: The site's config.tlv as data
      tlvconfig.fleet.tlvconfig_info:
        path: "$sites/{{ site | default(inventory_hostname) }}"
        tlvfile: "{{ tlvfile_program }}"
EOF

play() {  # name, then ansible-playbook's options
  local name="$1"
  shift
  (cd "$tmp" && ANSIBLE_STDOUT_CALLBACK=json /usr/bin/ansible-playbook -i inventory.yml site.yml "$@") \
    > "$tmp/$name.out" 2> "$tmp/$name.err"
}
# A host's task result by a Python expression over `result`, from whichever play ran it.
expect() {  # what, run, host, expression, wanted
  local got
  got="$("$python" - "$tmp/$2.out" "$3" "$4" 2>&1 <<'EOF'
import json, sys
run = json.load(open(sys.argv[1]))
result = {}
for play in run['plays']:
    for task in play['tasks']:
        result = task['hosts'].get(sys.argv[2], result)
value = eval(sys.argv[3])
print(value if isinstance(value, str) else json.dumps(value))
EOF
)"
  [ "$got" = "$5" ] && { ok "$1"; return 0; }
  fail "$1: $3: $4 is $got, not $5"
}

# ---- the first run, real, with diff; site locked_* left for the lock below
play first --diff --limit 'writers:readers'
expect "a path with U+2028, U+2029, U+0085 is written and reported" first breaks \
  "(result.get('failed', False), result['changed'], result['file'].endswith('nel/config.tlv'))" '[false, true, true]'
[ "$(shown "$breaks" "d['tgi']")" = 11 ] || fail "breaks: the file holds $(shown "$breaks" d)"
expect "a key that is no parameter fails, named, before tlvfile runs" first badkey \
  "(result['failed'], result['msg'], result['changes'], result['messages'], result['rc'])" \
  '[true, "values: file=x.tlv: no parameter has this short name", [], [], null]'
[ "$(shown badkey "d['tgi']")" = 5 ] || fail "badkey: the file was written"
expect "create in a missing site folder fails in tlvfile's words" first nofolder \
  "(result['failed'], result['fault']['number'], result['msg'], result['rc'])" \
  "[true, 76, \"$sites/nofolder/config.tlv: fault 76 (path not found); nothing was written\", 2]"
[ ! -e "$sites/nofolder" ] || fail "nofolder: something was made: $(find "$sites/nofolder")"
expect "strings as the command line takes them: info_rqr \"0300\" is 0300 (768), tgi \"12\" is 12" first hex \
  "[(c['name'], c['new']) for c in result['changes']]" '[["tgi", 12], ["info_rqr", 768]]'
[ "$(shown hex "d['tgi'], d['info_rqr']")" = "12 768" ] || fail "hex: the file holds $(shown hex d)"
expect "keys by number and in any case: 16 \"0x12C\" is 012C (300), TGG \"7\"" first hexkey \
  "[(c['name'], c['new']) for c in result['changes']]" '[["tgg", 7], ["info_rqr", 300]]'
expect "a YAML number is the stored number (300 is 012C)" first num \
  "[(c['name'], c['new']) for c in result['changes']]" '[["nt", 200], ["info_rqr", 300]]'
expect "an unquoted 0300 is YAML's octal 192 (00C0), as the README warns" first octal \
  "[(c['name'], c['new']) for c in result['changes']]" '[["info_rqr", 192]]'
expect "a decimal parameter refuses 0x10 as the command line does" first refused_dec \
  "(result['failed'], result['msg'], result['refused'][0]['name'])" '[true, "values: tgi=0x10: takes the digits 0 to 9 only", "tgi"]'
expect "info_rqr refuses five digits as the command line does" first refused_wide \
  "(result['failed'], result['msg'])" '[true, "values: info_rqr=12345: takes at most 4 digits"]'
expect "create with mode and owner" first mode "(result['changed'], result['created'])" '[true, true]'
[ "$(stat -c '%a %U' "$sites/mode/config.tlv")" = "640 $owner" ] || fail "mode: the file is $(stat -c '%a %U' "$sites/mode/config.tlv")"
expect "create without a password warns of the default password" first defaultpw \
  "[w for w in result.get('warnings', []) if 'default password' in w] != [] and result['created']" true
expect "update_password on_create keeps an existing file's password" first oncreate_old \
  "[c['name'] for c in result['changes']]" '["tgi"]'
[ "$(shown oncreate_old "d['password']")" = OLDPW1 ] || fail "oncreate_old: the password is $(shown oncreate_old "d['password']")"
expect "update_password on_create gives a file it makes the password" first oncreate_new "result['created']" true
[ "$(shown oncreate_new "d['password']")" = NEWPW1 ] || fail "oncreate_new: the password is $(shown oncreate_new "d['password']")"
expect "a file shorter than the record: its length note is a warning" first short \
  "[w for w in result.get('warnings', []) if w.startswith(result['file'] + ': 30 bytes long')] != []" true
expect "another spelling of config.tlv in the folder is a warning" first spelling \
  "result.get('warnings')" "[\"$sites/spelling/CONFIG.TLV: another spelling of config.tlv in its folder, not read ($sites/spelling/config.tlv was read)\"]"
expect "backup: the path of the copy returned" first backup "result['backup_file'].startswith(result['file'] + '.')" true
backup_copy="$(ls "$sites/backup" | grep -v '^config.tlv$')"
[ "$(ls "$sites/backup" | wc -l)" = 2 ] || fail "backup: the folder holds $(ls "$sites/backup")"
[ "$(stat -c '%a %U' "$sites/backup/$backup_copy")" = "600 $(stat -c %U "$sites/backup/config.tlv")" ] ||
  fail "backup: the copy is $(stat -c '%a %U' "$sites/backup/$backup_copy"), not the file's mode and owner"
[ "$("$tlvfile" get tgi -f "$sites/backup/$backup_copy")" = 5 ] && [ "$(shown backup "d['tgi']")" = 10 ] ||
  fail "backup: the copy does not hold the old bytes"
expect "info: values, length note and findings as data" first info_site \
  "(result['changed'], result['files'][0]['values']['tgi'], result['files'][0]['length'], result['files'][0]['length_note'], [f['kind'] for f in result['findings']], 'password' in result['files'][0]['values'])" \
  '[false, 5, 36, null, ["left_unread"], false]'
expect "info: a missing file is data, its fault, not a failure" first info_missing \
  "(result.get('failed', False), result['files'][0]['fault']['number'], result['rc'])" '[false, 53, 0]'
grep -qi -e radio1 -e radio2 -e newpw1 -e '=' "$tmp/command lines" && fail "a command line of tlvfile holds a value or a password"

# ---- the second run: converged, no backup made; a new mode alone changes only the mode
before="$(cd "$sites" && find . -type f -printf '%p %T@\n' | sort)"
play second --limit 'writers:!badkey:!nofolder:!refused_dec:!refused_wide:!mode'
"$python" -c 'import json, sys; s = json.load(open(sys.argv[1]))["stats"]; sys.exit(any(v["changed"] for v in s.values()))' "$tmp/second.out" &&
  ok "second run: changed=0 on every host" || fail "second run changed: $(grep -A3 '"stats"' "$tmp/second.out")"
[ "$before" = "$(cd "$sites" && find . -type f -printf '%p %T@\n' | sort)" ] || fail "the second run wrote a file, or a backup"
play mode --limit mode -e tlv_mode=0600
expect "a new mode alone is a change of the mode, the bytes and time as they were" mode mode \
  "(result['changed'], result['changes'])" '[true, []]'
[ "$(stat -c %a "$sites/mode/config.tlv")" = 600 ] || fail "mode: the file is $(stat -c %a "$sites/mode/config.tlv")"

# ---- check mode fails where the real run would: a file another program holds. One that
# holds every value already passes, as nothing would be written, in check mode and in a real
# run of a tlvfile whose reading takes no write lock (a tlvfile that takes it for a file it
# does not write fails that run: then only check mode is held to it).
converged_while_held=true
(flock -x 9 && "$tlvfile" set -q -f "$sites/locked_same/config.tlv" tgi=5) 9<"$sites/locked_same/config.tlv" ||
  { converged_while_held=false; echo "note: this tlvfile's set fails on a held file it would not write; its real run is not held to passing"; }
for run in check real; do
  options=(--limit locked)
  [ "$run" = check ] && options+=(--check)
  (flock -x 8 && flock -x 9 && play "locked_$run" "${options[@]}") 8<"$sites/locked_change/config.tlv" 9<"$sites/locked_same/config.tlv"
  expect "$run run: a file another program holds fails with fault 70" "locked_$run" locked_change \
    "(result['failed'], result['fault']['number'], result['changes'])" '[true, 70, []]'
  [ "$run" = real ] && ! $converged_while_held && continue
  expect "$run run: a file that holds the values already passes while held" "locked_$run" locked_same \
    "(result.get('failed', False), result['changed'])" '[false, false]'
done
[ "$(shown locked_change "d['tgi']")" = 5 ] || fail "locked_change was written"

# ---- check mode of the info module: the same data
play info_check --check --limit readers
expect "info in check mode: the same data" info_check info_site \
  "(result['files'][0]['values']['tgi'], [f['kind'] for f in result['findings']])" '[5, ["left_unread"]]'

# ---- force and lock_timeout, with a tlvfile whose set takes --force and --wait: a file longer
# than the record is left as it is unless forced; a held file is waited for, up to the bound.
if "$tlvfile" set --help | grep -q -- '--wait SECONDS'; then
  mkdir -p "$sites/long_plain" "$sites/long_forced" "$sites/waited" "$sites/timed_out"
  seq 1 60 > "$sites/long_plain/notes.txt"
  seq 1 60 > "$sites/long_forced/notes.txt"
  new waited/config.tlv
  new timed_out/config.tlv
  long_before="$(sha256sum < "$sites/long_plain/notes.txt")"
  cat >> "$tmp/inventory.yml" <<EOF
options:
  vars: {ansible_connection: local, tlvfile_program: "$tmp/bin/tlvfile"}
  hosts:
    long_plain: {site: long_plain/notes.txt, tlv_values: {tgi: 9}}
    long_forced: {site: long_forced/notes.txt, tlv_values: {tgi: 9}, tlv_force: true}
    waited: {tlv_values: {tgi: 9}, tlv_lock_timeout: 120}
    timed_out: {tlv_values: {tgi: 9}, tlv_lock_timeout: 1}
EOF
  sed -i 's/^  hosts: writers:locked$/  hosts: writers:locked:options/
          s/^        tlvfile: "{{ tlvfile_program }}"$/        force: "{{ tlv_force | default(omit) }}"\n        lock_timeout: "{{ tlv_lock_timeout | default(omit) }}"\n&/' \
    "$tmp/site.yml"
  # waited's lock is let go once its tlvfile runs; timed_out's is held throughout.
  mkfifo "$tmp/release"
  (flock -x 9 && : > "$tmp/held" && read -r _ < "$tmp/release") 9<"$sites/waited/config.tlv" &
  holder=$!
  for _ in $(seq 600); do [ -e "$tmp/held" ] && break; sleep 0.1; done
  (flock -x 8 && play options --limit options) 8<"$sites/timed_out/config.tlv" &
  player=$!
  # The module names waited by its folder; once its tlvfile runs, a second lets it reach the
  # held lock, and the lock is let go. Written after the mark, the file was not written while held.
  # The mark is made a little before the lock is let go: a file's time moves in the clock's
  # ticks (a few milliseconds), and a write in the mark's own tick would look no newer.
  for _ in $(seq 600); do grep -qxF -- "$sites/waited" "$tmp/command lines" && break; sleep 0.1; done
  sleep 1
  : > "$tmp/released"
  sleep 0.05
  echo > "$tmp/release"
  wait "$holder" "$player"
  expect "a file longer than the record fails unless forced, left as it was" options long_plain \
    "(result['failed'], result['changes'])" '[true, []]'
  [ "$long_before" = "$(sha256sum < "$sites/long_plain/notes.txt")" ] || fail "long_plain: the text file was written"
  expect "force: true writes a file longer than the record" options long_forced \
    "(result['changed'], [c['name'] for c in result['changes']])" '[true, ["tgi"]]'
  expect "lock_timeout: a held file is waited for and written once let go" options waited \
    "(result.get('failed', False), result['changed'])" '[false, true]'
  [ "$sites/waited/config.tlv" -nt "$tmp/released" ] || fail "waited: written while its lock was held, or not at all"
  expect "lock_timeout: a file held past the bound fails with fault 70" options timed_out \
    "(result['failed'], result['fault']['number'])" '[true, 70]'
  grep -qx -- '--force' "$tmp/command lines" && grep -qx -- '--wait' "$tmp/command lines" ||
    fail "no --force or --wait on tlvfile's command line"
else
  echo "note: $tlvfile set takes no --force and --wait: force and lock_timeout not tried"
fi

if [ "$failures" != 0 ]; then
  for run in first second mode locked_check locked_real info_check options; do
    [ -f "$tmp/$run.out" ] && { echo "---- $run"; cat "$tmp/$run.err"; }
  done
  exit 1
fi
