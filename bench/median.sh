# Sourced by the bench scripts: the median wall time of a command in milliseconds over $runs
# runs, its output thrown away; and its parts, for benches that time their runs themselves.

# Milliseconds from one $EPOCHREALTIME to another.
elapsed_ms() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", (b - a) * 1000 }'; }

# The median of the numbers given.
median_of() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

median_ms() {
  local times=() start end k
  for ((k = 0; k < runs; k++)); do
    start="$EPOCHREALTIME"
    "$@" > /dev/null
    end="$EPOCHREALTIME"
    times+=("$(elapsed_ms "$start" "$end")")
  done
  median_of "${times[@]}"
}
