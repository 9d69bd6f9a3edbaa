# Test support: GoogleTest built from the Debian source package in both trees,
# so that the native and the Windows trees use the same framework.
if(NOT VY_TESTS)
  function(vy_test)
  endfunction()
  function(vy_script_test)
  endfunction()
  function(vy_test_library)
  endfunction()
  function(vy_test_code)
  endfunction()
  function(vy_gui_tests)
  endfunction()
  return()
endif()

enable_testing()

set(VY_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources")
if(NOT EXISTS ${VY_GTEST_SOURCE}/CMakeLists.txt)
  message(FATAL_ERROR "GoogleTest sources not found at ${VY_GTEST_SOURCE}: run tools/setup.sh")
endif()
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
add_subdirectory(${VY_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

# How test code compiles (the test programs' own sources, their fixtures
# and harnesses, the test framework): natively without the sanitizers and
# without debug information, which takes an eighth off the sanitized
# tree's build (the test macros expand to many checked pointers); the code
# under test keeps both sanitizers, and their reports name its lines. In
# the Windows tree unoptimised, whatever the tree's optimisation of the
# libraries it tests: test sources compile in about half the time.
function(vy_test_code)
  foreach(target ${ARGN})
    if(VY_SANITIZE AND NOT CMAKE_CROSSCOMPILING)
      target_compile_options(${target} PRIVATE -fno-sanitize=address,undefined -g0)
    endif()
    if(CMAKE_CROSSCOMPILING)
      target_compile_options(${target} PRIVATE -O0)
    endif()
  endforeach()
endfunction()
vy_test_code(gtest gmock)

# The main program of the test programs (status 77 when all that ran were
# skipped), and the tests' runner of command lines (support/tests/test_system.h).
add_library(vy_test_main STATIC ${CMAKE_CURRENT_LIST_DIR}/test_main.cpp ${CMAKE_SOURCE_DIR}/support/tests/test_system.cpp)
target_include_directories(vy_test_main PUBLIC ${CMAKE_SOURCE_DIR})
target_link_libraries(vy_test_main PUBLIC GTest::gmock GTest::gtest)
target_compile_definitions(vy_test_main PRIVATE VY_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
vy_test_code(vy_test_main)
# The test sources share one precompiled GoogleTest header, which takes a
# sixth to a fifth off each one's compile with clang (the Windows tree and
# the sanitized tree); with g++ natively it gained nothing.
if(CMAKE_CROSSCOMPILING OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  set(VY_TEST_PCH ON)
  target_precompile_headers(vy_test_main PRIVATE <gmock/gmock.h> <gtest/gtest.h>)
endif()
function(vy_test_pch target)
  if(VY_TEST_PCH)
    target_precompile_headers(${target} REUSE_FROM vy_test_main)
  endif()
endfunction()

# vy_test_library(name SOURCES ... [LIBS ...]): fixtures and harnesses that
# several test programs share, compiled once.
function(vy_test_library name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${T_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${T_LIBS} GTest::gmock GTest::gtest)
  target_compile_definitions(${name} PRIVATE VY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VY_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  vy_test_code(${name})
  vy_test_pch(${name})
endfunction()

# Natively a test suite of more cases than this is split into several
# CTest entries that run side by side (gtest's sharding: the suite's k-th
# case runs in entry k mod n).
set(VY_CASES_PER_TEST 10 CACHE STRING "Most test cases in one native CTest entry")

# vy_test(name SOURCES ... [LIBS ...] [WORKDIR dir] [HEAVY_SUITES suite...]
#         [WINE_ENTRIES n] [WINE_HEAVY suite:n...])
# Natively each test suite is its own CTest entry, PROGRAM.SUITE, or with
# more than VY_CASES_PER_TEST cases several, PROGRAM.SUITE.1of3 ...: the
# cases of an entry run in one process (a process per case cost more than
# most cases take), and --output-on-failure shows which case failed; CTest
# starts the entries with the most cases first. Under Wine a test program
# is one entry per two of its sources (or WINE_ENTRIES entries, for a
# program whose long cases, those that start many programs, would share an
# entry): every Wine start costs time, but an entry of three sources' cases
# ran over a minute on two cores. Under
# Wine gtest prints each case as it starts and ends (no --gtest_brief):
# cmake/wine-run.sh tells a slow entry from a hung one by its output and
# its CPU time.
# HEAVY_SUITES names suites whose cases are each a long generated check (a
# part of a random run, a mode of a corpus): natively each of their cases
# is an entry of its own, PROGRAM.SUITE.CASE.

# vy_wine_shards(entry n program workdir args...): the program under Wine
# as n entries, entry.1ofn ..., each a share of its cases by gtest's
# sharding (one entry, `entry`, when n is 1).
function(vy_wine_shards entry shards program workdir)
  if(shards LESS 2)
    add_test(NAME ${entry} COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${workdir})
    set_tests_properties(${entry} PROPERTIES SKIP_RETURN_CODE 77)
    return()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    math(EXPR part "${index} + 1")
    add_test(NAME ${entry}.${part}of${shards} COMMAND ${program} ${ARGN} WORKING_DIRECTORY ${workdir})
    set_tests_properties(${entry}.${part}of${shards} PROPERTIES SKIP_RETURN_CODE 77
        ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

function(vy_test name)
  cmake_parse_arguments(T "" "WORKDIR;WINE_ENTRIES" "SOURCES;LIBS;HEAVY_SUITES;WINE_HEAVY" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} vy_test_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE VY_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VY_BIN_DIR="${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")
  vy_test_code(${name})
  vy_test_pch(${name})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  if(CMAKE_CROSSCOMPILING)
    # The cases cannot be listed here without Wine: a program of more than
    # two sources runs as one entry per two, PROGRAM.1of3 ..., each a share
    # of its cases by gtest's sharding. A suite of WINE_HEAVY (SUITE:n)
    # runs apart as n entries, PROGRAM.SUITE.1ofn ... (n its number of
    # cases: a case each), and the other cases make the program's entries.
    list(LENGTH T_SOURCES count)
    math(EXPR shards "(${count} + 1) / 2")
    if(T_WINE_ENTRIES)
      set(shards ${T_WINE_ENTRIES})
    endif()
    set(apart "")
    foreach(heavy IN LISTS T_WINE_HEAVY)
      string(REPLACE ":" ";" heavy "${heavy}")
      list(GET heavy 0 suite)
      list(GET heavy 1 parts)
      vy_wine_shards(${name}.${suite} ${parts} ${name} ${T_WORKDIR} --gtest_filter=${suite}.*)
      list(APPEND apart "${suite}.*")
    endforeach()
    set(rest "")
    if(apart)
      list(JOIN apart ":" apart)
      set(rest --gtest_filter=-${apart})
    endif()
    vy_wine_shards(${name} ${shards} ${name} ${T_WORKDIR} ${rest})
  else()
    set(suites ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
    string(REPLACE ";" "," heavy "${T_HEAVY_SUITES}")
    add_custom_command(TARGET ${name} POST_BUILD
        BYPRODUCTS ${suites}
        COMMAND ${CMAKE_COMMAND} -D EXE=$<TARGET_FILE:${name}> -D NAME=${name} -D WORKDIR=${T_WORKDIR}
                -D OUT=${suites} -D CASES_PER_TEST=${VY_CASES_PER_TEST} "-DHEAVY=${heavy}"
                -P ${VY_ROOT}/cmake/gtest_suites.cmake
        VERBATIM)
    set(include ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include}
      "if(EXISTS \"${suites}\")\n"
      "  include(\"${suites}\")\n"
      "else()\n"
      "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include})
  endif()
endfunction()

# vy_script_test(name COMMAND ...): a test that runs a script on the build host.
function(vy_script_test name)
  cmake_parse_arguments(T "" "WORKDIR" "COMMAND" ${ARGN})
  if(NOT T_WORKDIR)
    set(T_WORKDIR ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${name} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKDIR})
  # Scripts run whole programs and take long: CTest starts them first, so
  # that they do not end the run alone on one core.
  set_tests_properties(${name} PROPERTIES COST 1000)
endfunction()

# CTest's bound on one entry, as tools/test.sh gives it to the others: no
# entry may take 60 s on a quiet 2-core machine, and this leaves room for a
# machine a quarter as fast and a Wine start that hung and was started again.
set(VY_TEST_TIMEOUT 600)

# vy_gui_tests(test...): CTest entries that drive windows under Wine. Each
# runs alone in a GUI lane, a Wine prefix and X display of its own (its
# settings file VYRS11.INI, its focus and foreground window), that CTest
# hands it from the lanes tools/test.sh made (cmake/wine-run.sh). They are
# the run's longest chains: CTest starts them first, and the other Windows
# programs give way to them. Their bound is VY_TEST_TIMEOUT, whatever
# TIMEOUT their folder gave them before.
function(vy_gui_tests)
  set_tests_properties(${ARGN} PROPERTIES RESOURCE_GROUPS guilane:1 COST 900 TIMEOUT ${VY_TEST_TIMEOUT})
  set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT VY_GUI=1 VY_WINE_FIRST=1)
endfunction()

# vy_gui_entry(name parts artefacts COMMAND ... WORKING_DIRECTORY dir): a
# GUI test entry whose tests work in the folder `artefacts`
# (VYR_ARTEFACTS). With more than one part it is that many entries,
# name.1of2 ..., each a share of its cases by gtest's sharding in a folder
# of its own (artefacts.1of2 ...): a suite of long cases, each starting
# programs under Wine, then takes no entry over half a minute.
function(vy_gui_entry name parts artefacts)
  cmake_parse_arguments(T "" "WORKING_DIRECTORY" "COMMAND" ${ARGN})
  if(parts LESS 2)
    set(entries ${name})
  else()
    set(entries "")
    foreach(part RANGE 1 ${parts})
      list(APPEND entries ${name}.${part}of${parts})
    endforeach()
  endif()
  set(index 0)
  foreach(entry IN LISTS entries)
    set(environment "VYR_ARTEFACTS=${artefacts}")
    if(parts GREATER 1)
      string(REPLACE "${name}" "" suffix "${entry}")
      set(environment "VYR_ARTEFACTS=${artefacts}${suffix};GTEST_TOTAL_SHARDS=${parts};GTEST_SHARD_INDEX=${index}")
    endif()
    add_test(NAME ${entry} COMMAND ${T_COMMAND} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
    set_tests_properties(${entry} PROPERTIES SKIP_RETURN_CODE 77 ENVIRONMENT "${environment}")
    vy_gui_tests(${entry})
    math(EXPR index "${index} + 1")
  endforeach()
endfunction()
