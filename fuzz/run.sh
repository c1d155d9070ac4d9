#!/usr/bin/env bash
# Runs the fuzz targets of a VEYRA_FUZZ build for a bounded time each, from
# the checked-in seeds and regressions, VEYRA_JOBS targets at a time. Prints
# one line per target (executions, time, result) and, last, the line
# "fuzz: N passed, M failed". Exits non-zero when a target failed.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]   (all targets when none named)
#
# Each run starts from the checked-in folders alone, which it only reads; the
# new inputs it finds go to BUILD_DIR/fuzz/corpus/<target> (emptied first), a
# crash to BUILD_DIR/fuzz/artifacts/<target>/.
set -uo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2
jobs=${VEYRA_JOBS:-$(nproc)}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/targets/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi

# One target: its libFuzzer run, then its line. Leaks are checked at the end
# of each input; malloc_limit keeps a runaway allocation a failure of its own.
run_target() {
  local target=$1 program="$build/fuzz/veyra_fuzz_$1"
  local corpus="$build/fuzz/corpus/$target" artifacts="$build/fuzz/artifacts/$target/"
  local log="$build/fuzz/$target.log"
  rm -rf "$corpus" "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$root/corpus/$target" "$root/regressions/$target"
  (cd "$build/fuzz/run" && ASAN_OPTIONS=allocator_may_return_null=1 \
    "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=1024 \
      -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$corpus" "$root/corpus/$target" "$root/regressions/$target") >"$log" 2>&1
  local status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' | tail -n 1)
  local crash
  crash=$(ls "$artifacts" 2>/dev/null | head -n 1)
  if [ "$status" -eq 0 ] && [ -z "$crash" ]; then
    printf 'fuzz %-18s %10s executions in %ss: ok\n' "$target" "${runs:-0}" "$seconds"
  else
    printf 'fuzz %-18s %10s executions in %ss: FAILED (exit %s) %s\n' "$target" "${runs:-0}" \
      "$seconds" "$status" "${crash:+$artifacts$crash}"
    grep -m 3 -E 'fuzz check failed|ERROR: |SUMMARY: ' "$log" | sed 's/^/    /'
    echo "    full log: $log"
  fi
}

export -f run_target
export root build seconds
printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash -c 'run_target {}' | tee "$build/fuzz/results.txt"
passed=$(grep -c ': ok$' "$build/fuzz/results.txt" || true)
failed=$(grep -c ': FAILED' "$build/fuzz/results.txt" || true)
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -eq ${#targets[@]} ]
