#!/usr/bin/env bash
# The README's pictures of the player: robot 2 on the freight docks walking, in aim mode firing,
# and folded into its car, each played offscreen from the briefing on and drawn at the script's end.
#   tools/player-screenshots.sh [OUT_DIR] [build/debug/bin/ironfold]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshots}
exe=${2:-build/debug/bin/ironfold}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cat > "$tmp/walking.txt" <<'SCRIPT'
0 wait object SkipBtn 60
0.5 click SkipBtn
1 axis Vertical 1
3.5 axis Vertical 0.4
4.5 quit
SCRIPT
cat > "$tmp/aim.txt" <<'SCRIPT'
0 wait object SkipBtn 60
0.5 click SkipBtn
1 axis Vertical 1
2.5 axis Vertical 0
3 key R down
3.1 key R up
4 key F down
5.5 quit
SCRIPT
cat > "$tmp/car.txt" <<'SCRIPT'
0 wait object SkipBtn 60
0.5 click SkipBtn
1 key T down
1.1 key T up
4 key W down
6.5 quit
SCRIPT
for shot in walking aim car; do
  "$exe" --offscreen --scene GamePlay --level 2 --robot 2 --data-dir "$tmp/data-$shot" \
    --script "$tmp/$shot.txt" --seconds 120 --screenshot "$out/robot-$shot.png"
done
