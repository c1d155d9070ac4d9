#!/usr/bin/env bash
# Compares the exports declared in the plug-in's headers with the checked-in
# list of names: every listed name is declared (VEYRA_EXPORT or
# VEYRA_EXPORT_ALIAS) in exactly one header, and every declared export is
# listed. The export tables of the built binaries are exports_test.sh's.
set -euo pipefail
sources=$1 list=$2

# One "name<TAB>header" line per declaration, comments stripped first.
declarations=$(
  cd "$sources"
  find . -name '*.h' ! -path './core/export.h' | sort | while read -r header; do
    perl -0777 -ne '
      s{/\*.*?\*/}{}gs; s{//[^\n]*}{}g;
      my $file = $ARGV; $file =~ s{^\./}{};
      while (/\bVEYRA_EXPORT_ALIAS\s*\(\s*\w+\s*,\s*(\w+)\s*\)/g) { print "$1\t$file\n" }
      while (/\bVEYRA_EXPORT\b[^;(){}]*?\b(\w+)\s*\(/g) { print "$1\t$file\n" }
    ' "$header"
  done
)

status=0
for name in $(grep -v '^[[:space:]]*$' "$list" | sort | uniq -d); do
  echo "$name is listed more than once in $list"
  status=1
done
duplicates=$(cut -f1 <<<"$declarations" | sort | uniq -d)
for name in $duplicates; do
  echo "$name is declared more than once: $(grep -P "^$name\t" <<<"$declarations" | cut -f2 | tr '\n' ' ')"
  status=1
done
listed=$(grep -v '^[[:space:]]*$' "$list" | sort -u)
declared=$(cut -f1 <<<"$declarations" | grep -v '^$' | sort -u)
for name in $(comm -23 <(echo "$listed") <(echo "$declared")); do
  echo "$name is listed in $list but declared in no header"
  status=1
done
for name in $(comm -13 <(echo "$listed") <(echo "$declared")); do
  echo "$name is declared in $(grep -P "^$name\t" <<<"$declarations" | cut -f2 | head -n 1) but not listed in $list"
  status=1
done
if [ "$status" = 0 ]; then
  echo "$(wc -l <<<"$declared") exports declared once each, as listed"
fi
exit $status
