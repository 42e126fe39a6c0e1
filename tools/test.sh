#!/usr/bin/env bash
# Sets up a fresh machine, builds with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
tools/check-platform.sh
tools/check-includes.sh
python3 tools/make-levels.py --check
cmake --preset debug -DIRONFOLD_WERROR=ON
cmake --build --preset debug
ctest --preset debug
