#!/usr/bin/env bash
# The phones' architecture: cross-builds the headless game and its tests for arm64 and runs them
# under qemu's user-mode emulator, then says how long each half took.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-arm64-deps.sh
start=$(date +%s)
cmake --preset arm64 -DIRONFOLD_WERROR=ON
cmake --build --preset arm64
built=$(date +%s)
status=0
ctest --preset arm64 || status=$?
done=$(date +%s)
echo "arm64: cross build $((built - start)) s, tests under qemu $((done - built)) s"
exit "$status"
