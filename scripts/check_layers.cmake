cmake_minimum_required(VERSION 3.25)
# The layer check: the libraries link one another without a cycle, and every source and header of
# a library includes headers only of the libraries it links (directly or through another). The table comes from engine/CMakeLists.txt, which writes it
# into the build folder as layers.cmake. Run: cmake -DLAYERS=<build>/layers.cmake -P check_layers.cmake
if(NOT LAYERS OR NOT EXISTS "${LAYERS}")
  message(FATAL_ERROR "check_layers: no layer table (configure first): ${LAYERS}")
endif()
include(${LAYERS})
get_filename_component(engine "${CMAKE_CURRENT_LIST_DIR}/../engine" ABSOLUTE)

foreach(name ${YARV_LAYERS})
  set(LIBRARY_OF_${YARV_FOLDER_${name}} ${name})
endforeach()

set(faults 0)

# No cycle: a library that another may use may not use that one in turn.
foreach(name ${YARV_LAYERS})
  foreach(other ${YARV_ALLOWED_${name}})
    if(NOT other STREQUAL name AND name IN_LIST YARV_ALLOWED_${other})
      message(SEND_ERROR "libraries ${name} and ${other} link each other")
      math(EXPR faults "${faults} + 1")
    endif()
  endforeach()
endforeach()
foreach(name ${YARV_LAYERS})
  file(GLOB files "${engine}/${YARV_FOLDER_${name}}/*.cpp" "${engine}/${YARV_FOLDER_${name}}/*.h")
  foreach(path ${files})
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${line}")
      get_filename_component(folder "${header}" DIRECTORY)
      file(RELATIVE_PATH shown "${engine}/.." "${path}")
      if(NOT DEFINED LIBRARY_OF_${folder})
        message(SEND_ERROR "${shown}: includes \"${header}\", which belongs to no library")
        math(EXPR faults "${faults} + 1")
      elseif(NOT "${LIBRARY_OF_${folder}}" IN_LIST YARV_ALLOWED_${name})
        message(SEND_ERROR "${shown}: includes \"${header}\" of library ${LIBRARY_OF_${folder}}, "
                           "which library ${name} does not link")
        math(EXPR faults "${faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "check_layers: ${faults} fault(s) in the layers")
endif()
message(STATUS "check_layers: no cycle, and every include stays within the linked libraries")
