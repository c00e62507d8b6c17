# cmake -DTARGET=<target> -DREACH=<folders, comma-separated> -DFOLDER=<folder> -P check_reach.cmake
# Fails when the folders a target reaches through its DEPENDS (as the layering check recorded them) hold FOLDER.
cmake_minimum_required(VERSION 3.25)
string(REPLACE "," ";" _reach "${REACH}")
if(FOLDER IN_LIST _reach)
  message(FATAL_ERROR "${TARGET} reaches the folder ${FOLDER} (it reaches: ${REACH})")
endif()
message(STATUS "${TARGET} does not reach ${FOLDER}")
