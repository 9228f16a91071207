# yarv_unity_batches(TARGET SOURCE...): compiles the target's sources in unity batches. Most of a
# source's compile time is what it shares with its neighbours (the headers, the inline code they
# instantiate), so a batch of sources compiled as one unit costs little more than its largest
# member. scripts/unity_batches.py puts two sources in one batch only where their file-local names,
# macros and using-directives stay apart, so a batch compiles to what its sources compile to alone;
# since that reads the sources, editing one configures again.
# The targets are only noted here; yarv_apply_unity_batches(), called once at the end of the top
# folder's list, splits the sources of every target in one run of the script (one Python start
# per target cost several seconds of each configuration).
# The system's Python first: a version manager's shim earlier in PATH costs a third of a second
# per call.
find_program(YARV_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
find_program(YARV_PYTHON python3 REQUIRED)

function(yarv_unity_batches target)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN}
    ${PROJECT_SOURCE_DIR}/scripts/unity_batches.py)
  set(listing "")
  foreach(source ${ARGN})
    string(APPEND listing "${target} ${source}\n")
  endforeach()
  set_property(GLOBAL APPEND_STRING PROPERTY YARV_UNITY_LISTING "${listing}")
endfunction()

function(yarv_apply_unity_batches)
  get_property(listing GLOBAL PROPERTY YARV_UNITY_LISTING)
  set(file ${CMAKE_BINARY_DIR}/unity_sources.txt)
  file(WRITE ${file} "${listing}")
  execute_process(COMMAND ${YARV_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/unity_batches.py 8 ${file}
    OUTPUT_VARIABLE batches COMMAND_ERROR_IS_FATAL ANY)
  string(REPLACE "\n" ";" batches "${batches}")
  set(targets "")
  foreach(line ${batches})
    string(REGEX MATCH "^([^ ]+) ([0-9]+) (.*)$" _ "${line}")
    set_source_files_properties(${CMAKE_MATCH_3} TARGET_DIRECTORY ${CMAKE_MATCH_1} PROPERTIES
      UNITY_GROUP ${CMAKE_MATCH_1}_${CMAKE_MATCH_2})
    list(APPEND targets ${CMAKE_MATCH_1})
  endforeach()
  if(targets)
    list(REMOVE_DUPLICATES targets)
    set_target_properties(${targets} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  endif()
endfunction()
