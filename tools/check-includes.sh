#!/usr/bin/env bash
# Fails when an include points up the layers: game -> plugins -> engine -> libraries, and inside
# the game session -> actors -> ads -> menus -> scenes -> autopilot (a folder includes only itself
# and the folders before it; game/Game.* may include every game folder). engine/core stays free of the
# other engine folders but math and platform.
set -euo pipefail
cd "$(dirname "$0")/.."

game_rank() {
  case "$1" in
    session) echo 0 ;; actors) echo 1 ;; ads) echo 2 ;; menus) echo 3 ;; scenes) echo 4 ;; autopilot) echo 5 ;; *) echo 9 ;;
  esac
}

bad=0
report() {
  echo "upward include: $1 includes $2" >&2
  bad=1
}

while IFS= read -r -d '' file; do
  top=${file%%/*}
  while IFS= read -r inc; do
    target=${inc#\"}
    target=${target%\"}
    ttop=${target%%/*}
    case "$top" in
      engine)
        [[ $ttop == plugins || $ttop == game ]] && report "$file" "$target"
        if [[ $file == engine/core/* && $ttop == engine ]]; then
          sub=${target#engine/}
          sub=${sub%%/*}
          [[ $sub == core || $sub == math || $sub == platform ]] || report "$file" "$target"
        fi
        ;;
      plugins)
        [[ $ttop == game ]] && report "$file" "$target"
        ;;
      game)
        if [[ $ttop == game && $file == game/*/* ]]; then
          from=${file#game/}
          from=${from%%/*}
          to=${target#game/}
          [[ $to == */* ]] || { report "$file" "$target"; continue; }
          to=${to%%/*}
          (($(game_rank "$to") <= $(game_rank "$from"))) || report "$file" "$target"
        fi
        ;;
    esac
  done < <(grep -ho '^#include "[^"]*"' "$file" | sed 's/^#include //')
done < <(git ls-files -z -- 'engine/*.h' 'engine/*.cpp' 'plugins/*.h' 'plugins/*.cpp' 'game/*.h' 'game/*.cpp')

if ((bad)); then
  echo "include direction check failed" >&2
  exit 1
fi
echo "include direction: every include points down"
