# The Windows tests: GoogleTest binaries, end-to-end scenarios and benchmarks,
# all run under Wine in Xvfb; the package tests. Included when BUILD_TESTING is on.

set(HUYOUXING_RIG_DIR ${CMAKE_BINARY_DIR}/wine-rig CACHE PATH "Xvfb display and Wine prefix of the tests")
if(NOT HUYOUXING_MAKENSIS)
    message(FATAL_ERROR "The package tests need makensis (scripts/install-deps.sh installs nsis), "
                        "or configure with -DBUILD_TESTING=OFF")
endif()

# A rig: an Xvfb display, Wine prefix and wineserver in the folder `state`,
# started before the first test that requires the fixture `fixture` and
# stopped after the last. Tests on different rigs run side by side.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
function(add_wine_rig fixture state)
    foreach(command start stop)
        add_test(NAME ${fixture}_${command}
                 COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/rig.py
                         ${command} --state ${state})
    endforeach()
    set_tests_properties(${fixture}_start PROPERTIES FIXTURES_SETUP ${fixture})
    set_tests_properties(${fixture}_stop PROPERTIES FIXTURES_CLEANUP ${fixture})
endfunction()

# The rig of the Windows test binaries, which take it one at a time.
add_wine_rig(wine_rig ${HUYOUXING_RIG_DIR})

# What Wine prints when a program crashes: its debugger then ends it with 0,
# so a test that crashed would pass on its exit code alone.
set(HUYOUXING_WINE_CRASHED "wine: Unhandled ")

# Runs a Windows test binary under the shared rig as a single ctest test.
function(add_wine_test name target)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/wine-exec.sh ${HUYOUXING_RIG_DIR}
                     $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_rig RESOURCE_LOCK wine_display
                                            FAIL_REGULAR_EXPRESSION "${HUYOUXING_WINE_CRASHED}")
endfunction()

# The runner itself, with a stand-in for wine: one silent end is retried, two fail.
add_test(NAME wine_exec_retries_once
         COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/wine_exec_test.py
                 ${CMAKE_SOURCE_DIR}/tests/support/wine-exec.sh ${CMAKE_BINARY_DIR}/wine-exec-test)

# The same with Wine's LogPixels set to `dpi` for the run (the wineserver restarts).
function(add_wine_test_at_dpi name dpi target)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/wine-exec-at-dpi.sh ${HUYOUXING_RIG_DIR}
                     ${dpi} $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_rig RESOURCE_LOCK wine_display
                                            FAIL_REGULAR_EXPRESSION "${HUYOUXING_WINE_CRASHED}")
endfunction()

# No GoogleTest is packaged for MinGW: its sources are built here with the cross
# compiler (Debian's package googletest puts them in /usr/src/googletest).
set(HUYOUXING_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built with the cross compiler for the Windows tests")
if(NOT EXISTS ${HUYOUXING_GOOGLETEST_SOURCES}/CMakeLists.txt)
    message(FATAL_ERROR "The Windows tests need GoogleTest's sources: set HUYOUXING_GOOGLETEST_SOURCES "
                        "(now ${HUYOUXING_GOOGLETEST_SOURCES}), or configure with -DBUILD_TESTING=OFF")
endif()
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${HUYOUXING_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
foreach(library gtest gtest_main)
    target_link_libraries(${library} PUBLIC huyouxing_build_settings)
endforeach()

add_subdirectory(tests/win32)
add_subdirectory(tests/imports)
add_subdirectory(tests/e2e)
add_subdirectory(tests/package)
add_subdirectory(benchmarks/wine)
