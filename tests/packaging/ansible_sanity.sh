#!/usr/bin/env bash
# The community's own checks of the collection, offline: ansible-test sanity on the collection
# as tools/collection.sh stages it (validate-modules, the boilerplate tests, pep8, pylint,
# compile, import, yamllint and the rest it runs on a collection), and ansible-lint's
# production profile on the README's play and on each module's EXAMPLES as a play.
#   ansible_sanity.sh TLVFILE SOURCE_DIR
# ansible-test makes a virtual environment for each test and fills it with pip from a
# package index, which this machine cannot reach: sanity_venvs.py makes those environments
# first, where and as ansible-test names them, over Debian's pylint, pycodestyle, yamllint
# and python3-voluptuous, and ansible-test runs --local on Debian's interpreter (--python
# of /usr/bin/python3's version; the search path holds only the system's folders). Three
# tests are left out for the tools they need that Debian lacks or that have nothing to check
# here: changelog (antsibull-changelog), pslint (PowerShell), shellcheck (no shell files).
set -uo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/ansible_env.sh"
for program in /usr/bin/ansible-test /usr/bin/ansible-lint /usr/bin/pylint /usr/bin/pycodestyle /usr/bin/yamllint; do
  [ -x "$program" ] || { echo "no $program: tools/ensure-deps.sh --tests installs it"; exit 1; }
done
version="$("$python" -c 'import sys; print("%d.%d" % sys.version_info[:2])')"

# ---- ansible-test sanity
"$python" "$source_dir/tests/packaging/sanity_venvs.py" "$version" \
  ansible-doc import import.plugin pep8 pylint runtime-metadata validate-modules yamllint > "$tmp/venvs.out" 2>&1 ||
  { cat "$tmp/venvs.out"; fail "the sanity tests' environments could not be made"; }
(cd "$tmp/stage/ansible_collections/tlvconfig/fleet" &&
  /usr/bin/ansible-test sanity --local --python "$version" --color no \
    --skip-test changelog --skip-test pslint --skip-test shellcheck) > "$tmp/sanity.out" 2>&1
status=$?
sanity="$(grep -v '^WARNING: Using locale' "$tmp/sanity.out")"
ran=true
for test in validate-modules future-import-boilerplate metaclass-boilerplate pep8 pylint compile import yamllint \
            ansible-doc shebang; do
  grep -qE "^Running sanity test \"$test\"" <<<"$sanity" || { ran=false; fail "ansible-test sanity never ran $test"; }
done
if [ "$status" = 0 ] && $ran && ! grep -qE '^(ERROR|FATAL)|Skipping' <<<"$sanity"; then
  ok "ansible-test sanity: $(grep -c '^Running sanity test' <<<"$sanity") tests passed, none skipped"
else
  fail "ansible-test sanity ended $status:"
  echo "$sanity"
fi

# ---- ansible-lint, production profile: the README's play and the modules' examples as plays
mkdir -p "$tmp/lint"
awk '/^### Ansible/ { section = 1 } section && /^```yaml/ { block = 1; next } block && /^```/ { exit } block' \
  "$source_dir/README.md" > "$tmp/lint/readme.yml"
[ -s "$tmp/lint/readme.yml" ] || fail "the README's Ansible section has no yaml block"
for module in tlvconfig tlvconfig_info; do
  "$python" - "$source_dir/packaging/ansible/plugins/modules/$module.py" > "$tmp/lint/$module.yml" <<'EOF'
import ast, sys
examples = next(node.value.value for node in ast.parse(open(sys.argv[1]).read()).body
                if isinstance(node, ast.Assign) and node.targets[0].id == 'EXAMPLES')
print('---\n- name: The examples of the module\n  hosts: sites\n  tasks:')
print('\n'.join('    ' + line if line else '' for line in examples.strip('\n').split('\n')))
EOF
done
# ansible-lint 6.13's own loader does not see the installed collection ("Unable to resolve
# FQCN", a warning); its syntax check runs ansible-playbook, which must find both modules.
(cd "$tmp/lint" && /usr/bin/ansible-lint --offline --nocolor --profile production readme.yml tlvconfig.yml tlvconfig_info.yml) \
  > "$tmp/lint.out" 2>&1
status=$?
if [ "$status" = 0 ] && grep -q 'Passed with production profile: 0 failure(s), 0 warning(s) on 3 files' "$tmp/lint.out"; then
  ok "ansible-lint --profile production: the README's play and both modules' examples"
else
  fail "ansible-lint ended $status:"
  cat "$tmp/lint.out"
fi

[ "$failures" = 0 ]
