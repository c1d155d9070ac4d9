#!/usr/bin/env bash
# Keeps the second definitions of the boundaries independent: the device
# simulator, the host simulator library and the misbehaving test plug-in
# include nothing of the plug-in's sources, and the programs standing in for the scripting layer (xrhost, the
# binary tests) take from them only the export headers, the plug-in's
# published interface. An include counts as the plug-in's when the path names
# a file under src/ and no file beside the including one.
#
# Usage: boundary_include_check.sh REPO_ROOT
set -euo pipefail
root=${1%/}
src=$root/src

problems=0
check_folder() {  # folder below the root, allowed pattern for plug-in headers
    local folder=$1 allowed=$2 file line path
    [ -d "$root/$folder" ] || return 0
    while IFS= read -r file; do
        while IFS= read -r line; do
            [[ $line =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]] || continue
            path=${BASH_REMATCH[1]}
            [ -f "$src/$path" ] || continue
            [ -f "$(dirname "$file")/$path" ] && continue
            [[ -n $allowed && $path =~ $allowed ]] && continue
            echo "${file#"$root"/}: includes the plug-in's $path"
            problems=$((problems + 1))
        done <"$file"
    done < <(find "$root/$folder" -type f \( -name '*.h' -o -name '*.cpp' \) | sort)
}

check_folder sim ''
check_folder host/include ''
check_folder host/src ''
check_folder tests/contract ''
check_folder host/xrhost '_exports\.h$'
check_folder tests/binary '_exports\.h$'
check_folder tests/xrhost '_exports\.h$'
check_folder tests/reliability ''

if [ "$problems" -ne 0 ]; then
    echo "$problems include(s) of the plug-in's sources across a boundary"
    exit 1
fi
echo "boundary includes: the simulators include none of the plug-in's sources; xrhost and the binary tests only its export headers"
