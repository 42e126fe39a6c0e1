#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for a bounded time (seconds per
# target, default 30): the progress file, level files, sounds, models, fonts and images, each
# seeded with the game's own files. Fails when a fuzzer finds a crash; ends with one line per
# target giving its executions.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-30}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIRONFOLD_FUZZ=ON -DIRONFOLD_SANITIZE=ON -DIRONFOLD_BENCH=OFF -DIRONFOLD_TESTS=ON >/dev/null
targets=(progress_fuzz level_fuzz wav_fuzz gltf_fuzz font_fuzz png_fuzz)
cmake --build build/fuzz --target "${targets[@]}"

# Seeds: a folder per target under build/fuzz/corpus, filled with the game's files of that kind.
seed() {
  local dir=build/fuzz/corpus/$1; shift
  mkdir -p "$dir"
  for f in "$@"; do [ -f "$f" ] && cp -n "$f" "$dir/" || true; done
}
seed progress tests/fuzz/corpus/progress/*
seed level assets/levels.json assets/levels/*.json
seed wav assets/sounds/*.wav
seed gltf assets/models/*.glb
seed font assets/fonts/*.ttf
seed png $(find assets/Resources -name '*.png' | head -20)

summary=()
run() {
  local target=$1 corpus=$2; shift 2
  local log=build/fuzz/$target.log
  if ! build/fuzz/tests/fuzz/$target -max_total_time="$secs" -artifact_prefix=build/fuzz/$target- \
      "$@" "build/fuzz/corpus/$corpus" >"$log" 2>&1; then
    tail -40 "$log"
    echo "fuzz: $target found a crash (see $log)"
    exit 1
  fi
  local runs
  runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 | grep -o '[0-9]*' || echo "?")
  summary+=("figure fuzz_${target%_fuzz}_executions $runs")
}
json_seeds=()
[ -d ../shared/testdata/json-test-suite/test_parsing ] && json_seeds+=(../shared/testdata/json-test-suite/test_parsing)
run progress_fuzz progress -max_len=262144 -dict=tests/fuzz/progress.dict "${json_seeds[@]}"
run level_fuzz level -max_len=262144 "${json_seeds[@]}"
run wav_fuzz wav -max_len=65536
run gltf_fuzz gltf -max_len=1048576 -rss_limit_mb=4096
run font_fuzz font -max_len=1048576 -rss_limit_mb=4096
run png_fuzz png -max_len=262144 -rss_limit_mb=4096
printf '%s\n' "${summary[@]}"
