#!/usr/bin/env bash
# xrhost.exe under Wine in a virtual X server, as a Windows user would run
# it from another folder: it must run the default scenario cleanly, render
# with real GL and write its eye layers as PNG files of the target's size,
# session.json and report.html into xrhost-out/ of the current folder.
set -euo pipefail
xrhost=$1 work=$2
rm -rf "$work" && mkdir -p "$work" && cd "$work"
# A Wine prefix of its own: a prefix's wine server keeps the display of the
# first program it ran, and the other suites run theirs without one.
export WINEPREFIX="$(dirname "$work")/wineprefix-display" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ -d "$WINEPREFIX" ] || timeout 300 xvfb-run -a wineboot --init >/dev/null 2>&1 || true
status=0
xvfb-run -a wine "$xrhost" --quiet --no-progress >run.log 2>&1 || status=$?
if [ "$status" != 0 ]; then
  cat run.log
  echo "xrhost.exe exited with $status"
  exit 1
fi
python3 - <<'PY'
import json, struct, sys, zlib
session = json.load(open("xrhost-out/session.json"))
assert session["summary"]["clean"], session["summary"]
assert session["run"]["platform"] == "windows"
context = session["sections"]["display"]["graphicsContext"]
assert context.startswith("a GL context"), context
for frame in (300, 600):
    for eye in (0, 1):
        data = open(f"xrhost-out/frame{frame}-eye{eye}.png", "rb").read()
        assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
        width, height = struct.unpack(">II", data[16:24])
        assert (width, height) == (256, 160), (width, height)
        # The image data inflates to one filter byte and 4 bytes a pixel per row.
        at, idat = 8, b""
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            if kind == b"IDAT":
                idat += data[at + 8:at + 8 + length]
            at += 12 + length
        assert len(zlib.decompress(idat)) == height * (1 + 4 * width)
report = open("xrhost-out/report.html", encoding="utf-8").read()
assert 'id="session-data"' in report
print("xrhost.exe: clean session, 4 eye layers of 256 x 160, session.json and report.html")
PY
