#!/usr/bin/env bash
# The release packages as an integrator gets them. Runs scripts/package twice
# from the same commit, the second time from a copy of the tree at another
# path with builds in other folders, then checks:
#   - both runs wrote byte-identical archives (the plug-ins, their symbols,
#     the tools);
#   - each archive's layout, and its checksums;
#   - the stripped plug-in still exports exactly the checked-in names;
#   - the symbol file matches the stripped plug-in: addr2line, following the
#     plug-in's .gnu_debuglink, resolves exports' addresses to the function,
#     source file and a line inside its definition;
#   - the version record read back from each plug-in (the DLL's version
#     resource through wrestool, the Linux ELF note through readelf);
#   - the unpacked xrhost prints its and the plug-in's version and runs a short
#     session with the unpacked plug-in over the unpacked simulated platform
#     libraries (under Wine for Windows), and records one over the recording
#     platform and replays it over the replay platform;
#   - each platform's recording replays with the other platform's tools.
# Prints "ok - NAME" or "not ok - NAME: why" per check and a closing count;
# exits non-zero when a check fails.
source "$(dirname "$0")/../../scripts/lib.sh"
set +e

veyra_install zip unzip icoutils binutils-mingw-w64-x86-64 xvfb xauth

work=${VEYRA_RELEASE_TEST_DIR:-$VEYRA_ROOT/build/release-test}
rm -rf "$work" && mkdir -p "$work"
version=$(cmake -DVEYRA_SOURCE_DIR="$VEYRA_ROOT" -P "$VEYRA_ROOT/cmake/version.cmake")
export VEYRA_VERSION=$version
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$VEYRA_ROOT" log -1 --format=%ct)}
export WINEPREFIX=${WINEPREFIX:-$VEYRA_ROOT/build/windows/wineprefix} WINEDEBUG=-all \
  WINEDLLOVERRIDES="mscoree,mshtml="

passed=0 failed=0
check() {  # name, command...: one case
  local name=$1; shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok - $name"
    passed=$((passed + 1))
  else
    echo "not ok - $name: $(tail -n 5 <<<"$output" | tr '\n' ' ')"
    failed=$((failed + 1))
  fi
}

# Two package runs: the first with the usual release builds (build/release-*,
# kept between runs), the second from scratch in a copy of the tree as it is
# (uncommitted changes too), so that both build the same sources.
echo "== package run 1 ($VEYRA_ROOT)"
"$VEYRA_ROOT/scripts/package" --dist "$work/dist" --builds "$VEYRA_ROOT/build" || exit 1
copy=$work/copy/veyra-tree
mkdir -p "$copy"
(cd "$VEYRA_ROOT" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$copy" 2>/dev/null) || exit 1
echo "== package run 2 ($copy)"
"$copy/scripts/package" --dist "$work/copy/dist" --builds "$work/copy/builds" || exit 1

same_archives() {
  local file status=0
  for file in "$work"/dist/*; do
    cmp "$file" "$work/copy/dist/$(basename "$file")" || status=1
  done
  [ "$(ls "$work/dist")" = "$(ls "$work/copy/dist")" ] || { echo "different file sets"; status=1; }
  return $status
}
same_plugins() {
  local platform file status=0
  for platform in linux windows; do
    for file in "$VEYRA_ROOT/build/release-$platform"/shipped/*; do
      cmp "$file" "$work/copy/builds/release-$platform/shipped/$(basename "$file")" || status=1
    done
  done
  return $status
}
check "two package runs give byte-identical plug-ins and symbol files" same_plugins
check "two package runs give byte-identical archives" same_archives

unpack() {  # archive, folder
  mkdir -p "$2"
  case $1 in
    *.zip) unzip -q -o "$1" -d "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
  esac
}

layout_is() {  # folder, expected files...
  local folder=$1; shift
  local actual expected
  actual=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
  expected=$(printf '%s\n' "$@" | LC_ALL=C sort)
  [ "$actual" = "$expected" ] || { diff <(echo "$expected") <(echo "$actual"); return 1; }
}

checksums_hold() {  # folder
  (cd "$1" && [ -s SHA256SUMS ] && sha256sum --quiet --strict -c SHA256SUMS &&
    [ "$(wc -l <SHA256SUMS)" -eq "$(find . -type f ! -name SHA256SUMS | wc -l)" ])
}

# An export's address as the loader computes it: the .so's dynamic symbol
# value, or the DLL's image base plus the export's RVA.
export_address() {  # plug-in, name
  case $1 in
    *.dll)
      local dump index rva base
      dump=$(x86_64-w64-mingw32-objdump -p "$1")
      index=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        awk -v name="$2" '$NF == name { sub(/^[^[]*\[ */, ""); sub(/\].*/, ""); print; exit }')
      rva=$(grep -E "^\s\[ *$index\] \+base" <<<"$dump" | awk '{ print $(NF - 2) }')
      base=$(awk '$1 == "ImageBase" { print $2 }' <<<"$dump")
      printf '0x%x\n' $((0x$base + 0x$rva)) ;;
    *)
      nm -D --defined-only "$1" | awk -v name="$2" '$3 == name { print "0x" $1 }' ;;
  esac
}

# addr2line on the stripped plug-in: without the matching symbol file beside
# it (same name, same checksum) it can tell nothing.
symbols_resolve() {  # plug-in, addr2line, exports...
  local plugin=$1 addr2line=$2; shift 2
  local name definition file line end address resolved
  readelf -S "$plugin" 2>/dev/null | grep -q '\.debug_info' && { echo "$plugin is not stripped"; return 1; }
  for name in "$@"; do
    definition=$(cd "$VEYRA_ROOT" && grep -rn -E "^VEYRA_EXPORT .*[ *]$name\(" src --include=*.cpp)
    file=${definition%%:*} line=$(cut -d: -f2 <<<"$definition")
    end=$(awk -v from="$line" '(NR == from && /}$/) || (NR > from && /^}/) { print NR; exit }' \
      "$VEYRA_ROOT/$file")
    address=$(export_address "$plugin" "$name")
    # The outermost frame of an inline chain is the export's own function.
    resolved=$("$addr2line" -f -i -e "$plugin" "$address" | tail -n 2 | paste -sd ' ')
    if ! [[ $resolved =~ ^$name\ (\./)?$file:([0-9]+) ]] ||
      [ "${BASH_REMATCH[2]}" -lt "$line" ] || [ "${BASH_REMATCH[2]}" -gt "$end" ]; then
      echo "$name at $address resolved to '$resolved', defined at $file:$line-$end"
      return 1
    fi
  done
}

# The fields every version record holds.
expected_fields() {
  local numbers
  numbers=$(sed -E 's/^([0-9]+\.[0-9]+\.[0-9]+)(-([0-9]+)-g.*)?$/\1.\3/; s/\.$/.0/' <<<"$version")
  printf '%s\n' "ProductName=Veyra" "ProductVersion=$version" "FileVersion=$version" \
    "FileVersionNumber=$numbers"
}

# The DLL's version resource through wrestool: its strings (UTF-16 name and
# value pairs) and the numbers of its fixed part (after signature FEEF04BD).
dll_version_record() {  # dll
  local resource=$work/version.res offset words
  wrestool -x --raw --type=16 "$1" >"$resource" || return 1
  strings -el "$resource" | sed -n '/^040904B0$/,/^VarFileInfo$/p' | sed '1d;$d' | paste -d= - -
  offset=$(LC_ALL=C grep -obUaP '\xbd\x04\xef\xfe' "$resource" | head -n 1 | cut -d: -f1)
  [ -n "$offset" ] || return 1
  read -r -a words <<<"$(od -An -tu2 -j $((offset + 8)) -N 8 "$resource")"
  echo "FileVersionNumber=${words[1]}.${words[0]}.${words[3]}.${words[2]}"
}

# The Linux version note: readelf names its owner and type; its text follows
# the 12-byte header and the owner "Veyra" padded to 8 bytes.
so_version_record() {  # so
  local note=$work/version.note
  readelf -n "$1" | grep -qE '^ +Veyra +0x[0-9a-f]+\s+NT_VERSION' || return 1
  objcopy -O binary --only-section=.note.veyra.version "$1" "$note" || return 1
  tail -c +21 "$note" | tr -d '\0'
}

record_holds() {  # reader, plug-in
  local record field
  record=$("$1" "$2") || { echo "no version record in $2"; return 1; }
  while read -r field; do
    grep -qxF "$field" <<<"$record" || { echo "missing '$field' in: $record"; return 1; }
  done < <(expected_fields)
  grep -q '^FileDescription=..*' <<<"$record" && grep -q '^LegalCopyright=Copyright' <<<"$record"
}

# Runs a tool from the tools folder, as the integrator would; Windows tools
# under Wine in a virtual X display, where Wine's OpenGL gives xrhost a GL
# context as Linux's EGL does. Wine's console ends lines with CR LF.
run_tool() {  # platform, tools folder, program, arguments...
  local platform=$1 folder=$2; shift 2
  if [ "$platform" = windows ]; then
    (cd "$folder" && timeout 300 xvfb-run -a wine "$@" </dev/null | tr -d '\r')
  else
    (cd "$folder" && timeout 300 "$@" </dev/null)
  fi
}

xrhost_prints_versions() {  # platform, tools folder, xrhost, plug-in path
  local output
  output=$(run_tool "$1" "$2" "$3" --version --plugin "$4") || { echo "$output"; return 1; }
  grep -qx "xrhost $version" <<<"$output" &&
    grep -qE "^  ProductVersion +$version\$" <<<"$output" &&
    grep -qE "^  FileVersionNumber +$(expected_fields | sed -n 's/^FileVersionNumber=//p')\$" <<<"$output" ||
    { echo "$output"; return 1; }
}

xrhost_session() {  # platform, tools folder, xrhost, plug-in path
  local output out=$2/session-out
  output=$(run_tool "$1" "$2" "$3" --plugin "$4" --frames 8 --no-progress --out session-out) ||
    { tail -n 20 <<<"$output"; return 1; }
  grep -q '^providers registered: 3$' <<<"$output" &&
    [ "$(grep -cE '^  ml_[a-z_]+ +present$' <<<"$output")" -eq 4 ] &&
    grep -q '^  GraphicsApi ' <<<"$output" && grep -q 'result: clean session (exit 0)' <<<"$output" &&
    [ -s "$out/room_mesh.ply" ] && [ -s "$out/session.json" ] && [ -s "$out/report.html" ] ||
    { tail -n 20 <<<"$output"; return 1; }
}

xrhost_records_and_replays() {  # platform, tools folder, xrhost, plug-in path
  local output
  output=$(run_tool "$1" "$2" "$3" --plugin "$4" --frames 4 --no-progress --quiet \
    --out session-out --record session.trace) || { tail -n 20 <<<"$output"; return 1; }
  output=$(run_tool "$1" "$2" "$3" --plugin "$4" --replay session.trace) ||
    { tail -n 20 <<<"$output"; return 1; }
  grep -q 'result: clean replay (exit 0)' <<<"$output" || { tail -n 20 <<<"$output"; return 1; }
}

exports=(ZylkoPluginLoad Veyra_TryGetPose Veyra_MeshingSetBounds Veyra_ImageTracking_SetDatabase)
for platform in linux windows; do
  name=Veyra-$version-$platform-x64 unpacked=$work/unpacked/$platform
  if [ $platform = windows ]; then
    suffix=.zip plugin=Veyra.dll xrhost=xrhost.exe core=simdevice.dll trace=veyratrace.dll library=dll
    addr2line=x86_64-w64-mingw32-addr2line reader=dll_version_record
  else
    suffix=.tar.gz plugin=libVeyra.so xrhost=./xrhost core=libsimdevice.so trace=libveyratrace.so
    library=so
    addr2line=addr2line reader=so_version_record
  fi
  unpack "$work/dist/$name$suffix" "$unpacked"
  unpack "$work/dist/$name-tools$suffix" "$unpacked"
  package=$unpacked/$name tools=$unpacked/$name-tools vendor=Assets/Plugins/Lumin/Editor/x64

  check "$platform: package layout" layout_is "$package" "$plugin" "$name-symbols$suffix" \
    INSTALL.md LICENSE CHANGELOG.md SHA256SUMS
  check "$platform: tools layout" layout_is "$tools" "${xrhost#./}" "$core" "$trace" TOOLS.md \
    LICENSE SHA256SUMS "$vendor"/ml_{perception_client,input,graphics,remote}.$library \
    run-{record,replay}/"$vendor"/ml_{perception_client,input,graphics,remote}.$library
  check "$platform: package checksums" checksums_hold "$package"
  check "$platform: tools checksums" checksums_hold "$tools"
  check "$platform: stripped plug-in exports the checked-in names" \
    "$VEYRA_ROOT/tests/exports_test.sh" "$package/$plugin" "$VEYRA_ROOT/src/core/exports.txt"
  unpack "$package/$name-symbols$suffix" "$package"
  check "$platform: symbols resolve exports to their source lines" \
    symbols_resolve "$package/$plugin" "$addr2line" "${exports[@]}"
  check "$platform: version record read back from the plug-in" record_holds "$reader" "$package/$plugin"
  check "$platform: xrhost --version" xrhost_prints_versions "$platform" "$tools" "$xrhost" \
    "../$name/$plugin"
  check "$platform: xrhost session with the unpacked plug-in" xrhost_session "$platform" "$tools" \
    "$xrhost" "../$name/$plugin"
  check "$platform: xrhost records a session and replays it" xrhost_records_and_replays \
    "$platform" "$tools" "$xrhost" "../$name/$plugin"
done

# A recording made with one platform's build replays against the other's: the
# Linux session replayed by the Windows tools under Wine, and the other way
# round. Both builds record the same session into the same bytes.
replays_on() {  # recording platform, replaying platform
  local from=$work/unpacked/$1/Veyra-$version-$1-x64-tools
  local into=$work/unpacked/$2/Veyra-$version-$2-x64-tools plugin=libVeyra.so xrhost=./xrhost
  [ "$2" = windows ] && plugin=Veyra.dll xrhost=xrhost.exe
  cp "$from/session.trace" "$into/from-$1.trace" || return 1
  local output
  output=$(run_tool "$2" "$into" "$xrhost" --plugin "../Veyra-$version-$2-x64/$plugin" \
    --replay "from-$1.trace") || { tail -n 20 <<<"$output"; return 1; }
  grep -q 'result: clean replay (exit 0)' <<<"$output" || { tail -n 20 <<<"$output"; return 1; }
}
check "linux and windows record a session into the same bytes" cmp \
  "$work/unpacked/linux/Veyra-$version-linux-x64-tools/session.trace" \
  "$work/unpacked/windows/Veyra-$version-windows-x64-tools/session.trace"
check "a linux recording replays on windows" replays_on linux windows
check "a windows recording replays on linux" replays_on windows linux
check "dist checksums" checksums_hold "$work/dist"

echo "release: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
