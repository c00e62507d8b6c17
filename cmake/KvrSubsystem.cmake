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

# kvr_use_build_tree_data(<executable>)
# For programs that run from the build tree only (test suites, benches): their data folders end with the source
# tree (runtime_paths::data_dirs()). Never for a staged program, which must hold no source-tree path.
function(kvr_use_build_tree_data target)
  target_link_libraries(${target} PRIVATE kvr_build_tree_data)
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
  kvr_use_build_tree_data(${ARG_NAME})
  target_compile_definitions(${ARG_NAME} PRIVATE
    KVR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KVR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST PROPERTIES LABELS "${ARG_LABELS}")
endfunction()
