#!/usr/bin/env bash
# Runs the export declaration check over small trees of its own: it passes
# only where list and headers agree, and names the fault otherwise.
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The headers of a tree that agrees with the list "Veyra_A Veyra_B Veyra_C":
# a declaration over two lines, an alias, and a name in a comment only.
write_tree() {
  rm -rf "$work/src" && mkdir -p "$work/src/core" "$work/src/one" "$work/src/two"
  echo '#define VEYRA_EXPORT extern "C"' >"$work/src/core/export.h"
  printf '%s\n' '// Veyra_D is only mentioned here.' 'VEYRA_EXPORT const void*' \
    'Veyra_A(int a, /* Veyra_E( */ int b);' >"$work/src/one/one_exports.h"
  printf '%s\n' 'VEYRA_EXPORT void Veyra_B();' 'VEYRA_EXPORT_ALIAS(Veyra_B, Veyra_C);' \
    >"$work/src/two/two_exports.h"
  printf '%s\n' Veyra_A Veyra_B Veyra_C >"$work/list.txt"
}

# case | change to the agreeing tree | expected status | expected message
cases=(
  "agreeing tree||0|3 exports declared once each"
  "listed, declared nowhere|echo Veyra_D >>list.txt|1|Veyra_D is listed in"
  "declared, not listed|echo 'VEYRA_EXPORT int Veyra_F(void);' >>src/two/two_exports.h|1|Veyra_F is declared in two/two_exports.h but not listed"
  "declared in two headers|echo 'VEYRA_EXPORT void Veyra_B();' >>src/one/one_exports.h|1|Veyra_B is declared more than once: one/one_exports.h two/two_exports.h"
  "alias declared nowhere|sed -i /ALIAS/d src/two/two_exports.h|1|Veyra_C is listed in"
  "listed twice|echo Veyra_A >>list.txt|1|Veyra_A is listed more than once"
)

failures=0
for entry in "${cases[@]}"; do
  IFS='|' read -r name change expected message <<<"$entry"
  write_tree
  (cd "$work" && eval "$change")
  status=0
  output=$("$check" "$work/src" "$work/list.txt" 2>&1) || status=$?
  if [ "$status" != "$expected" ] || ! grep -qF "$message" <<<"$output"; then
    echo "FAILED: $name: status $status (expected $expected), output:"
    echo "$output"
    failures=$((failures + 1))
  fi
done
echo "$((${#cases[@]} - failures)) passed, $failures failed"
[ "$failures" = 0 ]
