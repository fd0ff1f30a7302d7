# Sourced by the fleet bench scripts, with median.sh beside it: a work folder of their own, the
# size of a fleet, fleets of site folders made with printf's escapes (no process a file), the
# machine's load and the peak memory of a command.
source "$(dirname "${BASH_SOURCE[0]}")/median.sh"

# The fleet's size and the runs a figure is the median of, from FLEET_REGIONS, FLEET_SITES and
# FLEET_RUNS (100 x 1,000 site folders and 5 runs by default).
fleet_size() {
  regions="${FLEET_REGIONS:-100}"
  sites="${FLEET_SITES:-1000}"
  runs="${FLEET_RUNS:-5}"
}

# Makes a work folder removed at the exit and goes into it.
enter_work() {
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  cd "$work"
}

# The bytes of a file as printf escapes.
record_of() { od -An -v -tx1 "$1" | tr -d ' \n' | sed 's/../\\x&/g'; }

# A fleet of regions x sites folders under the root, root/regionNNN/siteNNNN, each with
# $record (escapes of record_of) as its config.tlv.
make_fleet() {  # root, regions, sites
  local root="$1" regions="$2" sites="$3" r s name folders
  for ((r = 1; r <= regions; r++)); do
    folders=()
    for ((s = 1; s <= sites; s++)); do printf -v name '%s/region%03d/site%04d' "$root" "$r" "$s"; folders+=("$name"); done
    mkdir -p "${folders[@]}"
    for name in "${folders[@]}"; do printf "$record" > "$name/config.tlv"; done
  done
}

# The machine's load: the one-minute average.
load() { cut -d' ' -f1 /proc/loadavg; }

# The peak resident memory in KiB of a command and everything it waited for.
peak_kib() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
