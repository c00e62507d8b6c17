# cmake -DLAYERS=<file> -DSRC_ROOT=<src folder> -P KvrLayeringTree.cmake
# The layering check of KvrSubsystem.cmake over the whole tree as it is now: every subsystem recorded in LAYERS
# at the last configuration (a line "<target>|<folder>|<reach, comma-separated>" each) is scanned again, so an
# include added since then, which no configuration has seen, is refused as configuring would refuse it. A
# subsystem's DEPENDS only change with its CMakeLists.txt, whose edit configures again and rewrites LAYERS.
cmake_minimum_required(VERSION 3.25)
include("${CMAKE_CURRENT_LIST_DIR}/KvrSubsystem.cmake")
file(STRINGS "${LAYERS}" layers)
set(faults 0)
foreach(layer IN LISTS layers)
  string(REPLACE "|" ";" fields "${layer}")
  list(GET fields 0 name)
  list(GET fields 1 folder)
  list(LENGTH fields count)
  set(reach "")
  if(count GREATER 2)
    list(GET fields 2 reach)
    string(REPLACE "," ";" reach "${reach}")
  endif()
  _kvr_scan_layering(${name} "${folder}" "${SRC_ROOT}" "${reach}" fault)
  if(fault)
    message(SEND_ERROR "${fault}")
    math(EXPR faults "${faults} + 1")
  endif()
endforeach()
list(LENGTH layers scanned)
if(faults EQUAL 0)
  message(STATUS "Layering: ${scanned} subsystems scanned, every include reached")
endif()
