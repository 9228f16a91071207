#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DYARV_SANITIZE=ON
bash scripts/check_layers.sh build/test
cmake --build build/test -j"$jobs"
export ASAN_OPTIONS=detect_leaks=0
(cd build/test && ctest --output-on-failure -j"$jobs")
bash scripts/whole_tests.sh build/test "$jobs"
