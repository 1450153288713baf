# The tests' temporary files: deep and named with spaces, a comma and a letter outside ASCII, as a
# user's folders may be, so that whatever works only on a short plain path fails on every run.
# Unix sockets, whose path holds 107 bytes at most, go to a folder of /tmp of their own.
set(GAME_TEST_TMP "${CMAKE_BINARY_DIR}/test-tmp/the tests' files, in a folder as deep as a user's folder may lie, named with spaces and ü")

# One static library per source folder: every .cpp file of the folder is part of it, so
# adding a class means adding its file pair and nothing else.
function(game_library name folder)
  cmake_parse_arguments(ARG "RECURSE" "" "DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.c)
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    set(scope PUBLIC)
  else()
    # A folder whose classes are all header-only so far.
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${name} ${scope} ${ARG_DEPS})
endfunction()

# GCC 12 at -O3 reports its own inlined string insert and replace ("k" + std::to_string(i), a
# string assigned from a pointer) as overlapping copies (-Wrestrict, a false report mended in
# GCC 13); tests and benchmarks build names that way throughout, so for them the check is left
# to the game's own code, which keeps it.
function(game_no_string_restrict_reports name)
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${name} PRIVATE -Wno-restrict)
  endif()
endfunction()

# One test program per test folder, its cases registered one by one with CTest.
function(game_test_folder name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp)
  if(NOT sources)
    return()
  endif()
  # The sanitizer runtime's defaults of every program (see platform/SanitizerDefaults.h).
  add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/SanitizerDefaults.cpp)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${PROJECT_SOURCE_DIR}/tools)
  target_compile_definitions(${name} PRIVATE GAME_TESTS_DIR="${PROJECT_SOURCE_DIR}/tests")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  game_no_string_restrict_reports(${name})
  if(GAME_TEST_CXX_FLAGS)
    separate_arguments(test_flags UNIX_COMMAND "${GAME_TEST_CXX_FLAGS}")
    target_compile_options(${name} PRIVATE ${test_flags})
  endif()
  # The listing's limit only guards against a hang: a sanitizer build on a busy machine is slow.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 300 PROPERTIES LABELS ${name})
  # The discovery hands each item of a property's list on as a property of its own, so a list
  # of variables given there would lose all but the first: a file read after the discovered
  # tests sets the whole environment on each.
  set(environment_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
  file(WRITE ${environment_file}
    "foreach(test IN LISTS ${name}_TESTS)\n"
    "  set_tests_properties(\"\${test}\" PROPERTIES ENVIRONMENT\n"
    "    \"SDL_VIDEODRIVER=offscreen;ALSOFT_DRIVERS=null;GAME_TEST_TMP=${GAME_TEST_TMP}\")\n"
    "endforeach()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${environment_file})
endfunction()
