#!/usr/bin/env bash
# The Ansible module with Debian's ansible-core: a playbook over an inventory of local hosts,
# each its own site folder (one file in upper case, one missing and made, one missing and not,
# one given a refused value), run for real, again, in check and diff mode, and with a new
# password; the module by its full name from the collection that ansible-galaxy installed,
# and by its short name; tlvfile the one built here, by the module's option and by the
# search path.
#   ansible_module.sh TLVFILE SOURCE_DIR
# Status 77 (skipped) when TLVFILE has no JSON Lines result for set.
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ansible_env.sh"

# ---- ansible-doc finds both modules of the collection, and the writing one by its short name
for name in tlvconfig.fleet.tlvconfig tlvconfig.fleet.tlvconfig_info tlvconfig; do
  doc="$(/usr/bin/ansible-doc "$name" 2>&1)"
  if grep -q "^> ${name^^} " <<<"$doc" && grep -q '^= path' <<<"$doc" && grep -q '^EXAMPLES' <<<"$doc" &&
     grep -q '^RETURN VALUES' <<<"$doc" && ! grep -q WARNING <<<"$doc"; then
    ok "ansible-doc shows $name, its options, examples and return values"
  else
    fail "ansible-doc $name: $doc"
  fi
done
grep -q '^- password' <<<"$(/usr/bin/ansible-doc tlvconfig.fleet.tlvconfig)" || fail "ansible-doc tlvconfig.fleet.tlvconfig shows no password option"

# ---- the sites: 1 and 5 hold config.tlv, 2 CONFIG.TLV, 3 and 4 nothing
sites="$tmp/sites"
for n in 1 2 3 4 5; do mkdir -p "$sites/site $n"; done
"$tlvfile" new -f "$sites/site 1/config.tlv" >/dev/null &&
  "$tlvfile" new -f "$sites/site 2/CONFIG.TLV" >/dev/null &&
  "$tlvfile" new -f "$sites/site 5/config.tlv" tgi=7 >/dev/null || { echo "FAIL: tlvfile new"; exit 1; }
# Old times, so that a write in the same second as the set-up is seen.
find "$sites" -type f -exec touch -d '2020-01-02 03:04:05.123456789' {} +

# The tlvfile the module is given, which keeps its command lines.
mkdir -p "$tmp/bin"
printf '#!/usr/bin/env bash\nprintf "%%s\\n" "$@" >> %q\nexec %q "$@"\n' "$tmp/command lines" "$tlvfile" > "$tmp/bin/logged tlvfile"
chmod 755 "$tmp/bin/logged tlvfile"

# The inventory as JSON (a YAML inventory): site 2 finds tlvfile on the search path, the
# others are given it; site 5's tgi is out of bounds.
SITES="$sites" TLVFILE="$tmp/bin/logged tlvfile" "$python" - > "$tmp/inventory.json" <<'EOF'
import json, os
sites, tlvfile = os.environ['SITES'], os.environ['TLVFILE']
hosts = {
    'site1': {'tlv_values': {'tgi': 9, 'info_rqr': '0x12C', 'language': '3'}},
    'site2': {'tlv_values': {'tgi': 9, 'info_rqr': 300, 'nt': 200}},
    'site3': {'tlv_values': {'tgi': 4}, 'tlv_password': 'radio3', 'tlv_create': True},
    'site4': {'tlv_values': {'tgi': 4}},
    'site5': {'tlv_values': {'tgi': 16, 'nt': 200}},
}
for number, (name, variables) in enumerate(hosts.items(), 1):
    variables['site_dir'] = os.path.join(sites, 'site %d' % number)
    if name != 'site2':
        variables['tlvfile_program'] = tlvfile
print(json.dumps({'sites': {'hosts': hosts, 'vars': {'ansible_connection': 'local'}}}))
EOF
cat > "$tmp/site.yml" <<'EOF'
- hosts: sites
  gather_facts: false
  tasks:
    - name: the site's parameters
      tlvconfig.fleet.tlvconfig:
        path: "{{ site_dir }}"
        values: "{{ tlv_values }}"
        password: "{{ tlv_password | default(omit) }}"
        create: "{{ tlv_create | default(false) }}"
        tlvfile: "{{ tlvfile_program | default(omit) }}"
EOF
# The same playbook as written for the release before the collection: the short name.
sed 's/tlvconfig\.fleet\.tlvconfig:/tlvconfig:/' "$tmp/site.yml" > "$tmp/short.yml"

# Runs the playbook; its output in $tmp/NAME.out, its warnings in $tmp/NAME.err, its status in
# $tmp/NAME.status.
play() {  # name, callback (default or json), then ansible-playbook's options
  local name="$1" callback="$2"
  shift 2
  (cd "$tmp" && PATH="$build_dir:$PATH" ANSIBLE_STDOUT_CALLBACK="$callback" \
    /usr/bin/ansible-playbook -i inventory.json "${playbook:-site.yml}" "$@") > "$tmp/$name.out" 2> "$tmp/$name.err"
  echo $? > "$tmp/$name.status"
}
# A host's task result from a run with the json callback, or a stat, by a Python expression
# over `result` and `stats`.
query() {  # name, host, expression
  "$python" - "$tmp/$1.out" "$2" "$3" <<'EOF'
import json, sys
run = json.load(open(sys.argv[1]))
result = run['plays'][0]['tasks'][0]['hosts'].get(sys.argv[2], {})
stats = run['stats'].get(sys.argv[2], {})
value = eval(sys.argv[3])
print(value if isinstance(value, str) else json.dumps(value))
EOF
}
expect() {  # what, name, host, expression, wanted
  local got
  got="$(query "$2" "$3" "$4" 2>&1)"
  [ "$got" = "$5" ] && return 0
  fail "$1: $3: $4 is $got, not $5"
  return 1
}
# Every file of the sites: name, size, time to the nanosecond, contents.
snapshot() {
  (cd "$sites" && find . -type f -printf '%p %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
shown() { "$tlvfile" show --json --show-password -f "$sites/$1" | "$python" -c "import json, sys; d = json.load(sys.stdin); print($2)"; }
# No output, and no command line of tlvfile, holds the password given, in any letter case.
no_password() {  # name, password
  if grep -qi -- "$2" "$tmp/$1.out" "$tmp/$1.err"; then fail "$1: the output holds the password"; else ok "$1: the output never holds the password"; fi
  grep -qx -- "--json-lines" "$tmp/command lines" || fail "$1: the module never ran the tlvfile given"
  if grep -qi -- "$2" "$tmp/command lines"; then fail "$1: a command line holds the password"; fi
}

# ---- check and diff mode: nothing written, the changes shown as the listing's lines
before="$(snapshot)"
play check default --check --diff
[ "$(cat "$tmp/check.status")" = 2 ] || fail "check: ansible-playbook ended $(cat "$tmp/check.status"), not 2 (two hosts fail)"
for wanted in 'site1 +: ok=1 +changed=1 .*failed=0' 'site2 +: ok=1 +changed=1 .*failed=0' 'site3 +: ok=1 +changed=1 .*failed=0' \
              'site4 +: ok=0 +changed=0 .*failed=1' 'site5 +: ok=0 +changed=0 .*failed=1' \
              '^- *6 +TGI +\[ 5\]' '^\+ *6 +TGI +\[ 9\]' '^\+ *2 +Language +\[3\]' '^\+ *16 +Info in RQR \(hex\) +\[012C\]' \
              '^\+ *8 +NT +\[ 200\]' '^\+\+\+ after: .*site 2/CONFIG.TLV' '^\+ *6 +TGI +\[ 4\]' '^\+ *1 +SYSTEM password +\[\*\*\*\*\*\*\]'; do
  grep -qE -- "$wanted" "$tmp/check.out" || fail "check --diff: no line like '$wanted'"
done
[ "$before" = "$(snapshot)" ] && ok "check --diff: every file as it was, to its time" || fail "check --diff wrote: $(diff <(echo "$before") <(snapshot))"
[ -z "$(ls -A "$sites/site 3")" ] || fail "check --diff made a file in site 3: $(ls -A "$sites/site 3")"
no_password check radio3
[ "$failures" = 0 ] && ok "check --diff: site1-3 would change, shown as the listing's lines; site4 and site5 fail"

# ---- the first run: three sites changed, a missing file made when asked, refused otherwise
failures_before=$failures
site5_before="$(cd "$sites" && ls -l --time-style=+%s.%N "site 5" && sha256sum "site 5/config.tlv")"
play first json
[ "$(cat "$tmp/first.status")" = 2 ] || fail "first run: ansible-playbook ended $(cat "$tmp/first.status"), not 2"
for host in site1 site2 site3; do expect "first run" first "$host" "result.get('changed')" true; done
expect "first run" first site1 "[(c['name'], c['old'], c['new']) for c in result['changes']]" \
  '[["language", 0, 3], ["tgi", 5, 9], ["info_rqr", 0, 300]]'
expect "first run" first site2 "result['file']" "$sites/site 2/CONFIG.TLV"
expect "first run" first site2 "[(c['name'], c['old'], c['new']) for c in result['changes']]" \
  '[["tgi", 5, 9], ["nt", 103, 200], ["info_rqr", 0, 300]]'
expect "first run" first site3 "(result['created'], result['file'])" "[true, \"$sites/site 3/config.tlv\"]"
expect "first run" first site3 "{c['name']: c['new'] for c in result['changes']}.get('password')" '******'
expect "first run" first site4 "(result.get('failed'), result['fault']['number'])" '[true, 53]'
expect "first run" first site4 "'fault 53 (file not found)' in result['msg']" true
expect "first run" first site5 "(result.get('failed'), result['refused'][0]['name'])" '[true, "tgi"]'
expect "first run" first site5 "result['msg']" "$sites/site 5/config.tlv: tgi 16: Entry must be in the range  1 and 15"
[ "$(shown 'site 1' "d['tgi'], d['info_rqr'], d['language']")" = "9 300 3" ] || fail "first run: site 1 holds $(shown 'site 1' d)"
[ "$(shown 'site 2' "d['tgi'], d['info_rqr'], d['nt'], d['file'].endswith('CONFIG.TLV')")" = "9 300 200 True" ] ||
  fail "first run: site 2 holds $(shown 'site 2' d)"
[ "$(ls -A "$sites/site 2")" = CONFIG.TLV ] || fail "first run: site 2 holds $(ls -A "$sites/site 2")"
[ "$(shown 'site 3' "d['tgi'], d['password'], d['nt']")" = "4 RADIO3 103" ] || fail "first run: site 3 holds $(shown 'site 3' d)"
[ -z "$(ls -A "$sites/site 4")" ] || fail "first run: site 4 holds $(ls -A "$sites/site 4")"
[ "$site5_before" = "$(cd "$sites" && ls -l --time-style=+%s.%N "site 5" && sha256sum "site 5/config.tlv")" ] ||
  fail "first run: site 5 was touched"
no_password first radio3
[ "$failures" = "$failures_before" ] &&
  ok "first run: sites 1-3 changed (site 3 made), site 4 refused as missing, site 5's refused value failed only it"

# ---- the second run: nothing changed, no file's time moved
failures_before=$failures
before="$(snapshot)"
play second json
[ "$(cat "$tmp/second.status")" = 2 ] || fail "second run: ansible-playbook ended $(cat "$tmp/second.status"), not 2"
for host in site1 site2 site3 site4 site5; do expect "second run" second "$host" "stats['changed']" 0; done
for host in site1 site2 site3; do expect "second run" second "$host" "(result['changed'], result['changes'])" '[false, []]'; done
[ "$before" = "$(snapshot)" ] || fail "second run wrote: $(diff <(echo "$before") <(snapshot))"
[ "$failures" = "$failures_before" ] && ok "second run: changed=0 on every host, every file as it was, to its time"

# ---- a new password, by the module's short name: a change of the password alone, shown as
# changed in the diff, never its value
failures_before=$failures
playbook=short.yml play password json --diff -e tlv_password=secrt7
for host in site1 site2 site3; do
  expect "password" password "$host" "(result['changed'], [(c['name'], c['old'], c['new']) for c in result['changes']])" \
    '[true, [["password", "******", "******"]]]'
  expect "password" password "$host" \
    "[(b, a) for b, a in zip(result['diff']['before'].split('\\n'), result['diff']['after'].split('\\n')) if b != a]" \
    '[[" 1  SYSTEM password        [******]  6 characters, no blanks", " 1  SYSTEM password        [******] (changed)  6 characters, no blanks"]]'
done
[ "$(shown 'site 1' "d['password']")" = SECRT7 ] || fail "password: site 1 holds $(shown 'site 1' "d['password']")"
no_password password secrt7
[ "$failures" = "$failures_before" ] && ok "password: changed, given as ****** in the changes and the diff"

if [ "$failures" != 0 ]; then
  for run in check first second password; do
    [ -f "$tmp/$run.out" ] && { echo "---- $run"; cat "$tmp/$run.out" "$tmp/$run.err"; }
  done
  exit 1
fi
