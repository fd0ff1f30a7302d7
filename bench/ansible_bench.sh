#!/usr/bin/env bash
# The Ansible figure: a playbook of the tlvconfig module over local hosts (50), each its own
# site folder on tmpfs, run once to set the values, then timed when it changes nothing, beside
# the same playbook with ansible.builtin.stat on the same files. Prints a Markdown table; the
# times are medians of several runs (5), the two playbooks taking turns.
#   bench/ansible_bench.sh TLVFILE MODULE_DIR
set -euo pipefail
tlvfile="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
modules="$(cd "$2" && pwd)"
count="${ANSIBLE_BENCH_HOSTS:-50}"
runs="${ANSIBLE_BENCH_RUNS:-5}"
parent=/dev/shm
[ "$(stat -f -c %T "$parent" 2>/dev/null)" = tmpfs ] && [ -w "$parent" ] || parent="${TMPDIR:-/tmp}"
work="$(mktemp -d "$parent/tlvconfig-ansible-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT

# Ansible's settings and files in the work folder only.
for name in $(compgen -e); do
  case "$name" in ANSIBLE_*) unset "$name" ;; esac
done
mkdir -p "$work/home"
: > "$work/ansible.cfg"
export HOME="$work/home" ANSIBLE_HOME="$work/home/.ansible" ANSIBLE_CONFIG="$work/ansible.cfg" \
  ANSIBLE_LOCAL_TEMP="$work/ansible-local" ANSIBLE_REMOTE_TEMP="$work/ansible-remote" \
  ANSIBLE_LIBRARY="$modules" ANSIBLE_NOCOLOR=1 ANSIBLE_PYTHON_INTERPRETER=/usr/bin/python3 LC_ALL=C.UTF-8
forks=5  # Ansible's default

{
  echo "sites:"
  echo "  vars: {ansible_connection: local}"
  echo "  hosts:"
  for ((i = 1; i <= count; i++)); do
    printf -v site 'site%03d' "$i"
    mkdir "$work/$site"
    "$tlvfile" new -f "$work/$site/config.tlv" >/dev/null
    echo "    $site: {site_dir: \"$work/$site\"}"
  done
} > "$work/inventory.yml"
cat > "$work/tlvconfig.yml" <<EOF
- hosts: sites
  gather_facts: false
  tasks:
    - tlvconfig:
        path: "{{ site_dir }}"
        values: {language: 3, tgi: 9, info_rqr: 300}
        tlvfile: "$tlvfile"
EOF
cat > "$work/stat.yml" <<'EOF'
- hosts: sites
  gather_facts: false
  tasks:
    - ansible.builtin.stat:
        path: "{{ site_dir }}/config.tlv"
EOF

# Runs a playbook; its milliseconds on standard output, after checking that every host was ok
# and that as many were changed as wanted.
timed_run() {  # playbook, hosts changed
  local start end recap
  start="$EPOCHREALTIME"
  recap="$(cd "$work" && /usr/bin/ansible-playbook -f "$forks" -i inventory.yml "$1" 2>&1)" ||
    { echo "ansible_bench: $1 failed: $recap" >&2; exit 1; }
  end="$EPOCHREALTIME"
  [ "$(grep -cE "^site[0-9]+ +: ok=1 +changed=$2 .*failed=0" <<<"$recap")" = "$count" ] ||
    { echo "ansible_bench: $1: not $count hosts ok with changed=$2: $recap" >&2; exit 1; }
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.0f\n", (b - a) * 1000 }'
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

timed_run tlvconfig.yml 1 >/dev/null
module_times=()
stat_times=()
for ((r = 0; r < runs; r++)); do
  module_times+=("$(timed_run tlvconfig.yml 0)")
  stat_times+=("$(timed_run stat.yml 0)")
done
module_ms="$(printf '%s\n' "${module_times[@]}" | median)"
stat_ms="$(printf '%s\n' "${stat_times[@]}" | median)"
ratio="$(awk -v a="$module_ms" -v b="$stat_ms" 'BEGIN { printf "%.2f", a / b }')"
within="$(awk -v r="$ratio" 'BEGIN { print (r <= 1.5 ? "yes" : "no") }')"

echo "| $count local hosts, $forks forks, median of $runs runs | tlvconfig module, changed=0, ms | ansible.builtin.stat, ms | ratio | within 1.5× |"
echo "|---|---:|---:|---:|---|"
echo "| $(stat -f -c %T "$work") site folders, ansible-core $(/usr/bin/ansible --version | head -1 | sed 's/.*core \([0-9.]*\).*/\1/') | $module_ms | $stat_ms | $ratio | $within |"
