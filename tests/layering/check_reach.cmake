# cmake -DTARGET=<target> -DREACH=<folders, comma-separated> -DFOLDER=<folder> -P check_reach.cmake
# Fails when the folders a target reaches through its DEPENDS (as the layering check recorded them) hold FOLDER
# or a folder under it.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" _reach "${REACH}")
foreach(_folder IN LISTS _reach)
  if(_folder STREQUAL FOLDER OR _folder MATCHES "^${FOLDER}/")
    message(FATAL_ERROR "${TARGET} reaches the folder ${_folder} (it reaches: ${REACH})")
  endif()
endforeach()
message(STATUS "${TARGET} does not reach ${FOLDER}")
