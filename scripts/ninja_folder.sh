# Sourced by scripts/test.sh and scripts/run.sh, which both build with Ninja: a build with nothing
# to do then costs well under a second, where CMake's default Makefiles take a minute and more.

# A build folder made by another generator is made anew (CMake cannot switch one).
remake_unless_ninja() {
  local folder=$1
  if [ -f "$folder/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$folder/CMakeCache.txt"; then
    rm -rf "$folder"
  fi
}

# configure FOLDER [cmake options...]: the source folder (the current one) configured with Ninja
# into FOLDER.
configure() {
  local folder=$1; shift
  remake_unless_ninja "$folder"
  cmake -G Ninja -S . -B "$folder" "$@"
}
