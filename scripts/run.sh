#!/usr/bin/env bash
# Installs what the build needs, builds the Linux program optimised with the engine's data folder,
# the bundled games (demo, tutorial) and every tool the game maker's guide uses (build/run/tools/:
# the converters, yarvheadless, ypkbuild), and starts the program on the demo in the run folder.
# Arguments are passed on to the program (for example -nomusic, or -warp 0 1 0 0 0 to skip the
# title). Where no sound device opens it says so in one line and runs the program without sound.
# The build uses Ninja (scripts/ninja_folder.sh; a folder made by another generator is made anew).
# A second start checks the packages and configures again only when scripts/deps.sh or the build
# folder changed; the build itself then only redoes what changed, so with nothing changed the
# window opens within seconds.
#
# With YARV as the first word it builds and starts the macOS program instead, on the project's
# stand-in platform (build/run/run/YARV.app/Contents/MacOS/YARV, which finds the run folder three
# folders above itself); it plays the game's sound, and falls back to no sound as above.
#
# With --select (after YARV, if given) the program starts without "-game demo": it opens on its
# selection screen, which lists the installed games of the run folder (the demo among them).
#
# YARV_BUILD_DIR=<build folder>: start the program of a build folder as it was built (its run
# folder, its YARVlin), without installing or building anything; the process tests use it.
# YARV_RUN_BUILD=<build folder>: that folder in place of build/run, checked, configured and built
# as build/run is; the run-script test starts again on its own build folder this way.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/ninja_folder.sh

target=YARVlin
if [ "${1:-}" = YARV ]; then
  target=YARV
  shift
fi
game=(-game demo)
if [ "${1:-}" = --select ]; then
  game=()
  shift
fi

if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: no DISPLAY: run it in a desktop session (the program opens a window on an X display)" >&2
  exit 1
fi

if [ -n "${YARV_BUILD_DIR:-}" ]; then
  build=$(cd "$YARV_BUILD_DIR" && pwd)
else
  build=${YARV_RUN_BUILD:-build/run}
  mkdir -p "$build"
  build=$(cd "$build" && pwd)
  # Before the package check: a folder made anew has its packages checked again.
  remake_unless_ninja "$build"
  # The package list is checked again when deps.sh changed since its last clean run.
  stamp=$build/.deps-checked
  deps_sum=$(sha256sum scripts/deps.sh | cut -d' ' -f1)
  if [ "$(cat "$stamp" 2>/dev/null)" != "$deps_sum" ]; then
    bash scripts/deps.sh
    mkdir -p "$build"
    echo "$deps_sum" > "$stamp"
  fi
  # Configured once; a build reruns the configuration by itself when a CMakeLists.txt changed.
  if [ ! -f "$build/CMakeCache.txt" ]; then
    configure "$build" -DCMAKE_BUILD_TYPE=Release -DYARV_TESTS=OFF -DYARV_BENCH=OFF
  fi
  # The program and what the run folder holds beside it (the target run_folder).
  cmake --build "$build" -j"$(nproc)" --target "$target" run_folder
fi

run=$build/run
# A machine where no sound device opens plays without sound (SDL's dummy audio driver, which both
# programs' outputs open) rather than ending with "Couldn't start mixer!" or printing the sound
# library's errors; the check's own errors go nowhere, and a driver chosen by the caller is kept.
check=$build/linux/yarvsoundcheck
if [ -z "${SDL_AUDIODRIVER:-}" ] && [ -x "$check" ] && ! ASAN_OPTIONS=detect_leaks=0 "$check" >/dev/null 2>&1; then
  echo "run.sh: no sound device opens: running without sound" >&2
  export SDL_AUDIODRIVER=dummy
fi
if [ "$target" = YARV ]; then
  program=$run/YARV.app/Contents/MacOS/YARV
  if [ ! -x "$program" ]; then
    echo "run.sh: the program YARV is not built in $build" >&2
    exit 1
  fi
  # It goes to the folder of its application package itself, wherever it is started.
  exec "$program" ${game[@]+"${game[@]}"} "$@"
fi
# The program works in the folder it is started in, beside "data" and the games: the run folder.
program=$build/linux/YARVlin
if [ ! -x "$program" ]; then
  echo "run.sh: the program YARVlin is not built in $build" >&2
  exit 1
fi
cd "$run"
exec "$program" ${game[@]+"${game[@]}"} "$@"
