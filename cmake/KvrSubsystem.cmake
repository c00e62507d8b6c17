# kvr_add_subsystem(NAME <target> SOURCES <files...> [QT_WIDGETS] [DEPENDS <targets...>] [PUBLIC_LIBS <libs...>]
#                   [PRIVATE_LIBS <libs...>])
#
# Declares the library target of one src/ folder. DEPENDS names other project targets; each must already
# exist, so an upward or misspelled dependency stops configuration instead of turning into a stray -lname.
# Headers are included as "<folder>/<header>.h" from the src/ root.
# QT_WIDGETS marks a GUI folder: only these link Qt Widgets and Gui (public, so their users see QObject types)
# and run moc; a folder without the mark that names Qt6::Widgets or Qt6::Gui stops configuration.
function(kvr_add_subsystem)
  cmake_parse_arguments(ARG "QT_WIDGETS" "NAME" "SOURCES;DEPENDS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(NOT ARG_QT_WIDGETS AND ("Qt6::Widgets" IN_LIST ARG_PUBLIC_LIBS OR "Qt6::Widgets" IN_LIST ARG_PRIVATE_LIBS
                             OR "Qt6::Gui" IN_LIST ARG_PUBLIC_LIBS OR "Qt6::Gui" IN_LIST ARG_PRIVATE_LIBS))
    message(FATAL_ERROR "${ARG_NAME} links Qt Widgets or Gui but is not marked QT_WIDGETS")
  endif()
  _kvr_require_targets(${ARG_NAME} "${ARG_DEPENDS}")
  _kvr_check_layering(${ARG_NAME} "${ARG_DEPENDS}")
  add_library(${ARG_NAME} STATIC ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${ARG_NAME} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
  if(ARG_QT_WIDGETS)
    target_link_libraries(${ARG_NAME} PUBLIC Qt6::Widgets Qt6::Gui Qt6::Core)
    set_target_properties(${ARG_NAME} PROPERTIES AUTOMOC ON)
  endif()
endfunction()

# kvr_add_umbrella(NAME <target> DEPENDS <targets...>)
# An INTERFACE target that stands for a folder split into subfolder targets: it links DEPENDS and reaches what
# they reach, so a user may name the whole folder. It holds no source, so it adds nothing to the layering.
function(kvr_add_umbrella)
  cmake_parse_arguments(ARG "" "NAME" "DEPENDS" ${ARGN})
  _kvr_require_targets(${ARG_NAME} "${ARG_DEPENDS}")
  _kvr_record_reach(${ARG_NAME} reach "" "${ARG_DEPENDS}")
  add_library(${ARG_NAME} INTERFACE)
  target_link_libraries(${ARG_NAME} INTERFACE ${ARG_DEPENDS})
endfunction()

# kvr_use_build_tree_data(<executable>)
# For programs that run from the build tree only (test suites, benches): their data folders end with the source
# tree (runtime_paths::data_dirs()). Never for a staged program, which must hold no source-tree path.
function(kvr_use_build_tree_data target)
  target_link_libraries(${target} PRIVATE kvr_build_tree_data)
endfunction()

# _kvr_require_targets(<target> <depends>): every DEPENDS entry must already be a target.
function(_kvr_require_targets name depends)
  foreach(dep IN LISTS depends)
    if(NOT TARGET ${dep})
      message(FATAL_ERROR "${name} depends on ${dep}, which is not a target (yet): check the order in the root CMakeLists.txt")
    endif()
  endforeach()
endfunction()

# _kvr_record_reach(<target> <out-var> <own folders> <depends>)
# The folders <target> reaches: its own and those its DEPENDS reach, directly or through theirs. Recorded for the
# targets declared above it and returned in <out-var>.
function(_kvr_record_reach name out own depends)
  set(reach ${own})
  foreach(dep IN LISTS depends)
    get_property(dep_reach GLOBAL PROPERTY KVR_LAYER_REACH_${dep})
    list(APPEND reach ${dep_reach})
  endforeach()
  list(REMOVE_DUPLICATES reach)
  set_property(GLOBAL PROPERTY KVR_LAYER_REACH_${name} "${reach}")
  set(${out} "${reach}" PARENT_SCOPE)
endfunction()

# _kvr_check_layering(<target> <depends>)
#
# The layering check, run at configure time for each subsystem. A subsystem's folder is its src/-relative path
# (`doa`, `doa/takes`, `calibrator/stages`); a subsystem folder is one with a CMakeLists.txt of its own. A plain
# folder inside one (a data folder such as mainwindow/manual) is no layer of its own: its files are scanned with
# those of the subsystem folder around it, and an include of it counts as an include of that folder. Every
# source and header of the subsystem is scanned for includes of project folders, #include "<folder>/...": the
# folder an include uses is the longest subsystem folder its path lies in ("doa/offline/x.h" uses doa/offline,
# "doa/x.h" uses doa). An include of a folder that is neither the target's own nor one reached through its
# DEPENDS (directly or through theirs) stops configuration, so an include into a subfolder above, a sibling
# subfolder not depended on, or a parent folder declared above its child is refused like one into any other
# folder above. A project header is named only that way: an include of a project folder in angle brackets
# (#include <folder/...>, which the include path would resolve all the same) and a relative include climbing out
# of the file's folder (#include "../...") are refused whatever they reach. Each subsystem records the folders it
# reaches for the ones above it, and its name, folder and reach for the check over the whole tree that runs as a
# test (cmake/KvrLayeringTree.cmake: an include added since the last configuration is caught there). The
# dependency graph has no cycle by construction: a DEPENDS entry must already exist when a subsystem is
# declared, so every edge points to an earlier declaration.
function(_kvr_check_layering name depends)
  set(src_root "${PROJECT_SOURCE_DIR}/src")
  file(RELATIVE_PATH folder "${src_root}" "${CMAKE_CURRENT_SOURCE_DIR}")
  _kvr_record_reach(${name} reach "${folder}" "${depends}")
  list(JOIN reach "," reach_list)
  set_property(GLOBAL APPEND PROPERTY KVR_LAYERS "${name}|${folder}|${reach_list}")
  _kvr_scan_layering(${name} "${folder}" "${src_root}" "${reach}" fault)
  if(fault)
    message(FATAL_ERROR "${fault}")
  endif()
endfunction()

# _kvr_scan_layering(<target> <folder> <src root> <reach> <out-var>)
# Scans the files of the subsystem in <src root>/<folder> (see _kvr_check_layering); sets <out-var> to the
# message of the first refused include, or to "" when there is none. Runs at configure time and in script mode.
function(_kvr_scan_layering name folder src_root reach out)
  set(${out} "" PARENT_SCOPE)
  set(dir_root "${src_root}/${folder}")
  get_filename_component(project_root "${src_root}" DIRECTORY)
  file(GLOB_RECURSE candidates LIST_DIRECTORIES false RELATIVE "${dir_root}"
       "${dir_root}/*.h" "${dir_root}/*.cpp" "${dir_root}/*.c")
  foreach(relative IN LISTS candidates)
    # Files of a subfolder with its own CMakeLists.txt belong to that subsystem, not to this one.
    get_filename_component(dir "${relative}" DIRECTORY)
    set(own TRUE)
    while(NOT dir STREQUAL "")
      if(EXISTS "${dir_root}/${dir}/CMakeLists.txt")
        set(own FALSE)
        break()
      endif()
      get_filename_component(dir "${dir}" DIRECTORY)
    endwhile()
    if(NOT own)
      continue()
    endif()
    set(file "${dir_root}/${relative}")
    file(RELATIVE_PATH where "${project_root}" "${file}")
    file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]([A-Za-z0-9_]+/|\\.\\./)")
    foreach(line IN LISTS includes)
      if(line MATCHES "^[^\"<]*<([^>]*)>")
        set(header "${CMAKE_MATCH_1}")
        string(REGEX REPLACE "/.*$" "" top "${header}")
        if(IS_DIRECTORY "${src_root}/${top}")
          string(CONCAT fault "Layering: ${where} includes <${header}>, a header of the project folder ${top} in "
                              "angle brackets. Include it as \"${header}\".")
          set(${out} "${fault}" PARENT_SCOPE)
          return()
        endif()
        continue()
      endif()
      string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(header MATCHES "^\\.\\./")
        string(CONCAT fault "Layering: ${where} includes \"${header}\", a path out of its own folder. Include a "
                            "project header by its path from src/, \"<folder>/<header>.h\".")
        set(${out} "${fault}" PARENT_SCOPE)
        return()
      endif()
      # The longest subsystem folder the header lies in; a folder of src/ without a CMakeLists.txt anywhere
      # above the header is still checked under its first name, as no target reaches it.
      get_filename_component(used "${header}" DIRECTORY)
      while(NOT used STREQUAL "" AND NOT EXISTS "${src_root}/${used}/CMakeLists.txt")
        get_filename_component(used "${used}" DIRECTORY)
      endwhile()
      if(used STREQUAL "")
        string(REGEX REPLACE "/.*$" "" used "${header}")
        if(NOT IS_DIRECTORY "${src_root}/${used}")
          continue()
        endif()
      endif()
      if(NOT used IN_LIST reach)
        list(JOIN reach ", " reach_text)
        string(CONCAT fault "Layering: ${where} includes \"${header}\", but ${name} does not reach the folder "
                            "${used} (its own folder and DEPENDS reach: ${reach_text}). Depend on the target of "
                            "${used} if it sits below ${folder}, or move the code.")
        set(${out} "${fault}" PARENT_SCOPE)
        return()
      endif()
    endforeach()
  endforeach()
endfunction()

# kvr_add_test_suite(NAME <exe> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [GUI]
#                    [HEADERS <folders...>] [INTERNAL_HEADERS <folders...>])
# One GoogleTest executable per folder; every test case becomes a CTest test. Every suite links the test-support
# library (tests/support, included as "support/<name>.h") and uses one of its two shared mains, which give the
# test its own HOME, XDG folders and TMPDIR (support/own_folders.h). GUI suites use the one with a QApplication
# on the offscreen platform, carry the label `gui` and run with QT_QPA_PLATFORM=offscreen.
# HEADERS adds the per-header compile tests of the public headers of each src/<folder>; INTERNAL_HEADERS adds
# those of its *_internal.h headers as well.
function(kvr_add_test_suite)
  cmake_parse_arguments(ARG "GUI" "NAME" "SOURCES;LIBS;LABELS;HEADERS;INTERNAL_HEADERS" ${ARGN})
  if(NOT ARG_LABELS)
    set(ARG_LABELS unit)
  endif()
  set(_kvr_test_env "")
  if(ARG_GUI)
    set(ARG_LABELS gui)
    set(_kvr_test_env ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    add_executable(${ARG_NAME} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/gui_test_main.cpp")
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} kvr_test_support Qt6::Widgets Qt6::Test GTest::gtest GTest::gmock)
  else()
    add_executable(${ARG_NAME} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/tests/support/test_main.cpp")
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} kvr_test_support GTest::gtest GTest::gmock)
  endif()
  set_target_properties(${ARG_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  foreach(folder IN LISTS ARG_HEADERS)
    kvr_add_header_tests(${ARG_NAME} ${folder})
  endforeach()
  foreach(folder IN LISTS ARG_INTERNAL_HEADERS)
    kvr_add_header_tests(${ARG_NAME} ${folder} INTERNAL)
  endforeach()
  kvr_use_build_tree_data(${ARG_NAME})
  target_compile_definitions(${ARG_NAME} PRIVATE
    KVR_TEST_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KVR_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
  gtest_discover_tests(${ARG_NAME} DISCOVERY_MODE PRE_TEST
                       PROPERTIES LABELS "${ARG_LABELS}" ${_kvr_test_env})
endfunction()

# kvr_add_command_test(NAME <name> COMMAND <command> [<arguments>...] [WORKING_DIRECTORY <dir>])
# A test that is no GoogleTest program (a script, a configure-time check run again): add_test's, with the
# command run through kvr_own_folders, so it too has its own HOME, XDG folders and TMPDIR. Every plain test of
# tests/ is registered through it.
function(kvr_add_command_test)
  cmake_parse_arguments(ARG "" "NAME;WORKING_DIRECTORY" "COMMAND" ${ARGN})
  # add_test turns a target named first into its file; behind the launcher it has to be named as one.
  list(GET ARG_COMMAND 0 _program)
  if(TARGET ${_program})
    list(REMOVE_AT ARG_COMMAND 0)
    list(PREPEND ARG_COMMAND $<TARGET_FILE:${_program}>)
  endif()
  set(_where)
  if(ARG_WORKING_DIRECTORY)
    set(_where WORKING_DIRECTORY "${ARG_WORKING_DIRECTORY}")
  endif()
  add_test(NAME ${ARG_NAME} COMMAND $<TARGET_FILE:kvr_own_folders> ${ARG_COMMAND} ${_where})
endfunction()

# kvr_add_header_tests(<suite> <folder> [INTERNAL])
# Adds to test executable <suite> one translation unit per public header of src/<folder> (not *_internal.h), or
# per *_internal.h header with INTERNAL, each including its header twice: every header compiles on its own and
# survives a second inclusion.
function(kvr_add_header_tests suite folder)
  cmake_parse_arguments(ARG "INTERNAL" "" "" ${ARGN})
  file(GLOB _headers RELATIVE "${PROJECT_SOURCE_DIR}/src" "${PROJECT_SOURCE_DIR}/src/${folder}/*.h")
  foreach(_h IN LISTS _headers)
    if(_h MATCHES "_internal\\.h$")
      set(_internal TRUE)
    else()
      set(_internal FALSE)
    endif()
    if(NOT _internal STREQUAL ARG_INTERNAL)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${_h}" _id)
    set(_tu "${CMAKE_CURRENT_BINARY_DIR}/header_tu/${_id}.cpp")
    file(CONFIGURE OUTPUT "${_tu}" CONTENT "#include \"${_h}\"\n#include \"${_h}\"\n" @ONLY)
    target_sources(${suite} PRIVATE "${_tu}")
  endforeach()
endfunction()
