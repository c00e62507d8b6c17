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

# kvr_open_on_first_use(<target> <source> <define> <library file>)
# Adds <source> (the table of a library's functions, bound through src/common/system_library.h) to <target>,
# compiled with <define>="<the library's soname>", and links the dynamic loader instead of the library.
function(kvr_open_on_first_use target source define library)
  kvr_soname_of(soname "${library}")
  target_sources(${target} PRIVATE ${source})
  target_link_libraries(${target} PRIVATE ${CMAKE_DL_LIBS})
  set_source_files_properties(${source} PROPERTIES
      COMPILE_DEFINITIONS "${define}=\"${soname}\"")
endfunction()
