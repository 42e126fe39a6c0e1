#!/bin/sh
# One frame of every level as a player first sees it (the briefing skipped, the robot at its
# spawn), drawn by the windowed renderer without a display: docs/gallery/NN-name.png.
#   tools/make-gallery.sh [build/debug/bin/ironfold]
set -e
cd "$(dirname "$0")/.."
game=${1:-build/debug/bin/ironfold}
out=docs/gallery
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The frame is the one the script quits on, whatever the machine's speed; the robots take turns.
printf '0 wait object SkipBtn 60\n0 click SkipBtn\n1 click TutorialOkBtn1\n3 quit\n' > "$work/skip.txt"
n=0
for file in assets/levels/[0-9][0-9]-*.json; do
    n=$((n + 1))
    name=$(basename "$file" .json)
    "$game" --offscreen --data-dir "$work/data" --scene GamePlay --level "$n" --robot $(( (n - 1) % 3 + 1 )) --script "$work/skip.txt" \
        ${ASSETS:+--assets-dir "$ASSETS"} --seconds 120 --screenshot "$out/$name.png" > "$work/log.txt" 2>&1 || { cat "$work/log.txt"; exit 1; }
    echo "$out/$name.png"
done
