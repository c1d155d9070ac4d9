#!/usr/bin/env bash
# Generates the checked-in seed corpus of fuzz targets: a run of SECONDS from
# no input at all (seed 1, inputs up to 1024 bytes from the start), then the
# smallest set of its inputs that covers the same code (edges, without hit
# counts) replaces corpus/<target>/. The seeds were made with this command
# once; run it again only when a target reads its input in a new way.
#
#   fuzz/make_corpus.sh BUILD_DIR SECONDS TARGET...
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$1" && pwd)
seconds=$2
shift 2

for target in "$@"; do
  program="$build/fuzz/veyra_fuzz_$target"
  found=$(mktemp -d)
  (cd "$build/fuzz/run" &&
    "$program" -seed=1 -len_control=0 -max_len=1024 -max_total_time="$seconds" "$found" \
      >/dev/null 2>&1)
  rm -rf "$root/corpus/$target"
  mkdir -p "$root/corpus/$target"
  (cd "$build/fuzz/run" &&
    "$program" -merge=1 -use_counters=0 "$root/corpus/$target" "$found" >/dev/null 2>&1)
  rm -rf "$found"
  echo "$target: $(ls "$root/corpus/$target" | wc -l) seeds"
done
