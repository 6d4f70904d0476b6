#!/usr/bin/env bash
# The set-up's desktop integration, in a data folder of the test's own: a valid .desktop
# entry and icons at the usual sizes for Vidmora, Sonmora and the profile editor, each
# entry starting a program that exists; then scripts/run --uninstall removes them, keeps
# the prefix when the answer is not yes, and deletes it on yes.
# Usage: check_desktop_integration.sh SOURCE_DIR BUILD_DIR
set -euo pipefail

source_dir=$1
build_dir=$2
data=$(mktemp -d /tmp/mora-desktop-test.XXXXXX)
trap 'rm -rf "$data"' EXIT
export XDG_DATA_HOME=$data
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$source_dir/scripts/install-prefix" "$build_dir" >/dev/null

for id in vidmora sonmora mora-profile-editor; do
  entry=$data/applications/$id.desktop
  if [ ! -f "$entry" ]; then
    fail "no menu entry $entry"
    continue
  fi
  if ! report=$(desktop-file-validate "$entry" 2>&1) || [ -n "$report" ]; then
    fail "desktop-file-validate $id.desktop: $report"
  fi
  # The program the entry starts, unquoted as a menu unquotes it.
  program=$(python3 - "$entry" <<'PY'
import shlex, sys
for line in open(sys.argv[1], encoding="utf-8"):
    if line.startswith("Exec="):
        value = line[5:].rstrip("\n").replace("\\\\", "\0").replace("\0", "\\")
        print(shlex.split(value)[0])
PY
)
  [ -x "$program" ] || fail "$id.desktop starts $program, which is not an installed program"
  grep -qx "Icon=$id" "$entry" || fail "$id.desktop does not name the icon $id"
  [ -f "$data/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon for $id"
done

# Width and height stand at bytes 16 to 23 of a PNG file.
icon_report=$(python3 - "$data/icons/hicolor" <<'PY'
import os, struct, sys
for name in ("vidmora", "sonmora", "mora-profile-editor"):
    for size in (16, 22, 24, 32, 48, 64, 128, 256):
        path = os.path.join(sys.argv[1], f"{size}x{size}", "apps", name + ".png")
        if not os.path.isfile(path):
            print(f"no {size}x{size} icon for {name}")
            continue
        head = open(path, "rb").read(24)
        if head[:8] != b"\x89PNG\r\n\x1a\n" or struct.unpack(">II", head[16:24]) != (size, size):
            print(f"{path} is not a {size}x{size} PNG")
PY
)
[ -z "$icon_report" ] || fail "$icon_report"

# A prefix with a settings file in it, as a user's would hold.
settings="$data/mora/drive_c/Program Files/Vidmora/profile.txt"
printf '[profile]\r\nRizuru ROR High CBR\r\n' >"$settings"

echo n | "$source_dir/scripts/run" --uninstall >/dev/null
for id in vidmora sonmora mora-profile-editor; do
  [ ! -e "$data/applications/$id.desktop" ] || fail "--uninstall left $id.desktop"
  leftovers=$(find "$data/icons" -name "$id.*" | head -1)
  [ -z "$leftovers" ] || fail "--uninstall left the icon $leftovers"
done
[ -f "$settings" ] || fail "--uninstall answered no deleted the prefix"

"$source_dir/scripts/run" --uninstall </dev/null >/dev/null
[ -f "$settings" ] || fail "--uninstall without an answer deleted the prefix"

echo y | "$source_dir/scripts/run" --uninstall >/dev/null
[ ! -e "$data/mora" ] || fail "--uninstall answered yes kept the prefix"

if [ "$failures" -ne 0 ]; then
  echo "$failures checks failed"
  exit 1
fi
echo "desktop integration: entries valid, icons at 8 sizes, uninstall removes them and asks for the prefix"
