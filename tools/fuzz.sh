#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs the progress-file reader's target for
# a bounded time (seconds, default 60). Fails when the fuzzer finds a crash.
set -euo pipefail
cd "$(dirname "$0")/.."
secs=${1:-60}
CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DIRONFOLD_FUZZ=ON -DIRONFOLD_SANITIZE=ON -DIRONFOLD_BENCH=OFF -DIRONFOLD_TESTS=ON >/dev/null
cmake --build build/fuzz --target progress_fuzz
mkdir -p build/fuzz/corpus/progress
seeds=(tests/fuzz/corpus/progress)
[ -d ../shared/testdata/json-test-suite/test_parsing ] && seeds+=(../shared/testdata/json-test-suite/test_parsing)
build/fuzz/tests/fuzz/progress_fuzz -max_total_time="$secs" -max_len=262144 -dict=tests/fuzz/progress.dict \
  -artifact_prefix=build/fuzz/ build/fuzz/corpus/progress "${seeds[@]}"
