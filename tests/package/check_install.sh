#!/usr/bin/env bash
# check_install.sh PREFIX SOURCE_DIR ICON_SIZE...
# Checks an installed game under PREFIX (a `cmake --install` prefix, or usr/ of
# an unpacked .deb): exactly the expected files, the data a copy of the source
# tree's, a sound file for each clip of its catalogue, valid menu entry and
# metadata, icons of the right sizes, and the installed game running headless
# from its own data and in a window from its own sounds.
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
  python3 -c 'import json, sys; print("\n".join(json.load(open(sys.argv[1]))["clips"]))' \
    "$src/data/clips.json" | sed 's|^\(.*\)$|share/brawl/sounds/\1.ogg|'
} | sort >"$expected"
(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) >"$actual"
if ! diff -u "$expected" "$actual"; then fail "the installed files differ from the list above"; fi

[ -x "$prefix/bin/brawl" ] || fail "bin/brawl is not executable"
diff -r "$src/data" "$prefix/share/brawl/data" >/dev/null || fail "installed data differ from data/"

# Sounds: Ogg Vorbis files (the page tag, then the first header's).
for f in "$prefix"/share/brawl/sounds/*.ogg; do
  [ "$(head -c 4 "$f")" = OggS ] && [ "$(tail -c +30 "$f" | head -c 6)" = vorbis ] ||
    fail "$f is not an Ogg Vorbis file"
done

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
# In a window (SDL's dummy drivers: no display or sound card needed) it finds
# its own sound files and plays them all without a word; with one of them
# moved aside, it names that one, in its own share/brawl/sounds.
prefs=$(mktemp -d)
trap 'rm -f "$expected" "$actual"; rm -rf "$prefs"' EXIT
window() {
  env -u BRAWL_DATA -u BRAWL_SOUNDS SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$prefix/bin/brawl" --scene 1 --screenshot "$prefs/shot.png" --after 1 --data-dir "$prefs" \
    2>&1 >/dev/null
}
said=$(window) || fail "the installed game did not run in a window: $said"
[ -z "$said" ] || fail "the installed game did not play its own sounds: $said"
sounds=$prefix/share/brawl/sounds
mv "$sounds/punch.ogg" "$prefs/punch.ogg"
said=$(window) || fail "the installed game did not run without a sound file: $said"
mv "$prefs/punch.ogg" "$sounds/punch.ogg"
[ "$said" = "brawl: sound file $sounds/punch.ogg: missing; playing on without it" ] ||
  fail "the installed game does not read its own sounds: $said"
echo "check_install: $prefix is complete and runs"
