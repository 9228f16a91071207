#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test; the
# benchmarks are compiled (never run) against the same engine libraries, so they cannot rot. Ends with
# the time each step took.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
steps=()
began=$SECONDS
step() { steps+=("$1 $((SECONDS - began)) s"); began=$SECONDS; }

# A build folder made by another generator is made anew (CMake cannot switch one).
configure() {
  local folder=$1; shift
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$folder/CMakeCache.txt"; then
    rm -rf "$folder"
  fi
  cmake -G Ninja -S . -B "$folder" "$@"
}

configure build/test -DCMAKE_BUILD_TYPE=Debug -DYARV_SANITIZE=ON
bash scripts/check_layers.sh build/test
step configure
cmake --build build/test -j"$jobs"
step build
cmake --build build/test -j"$jobs" --target benchmarks
step "benchmarks compiled"
export ASAN_OPTIONS=detect_leaks=0
(cd build/test && ctest --output-on-failure -j"$jobs")
step tests
bash scripts/whole_tests.sh build/test "$jobs"
step "whole runs"
echo "Time taken: $(IFS=,; echo "${steps[*]}" | sed 's/,/, /g')"
