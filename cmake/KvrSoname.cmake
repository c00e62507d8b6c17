# kvr_soname_of(<out-var> <library file>)
# The soname recorded in a shared library (the name a program asks the dynamic loader for, "libcrypto.so.3"),
# for the system libraries the programs open on first use instead of linking (src/common/system_library.h).
function(kvr_soname_of out library)
  execute_process(COMMAND "${CMAKE_OBJDUMP}" -p "${library}" OUTPUT_VARIABLE dump RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT dump MATCHES "SONAME +([^\n ]+)")
    message(FATAL_ERROR "cannot read the soname of ${library} (with ${CMAKE_OBJDUMP})")
  endif()
  set(${out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
endfunction()
