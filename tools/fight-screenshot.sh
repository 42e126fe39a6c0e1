#!/usr/bin/env bash
# The README's picture of a fight: the showdown fixture level (tests/e2e_gameplay/fights) played
# offscreen, a robot destroyed 3 s after the briefing, the frame at 10 s.
#   tools/fight-screenshot.sh [OUT.png] [build/debug/bin/ironfold]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots/fight.png}
exe=${2:-build/debug/bin/ironfold}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/assets"
for f in assets/*; do
  [ "$(basename "$f")" = levels ] || ln -s "$PWD/$f" "$tmp/assets/"
done
ln -s "$PWD/tests/e2e_gameplay/fights/levels" "$tmp/assets/levels"
cat > "$tmp/script.txt" <<'SCRIPT'
0 wait object OkayBtn
0.5 click OkayBtn
3 invoke CollisionController.ApplyDamage 100
SCRIPT
"$exe" --offscreen --assets-dir "$tmp/assets" --data-dir "$tmp/data" --scene GamePlay --level 3 --robot 1 \
  --script "$tmp/script.txt" --seconds 10 --screenshot "$out"
