#!/usr/bin/env bash
# check_install.sh PREFIX SOURCE_DIR ICON_SIZE...
# Checks an installed game under PREFIX (a `cmake --install` prefix, or usr/ of
# an unpacked .deb): exactly the expected files, the data a copy of the source
# tree's, valid menu entry and metadata, icons of the right sizes, and the
# installed game running headless from its own data.
set -euo pipefail
prefix=$(cd "$1" && pwd)
src=$2
shift 2
sizes=("$@")
id=com.brawl.game
fail() { echo "check_install: $*" >&2; exit 1; }

expected=$(mktemp)
actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
{
  echo bin/brawl
  echo share/applications/$id.desktop
  echo share/metainfo/$id.metainfo.xml
  for s in "${sizes[@]}"; do echo "share/icons/hicolor/${s}x${s}/apps/$id.png"; done
  (cd "$src/data" && find . -type f | sed 's|^\./|share/brawl/data/|')
} | sort >"$expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$actual"
if ! diff -u "$expected" "$actual"; then fail "the installed files differ from the list above"; fi

[ -x "$prefix/bin/brawl" ] || fail "bin/brawl is not executable"
diff -r "$src/data" "$prefix/share/brawl/data" >/dev/null || fail "installed data differ from data/"

# Icons: a PNG of the size in its folder name (width and height at bytes 16-23).
for s in "${sizes[@]}"; do
  f="$prefix/share/icons/hicolor/${s}x${s}/apps/$id.png"
  read -r w h < <(od -An -tu1 -j16 -N8 "$f" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$s" ] && [ "$h" = "$s" ] || fail "$f is ${w}x${h}, not ${s}x${s}"
done

if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$prefix/share/applications/$id.desktop"
fi
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "menu entry names no icon $id"
grep -qx "Exec=brawl" "$prefix/share/applications/$id.desktop" || fail "menu entry runs no brawl"
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net --pedantic --explain "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "AppStream metadata do not validate"
fi

# The installed game runs headless from its own data, never the source tree's.
run() { env -u BRAWL_DATA "$prefix/bin/brawl" "$@"; }
dump=$(run sim --scene 1 --seconds 1 --dump -) || fail "installed brawl sim failed"
grep -q '"kind": "sceneLoaded"' <<<"$dump" || fail "installed brawl sim loaded no scene"
missing=$(run sim --scene 11 --seconds 0 --dump /dev/null 2>&1 || true)
grep -qF "$prefix/share/brawl/data/scenes/11.json" <<<"$missing" ||
  fail "installed brawl does not read its own data: $missing"
echo "check_install: $prefix is complete and runs"
