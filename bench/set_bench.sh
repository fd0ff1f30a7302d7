#!/usr/bin/env bash
# The write-over-many figure: `tlvfile set` of one value over 2,000 site folders in one run,
# beside a shell loop of one `tlvfile set -f DIR` per folder, on a tmpfs folder (/dev/shm
# unless SET_BENCH_DIR names another), each the median of 5 runs. Each run writes every file
# (the value alternates), and every file is checked to hold it afterwards. Prints a Markdown
# table.
set -euo pipefail
tlvfile="$1"
count="${SET_BENCH_COUNT:-2000}"
runs="${SET_BENCH_RUNS:-5}"
work="$(mktemp -d "${SET_BENCH_DIR:-/dev/shm}/set-bench.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"

folders=()
for ((i = 1; i <= count; i++)); do printf -v name 'site%04d' "$i"; folders+=("$name"); done
mkdir "${folders[@]}"
"$tlvfile" new -q -f seed.tlv
for folder in "${folders[@]}"; do cp seed.tlv "$folder/config.tlv"; done

# Every file holds TGI N, read back by the program itself.
verify_all() {
  local good
  good="$("$tlvfile" show --json "${folders[@]}" | grep -c "\"tgi\": $1,")" || true
  [ "$good" = "$count" ] || { echo "set_bench: $good of $count files hold tgi $1" >&2; exit 1; }
}

one_run() { "$tlvfile" set -q "${folders[@]}" "tgi=$1"; }
loop_of_runs() {
  local folder
  for folder in "${folders[@]}"; do "$tlvfile" set -q -f "$folder" "tgi=$1"; done
}

# The median wall time in milliseconds of a way of setting, the value alternating so that
# every run writes every file.
median_ms() {
  local way="$1" times=() start end value
  for ((r = 0; r < runs; r++)); do
    value=$((6 + r % 2))
    start="$EPOCHREALTIME"
    "$way" "$value"
    end="$EPOCHREALTIME"
    verify_all "$value"
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
    "$tlvfile" set -q "${folders[@]}" tgi=5  # back to the start for the next run
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

one="$(median_ms one_run)"
loop="$(median_ms loop_of_runs)"
ratio="$(awk -v a="$one" -v b="$loop" 'BEGIN { printf "%.3f", a / b }')"
echo "| tlvfile set of one value over $count site folders (tmpfs, median of $runs) | ms |"
echo "|---|---:|"
echo "| one run: \`tlvfile set DIR... tgi=N\` | $one |"
echo "| a shell loop of \`tlvfile set -f DIR tgi=N\` | $loop |"
echo "| one run / loop (target at most 0.5) | $ratio |"
