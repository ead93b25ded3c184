# Native Linux build: the pure parts, their tests, benchmarks and fuzz targets.
find_package(GTest REQUIRED)
include(GoogleTest)

add_subdirectory(tests/native)
add_subdirectory(benchmarks)
if(HUYOUXING_FUZZ)
    add_subdirectory(fuzz)
endif()
