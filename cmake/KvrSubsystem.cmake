# kvr_add_subsystem(NAME <target> SOURCES <files...> [DEPENDS <targets...>] [PUBLIC_LIBS <libs...>] [PRIVATE_LIBS <libs...>])
#
# Declares the library target of one src/ folder. DEPENDS names other project targets; each must already
# exist, so an upward or misspelled dependency stops configuration instead of turning into a stray -lname.
# Headers are included as "<folder>/<header>.h" from the src/ root.
function(kvr_add_subsystem)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  foreach(dep IN LISTS ARG_DEPENDS)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${ARG_NAME} depends on ${dep}, which is not a target (yet): check the order in the root CMakeLists.txt")
    endif()
  endforeach()
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
endfunction()

# kvr_add_test_suite(NAME <exe> SOURCES <files...> LIBS <targets...> [LABELS <labels...>])
# One GoogleTest executable per folder; every test case becomes a CTest test.
function(kvr_add_test_suite)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${ARG_NAME} PRIVATE
    KVR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KVR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
endfunction()

# kvr_add_header_tests(<suite> <folder>)
# Adds to test executable <suite> one translation unit per public header of src/<folder> (not *_internal.h),
# each including its header twice: every public header compiles on its own and survives a second inclusion.
function(kvr_add_header_tests suite folder)
  file(GLOB _headers RELATIVE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
  foreach(_h IN LISTS _headers)
    if(_h MATCHES "_internal\\.h$")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${_h}" _id)
    set(_tu "${CMAKE_CURRENT_BINARY_DIR}/header_tu/${_id}.cpp")
    file(CONFIGURE OUTPUT "${_tu}" CONTENT "#include \"${_h}\"\n#include \"${_h}\"\n" @ONLY)
    target_sources(${suite} PRIVATE "${_tu}")
  endforeach()
endfunction()
