# Sourced by the bench scripts: the median wall time of a command in milliseconds over $runs
# runs, its output thrown away.
median_ms() {
  local times=() start end k
  for ((k = 0; k < runs; k++)); do
    start="$EPOCHREALTIME"
    "$@" > /dev/null
    end="$EPOCHREALTIME"
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", (b - a) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}
