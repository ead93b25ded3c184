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
