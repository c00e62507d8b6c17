# kvr_link_on_first_use(TARGET <executable> LIBRARIES <library>...)
# Links each system library into <executable> through trampolines instead of at start: the program loads the
# library when it first calls one of its functions (src/common/first_use.h). Each <library> is an imported
# target (an INTERFACE one, as pkg-config's are, stands for the first shared library it lists: the module's
# own), a shared library target of this build or a shared library file. The build
# writes, from the library it found, one object of trampolines for every function the library exports
# (cmake/kvr_first_use_stubs.cmake); linked as objects, they resolve the program's calls before the library
# comes on the link line, and --as-needed (the compiler's default, asked for explicitly in the checking builds)
# then leaves the library out of the program's NEEDED entries. The soname is recorded in the program's section
# .kvr_opened_libraries, which the licence check reads.
# What the program may use of such a library: functions only. A data symbol (a vtable, typeinfo, a static
# member) brings the library back into NEEDED, which the GUI program's test of its NEEDED entries reports; the
# address of a function is the trampoline's, so no call may hand one to the library to be compared with its
# own (a Qt signal connected by member-function pointer does).
# Linux on x86-64 only; elsewhere the libraries are linked as they name themselves.
set(KVR_FIRST_USE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/kvr_first_use_stubs.cmake")
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  set(KVR_FIRST_USE_SUPPORTED TRUE)
  enable_language(ASM)
else()
  set(KVR_FIRST_USE_SUPPORTED FALSE)
endif()

function(kvr_link_on_first_use)
  cmake_parse_arguments(ARG "" "TARGET" "LIBRARIES" ${ARGN})
  if(NOT KVR_FIRST_USE_SUPPORTED)
    return()
  endif()
  foreach(item IN LISTS ARG_LIBRARIES)
    _kvr_first_use_files(files "${item}")
    foreach(file IN LISTS files)
      _kvr_first_use_stubs(stubs "${file}")
      target_link_libraries(${ARG_TARGET} PRIVATE ${stubs})
    endforeach()
  endforeach()
  target_link_libraries(${ARG_TARGET} PRIVATE kvr_common ${CMAKE_DL_LIBS})
endfunction()

# _kvr_first_use_files(<out-var> <library>): the shared library file an imported target or a file stands for
# (an INTERFACE target, as pkg-config's are, for the first shared library it lists); a shared library target of
# this build stands for its own file.
function(_kvr_first_use_files out item)
  if(NOT TARGET ${item})
    set(${out} "${item}" PARENT_SCOPE)
    return()
  endif()
  get_target_property(type ${item} TYPE)
  get_target_property(imported ${item} IMPORTED)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${item} INTERFACE_LINK_LIBRARIES)
    # The module's own library comes first; what follows is what it links (libasound, libm for PortAudio).
    set(files "")
    foreach(link IN LISTS links)
      if(IS_ABSOLUTE "${link}" AND link MATCHES "\\.so(\\.[0-9]+)*$")
        set(files "${link}")
        break()
      endif()
    endforeach()
  elseif(imported)
    get_target_property(files ${item} LOCATION)
  else()
    set(files ${item})
  endif()
  if(NOT files)
    message(FATAL_ERROR "kvr_link_on_first_use: ${item} names no shared library file")
  endif()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# _kvr_first_use_stubs(<out-var> <library file or target of this build>): the object library of its
# trampolines, made once for every program that links it.
function(_kvr_first_use_stubs out file)
  if(TARGET ${file})
    get_target_property(name ${file} OUTPUT_NAME)
    if(NOT name)
      set(name ${file})
    endif()
    set(library "$<TARGET_FILE:${file}>")
  else()
    get_filename_component(name "${file}" NAME)
    set(library "${file}")
  endif()
  string(REGEX REPLACE "^lib|\\.so(\\.[0-9]+)*$" "" id "${name}")
  string(MAKE_C_IDENTIFIER "${id}" id)
  set(stubs kvr_first_use_${id})
  if(NOT TARGET ${stubs})
    set(source "${PROJECT_BINARY_DIR}/first_use/${id}.S")
    add_custom_command(OUTPUT "${source}"
      COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DOBJDUMP=${CMAKE_OBJDUMP} -DLIBRARY=${library} -DOUTPUT=${source}
              -P "${KVR_FIRST_USE_SCRIPT}"
      DEPENDS "${file}" "${KVR_FIRST_USE_SCRIPT}"
      COMMENT "Writing the first-use trampolines of ${name}"
      VERBATIM)
    add_library(${stubs} OBJECT "${source}")
  endif()
  set(${out} ${stubs} PARENT_SCOPE)
endfunction()
