#!/usr/bin/env bash
# Sets up, builds (with AddressSanitizer and UndefinedBehaviorSanitizer) and runs every test once
# (scripts/run_tests.py: every test program whole, in parallel, its tests in shuffled order); the
# benchmarks are compiled (never run) against the same engine libraries, so they cannot rot. Prints
# the time each step took, then, last, the tests' summary line "N passed, N failed".
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
steps=()
began=$SECONDS
step() { steps+=("$1 $((SECONDS - began)) s"); began=$SECONDS; }
python=/usr/bin/python3
[ -x "$python" ] || python=python3

source scripts/ninja_folder.sh

configure build/test -DCMAKE_BUILD_TYPE=Debug -DYARV_SANITIZE=ON
bash scripts/check_layers.sh build/test
step configure
cmake --build build/test -j"$jobs"
step build
cmake --build build/test -j"$jobs" --target benchmarks
step "benchmarks compiled"
status=0
"$python" scripts/run_tests.py build/test "$jobs" || status=$?
step tests
echo "Time taken: $(IFS=,; echo "${steps[*]}" | sed 's/,/, /g')"
cat build/test/tests/logs/summary.txt 2>/dev/null || echo "0 passed, 1 failed"
exit "$status"
