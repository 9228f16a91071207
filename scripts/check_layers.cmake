cmake_minimum_required(VERSION 3.25)
# The include check: every source and header of a library may include headers only of the libraries
# it links (directly or through another). The table comes from engine/CMakeLists.txt, which writes it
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
  message(FATAL_ERROR "check_layers: ${faults} include(s) across the layers")
endif()
message(STATUS "check_layers: every include stays within the linked libraries")
