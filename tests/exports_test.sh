#!/usr/bin/env bash
# Compares the plug-in's export table with the checked-in list of names and,
# for the DLL, checks that it imports system DLLs only.
set -euo pipefail
library=$1 list=$2
expected=$(sort "$list")
case "$library" in
  *.dll)
    dump=$(x86_64-w64-mingw32-objdump -p "$library")
    actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -E $'^\t\\[ *[0-9]+\\] ' | sed -E 's/^.*\] //' | sort)
    imports=$(grep 'DLL Name:' <<<"$dump" | awk '{print $3}')
    for dll in $imports; do
      case "${dll,,}" in
        kernel32.dll|opengl32.dll|msvcrt.dll|user32.dll|gdi32.dll|api-ms-win-*|ucrtbase.dll) ;;
        *) echo "unexpected import: $dll"; exit 1 ;;
      esac
    done
    ;;
  *)
    actual=$(nm -D --defined-only "$library" | awk '{print $3}' | sort)
    ;;
esac
if [ "$expected" != "$actual" ]; then
  diff <(echo "$expected") <(echo "$actual") || true
  echo "export table of $library differs from $list"
  exit 1
fi
echo "$(wc -l <<<"$actual") exports match"
