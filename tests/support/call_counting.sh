# Sourced by the tests that count a program's system calls under strace: skips (77), saying
# why, where nothing may be traced, and for a build under the sanitizers, which makes calls of
# its own (its allocator's mappings) and whose leak check stops under a tracer. Needs $tlvfile
# and the test's name as $test_name.
if ! command -v strace >/dev/null 2>&1; then
  echo "$test_name: skipped: strace is not installed" >&2
  exit 77
fi
if ! strace -f -o /dev/null true 2>/dev/null; then
  echo "$test_name: skipped: tracing is not allowed here (ptrace refused)" >&2
  exit 77
fi
if grep -q 'libasan' <<<"$(readelf -d "$tlvfile" 2>/dev/null)"; then
  echo "$test_name: skipped: a build under the sanitizers counts their calls too" >&2
  exit 77
fi
