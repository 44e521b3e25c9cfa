#!/usr/bin/env bash
# The installed desktop integration as the desktop's own tools see it: the menu entry, the AppStream
# metainfo, the icon in every size the hicolor theme lists it in, and the manual pages.
# Exit 77 skips (a validator is missing).
# usage: desktop_files.sh PREFIX SOURCE_DIR
set -uo pipefail
prefix=$1
source_dir=$2
source "$source_dir/orvelle/app/tests/e2e-lib.sh"
source "$(dirname "$0")/install-lib.sh"
skip_unless_tools desktop-file-validate appstreamcli python3 man
id=org.orvelle.Orvelle
share=$prefix/share

entry=$share/applications/$id.desktop
check "the menu entry is installed" test -f "$entry"
check "the menu entry passes desktop-file-validate" desktop-file-validate "$entry"
check "it starts orvelle and names the icon" \
  bash -c "grep -qx 'Exec=orvelle' '$entry' && grep -qx 'Icon=$id' '$entry' && grep -q '^Categories=.*Calendar;' '$entry'"
check "the metainfo passes appstreamcli validate" appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
check "the metainfo launches the menu entry" grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$share/metainfo/$id.metainfo.xml"

# Each bitmap's own size is the size of the folder it lies in; the scalable one is an SVG.
icon_sizes() {
  python3 - "$share/icons/hicolor" "$id" <<'PY'
import os, struct, sys, xml.etree.ElementTree as ET
root, name = sys.argv[1:]
sizes = [16, 22, 24, 32, 48, 64, 128, 256]
bad = []
for n in sizes:
    path = os.path.join(root, "%dx%d" % (n, n), "apps", name + ".png")
    try:
        head = open(path, "rb").read(24)
    except OSError:
        bad.append("%s is missing" % path); continue
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        bad.append("%s is not a PNG" % path); continue
    w, h = struct.unpack(">II", head[16:24])
    if (w, h) != (n, n):
        bad.append("%s is %dx%d" % (path, w, h))
svg = os.path.join(root, "scalable", "apps", name + ".svg")
try:
    top = ET.parse(svg).getroot()
    if top.tag != "{http://www.w3.org/2000/svg}svg" or top.get("viewBox") != "0 0 128 128":
        bad.append("%s is not a square SVG" % svg)
except (OSError, ET.ParseError) as e:
    bad.append("%s: %s" % (svg, e))
print("\n".join(bad))
sys.exit(1 if bad else 0)
PY
}
check "the icon is in every hicolor size and as SVG" icon_sizes

man_page_clean() {  # the page is there, and groff reads it without a warning
  local page=$share/man/man1/$1.1.gz warnings
  [ -f "$page" ] || return 1
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || { echo "$warnings"; return 1; }
}
for page in orvelle quillet pellmor; do
  check "the manual page of $page reads cleanly" man_page_clean "$page"
done

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
