#!/usr/bin/env bash
# Runs every test program once whole, all its tests in one process (death tests still fork), so
# that a test leaning on state an earlier test left behind fails here. CTest runs each test alone.
# Usage: whole_tests.sh BUILD_DIR [JOBS]
set -euo pipefail
build=${1:?build folder}
jobs=${2:-$(nproc)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
find "$build/tests" -maxdepth 1 -type f -name '*_test*' -perm -u+x -print0 |
    xargs -0 -r -P "$jobs" -I{} sh -c '"$1" >"$2/$(basename "$1").log" 2>&1 || touch "$2/$(basename "$1").failed"' _ {} "$logs"
failed=0
for mark in "$logs"/*.failed; do
    [ -e "$mark" ] || continue
    name=$(basename "$mark" .failed)
    echo "---- $name failed when run whole:"
    tail -n 40 "$logs/$name.log"
    failed=1
done
if [ "$failed" = 0 ]; then
    echo "Every test program passes run whole."
fi
exit "$failed"
