#!/usr/bin/env bash
# The module graph check against a small tree: it passes the tree as built
# and fails each fault planted in a copy of it, naming the fault.
#
# Usage: module_graph_check_test.sh CHECK
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# a <- b <- c, a <- d, and a/sub (on b) a module inside a's folder.
build_tree() {  # folder
    mkdir -p "$1"/src/{a/sub,b,c,d}
    cat >"$1/graph.txt" <<'EOF'
# comment
a:
b: a
c: b  # through b, c may include a too
d: a
a/sub: b
EOF
    cp "$1/graph.txt" "$1/links.txt"
    echo '#pragma once' >"$1/src/a/a.h"
    printf '#include "a/a.h"\n' >"$1/src/b/b.h"
    printf '#include <vector>\n#include "b/b.h"\n#include "a/a.h"\n#include "c.h"\n' >"$1/src/c/c.cpp"
    echo '#pragma once' >"$1/src/c/c.h"
    printf '#include "a/a.h"\n' >"$1/src/d/d.cpp"
    printf '#include "b/b.h"\n#include "../a.h"\n' >"$1/src/a/sub/s.cpp"
}

# Each case: a name, a change to the tree, and what the check must print
# (empty: the check passes).
cases=(
    "the tree as built|:|"
    "a sideways include|echo '#include \"b/b.h\"' >>src/d/d.cpp|d may not include b/b.h (b)"
    "an include against an edge|echo '#include \"c/c.h\"' >>src/b/b.h|b may not include c/c.h (c)"
    "a relative include out of the folder|echo '#include \"../b/b.h\"' >>src/d/d.cpp|d may not include ../b/b.h (b)"
    "an angled include of a module|echo '#include <c/c.h>' >>src/d/d.cpp|d may not include c/c.h (c)"
    "the folder around a nested module|echo '#include \"a/sub/s.h\"' >>src/a/a.h; touch src/a/sub/s.h|a may not include a/sub/s.h (a/sub)"
    "a file in no module|mkdir src/e; touch src/e/e.cpp|e/e.cpp: lies in no module"
    "a cycle|sed -i 's/^a:/a: c/' graph.txt links.txt|cycle a -> c -> b -> a"
    "a dependency that is no module|sed -i 's/^d: a/d: a x/' graph.txt links.txt|d depends on x, which is no module"
    "a module without a folder|echo 'e:' >>graph.txt; echo 'e:' >>links.txt|e is no folder"
    "a link the graph lacks|sed -i 's/^d: a/d: a b/' links.txt|d links a b, the graph says a"
    "a module no target builds|sed -i '/^d:/d' links.txt|no target builds d"
)

failures=0 count=0
for entry in "${cases[@]}"; do
    IFS='|' read -r name change expected <<<"$entry"
    tree="$work/$((++count))"
    build_tree "$tree"
    (cd "$tree" && eval "$change")
    status=0
    output=$("$check" "$tree/graph.txt" "$tree/src" "$tree/links.txt" 2>&1) || status=$?
    if [ -z "$expected" ]; then
        if [ "$status" -ne 0 ]; then
            echo "FAIL $name: the check failed"$'\n'"$output"
            failures=$((failures + 1))
        fi
    elif [ "$status" -eq 0 ] || [[ $output != *"$expected"* ]]; then
        echo "FAIL $name: expected a failure saying \"$expected\", got status $status"$'\n'"$output"
        failures=$((failures + 1))
    fi
done
if [ "$failures" -gt 0 ]; then
    echo "$failures of ${#cases[@]} cases failed"
    exit 1
fi
echo "${#cases[@]} cases passed"
