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
printf '0 wait object SkipBtn 30\n0 click SkipBtn\n1 click TutorialOkBtn1\n' > "$work/skip.txt"
n=0
for file in assets/levels/[0-9][0-9]-*.json; do
    n=$((n + 1))
    name=$(basename "$file" .json)
    "$game" --offscreen --data-dir "$work/data" --scene GamePlay --level "$n" --script "$work/skip.txt" \
        ${ASSETS:+--assets-dir "$ASSETS"} --seconds 14 --screenshot "$out/$name.png" > "$work/log.txt" 2>&1 || { cat "$work/log.txt"; exit 1; }
    echo "$out/$name.png"
done
