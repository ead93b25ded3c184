# Native Linux build: the pure parts, their tests, benchmarks and fuzz targets.
find_package(GTest REQUIRED)
include(GoogleTest)

add_subdirectory(tests/native)
add_subdirectory(benchmarks)
if(HUYOUXING_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HUYOUXING_FUZZ needs CMAKE_CXX_COMPILER=clang++ (libFuzzer)")
    endif()
    add_subdirectory(fuzz)
endif()

# The sources keep one style; checked once, in the plain native build.
find_program(CLANG_FORMAT clang-format)
if(CLANG_FORMAT AND NOT HUYOUXING_SANITIZE AND NOT HUYOUXING_FUZZ)
    add_test(NAME source_format
             COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${CLANG_FORMAT}
                     -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -P ${CMAKE_SOURCE_DIR}/cmake/check_format.cmake)
endif()
