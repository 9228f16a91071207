#!/usr/bin/env bash
# Fails when the engine libraries link in a cycle, or when an engine source includes a header of a
# library its own library does not link.
# Usage: scripts/check_layers.sh [build folder] (default build/test; it must be configured).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/test}
cmake -DLAYERS="$build/layers.cmake" -P scripts/check_layers.cmake
