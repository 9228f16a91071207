# yarv_unity_batches(TARGET SOURCE...): compiles the target's sources in unity batches. Most of a
# source's compile time is what it shares with its neighbours (the headers, the inline code they
# instantiate), so a batch of sources compiled as one unit costs little more than its largest
# member. scripts/unity_batches.py puts two sources in one batch only where their file-local names,
# macros and using-directives stay apart, so a batch compiles to what its sources compile to alone;
# since that reads the sources, editing one configures again.
# The system's Python first: a version manager's shim earlier in PATH costs a third of a second
# per call, and the batches are worked out once per library and test program.
find_program(YARV_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(YARV_PYTHON python3 REQUIRED)

function(yarv_unity_batches target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN}
    ${PROJECT_SOURCE_DIR}/scripts/unity_batches.py)
  execute_process(COMMAND ${YARV_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity_batches.py 8 ${ARGN}
    OUTPUT_VARIABLE batches COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" batches "${batches}")
  foreach(line ${batches})
    string(REGEX MATCH "^([0-9]+) (.*)$" _ "${line}")
    set_source_files_properties(${CMAKE_MATCH_2} TARGET_DIRECTORY ${target} PROPERTIES
      UNITY_GROUP ${target}_${CMAKE_MATCH_1})
  endforeach()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
endfunction()
