#!/usr/bin/env bash
# The boundary include check over small trees of its own: each case plants one
# include and expects the check to pass or to name the file.
# Usage: boundary_include_check_test.sh CHECK
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
run_case() {  # name, file to plant, include, expected: pass or the file named
    local name=$1 file=$2 include=$3 expected=$4 tree=$work/$1 output status=0
    mkdir -p "$tree/src/core" "$tree/src/input" "$tree/$(dirname "$file")"
    : >"$tree/src/core/host.h"
    : >"$tree/src/input/input_exports.h"
    printf '#include "%s"\n' "$include" >"$tree/$file"
    output=$("$check" "$tree" 2>&1) || status=$?
    if [ "$expected" = pass ]; then
        [ "$status" -eq 0 ] && return
    elif [ "$status" -ne 0 ] && grep -qF "$file: includes the plug-in's $include" <<<"$output"; then
        return
    fi
    echo "case $name: expected $expected, got status $status: $output"
    failures=$((failures + 1))
}

run_case simulator_reads_plugin_record sim/core/a.cpp core/host.h sim/core/a.cpp
run_case host_library_reads_plugin_record host/src/a.cpp core/host.h host/src/a.cpp
run_case simulator_reads_export_header sim/core/a.cpp input/input_exports.h sim/core/a.cpp
run_case xrhost_reads_plugin_record host/xrhost/a.cpp core/host.h host/xrhost/a.cpp
run_case binary_test_reads_plugin_record tests/binary/a.cpp core/host.h tests/binary/a.cpp
run_case xrhost_reads_export_header host/xrhost/a.cpp input/input_exports.h pass
mkdir -p "$work/header_of_the_same_path_beside_the_includer/host/src/core"
: >"$work/header_of_the_same_path_beside_the_includer/host/src/core/host.h"
run_case header_of_the_same_path_beside_the_includer host/src/b.cpp core/host.h pass

[ "$failures" -eq 0 ] && echo "boundary include check: every planted case answered as expected"
exit "$failures"
