#!/usr/bin/env bash
# check-install.sh install|deb BUILD_DIR [EMULATOR...]
# install: `cmake --install` into a temporary prefix, then the installed game plays headless from
# a folder outside the source and build trees. deb: the package CPack makes is unpacked into a
# temporary root (as dpkg would lay it out) and its game is run the same way.
set -euo pipefail
mode=$1 build=$2
shift 2
emulator=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

if [ "$mode" = install ]; then
  cmake --install "$build" --prefix "$work/root/usr" > "$work/install.log" || { cat "$work/install.log"; fail "install"; }
else
  (cd "$work" && cpack -G DEB -B "$work/pkg" --config "$build/CPackConfig.cmake" > "$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log"; fail "cpack"; }
  deb=$(ls "$work"/pkg/*.deb)
  echo "package: $(basename "$deb")"
  dpkg-deb -f "$deb" Package Version Architecture Depends
  dpkg-deb -f "$deb" Depends | grep -q libc6 || fail "the package names no library dependencies"
  dpkg-deb -x "$deb" "$work/root"
fi

root="$work/root/usr"
for f in bin/ironfold share/ironfold/assets/levels/index.json share/ironfold/assets/fonts/DejaVuSans.ttf \
         share/ironfold/licences/LICENSE-DejaVu.txt share/applications/ironfold.desktop \
         share/icons/hicolor/256x256/apps/ironfold.png; do
  [ -f "$root/$f" ] || fail "$f is not in the installed tree"
done
[ -L "$root/share/ironfold/assets" ] && fail "the assets are a link, not a copy"
grep -q '^Exec=ironfold$' "$root/share/applications/ironfold.desktop" || fail "desktop entry"

mkdir "$work/elsewhere"
cd "$work/elsewhere"
status=0
env -u IRONFOLD_ASSETS HOME="$work/home" XDG_DATA_HOME= "${emulator[@]}" "$root/bin/ironfold" \
  --headless --seconds 4 --state-out state.json > out.txt 2>&1 || status=$?
[ "$status" -eq 0 ] || { cat out.txt; fail "the installed game exited with $status"; }
grep -q '"scene": "MainMenu"' state.json || { cat out.txt state.json; fail "the installed game did not reach the main menu"; }
grep -q '^error:' out.txt && { cat out.txt; fail "the installed game logged errors"; }
[ -f "$work/home/.local/share/ironfold/SavedGame.json" ] || fail "no progress file in the player's data folder"
echo "$mode: the installed game played from $work/elsewhere"
