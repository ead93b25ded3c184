# Fails when a C++ source under the tree is not as clang-format writes it.
file(GLOB_RECURSE sources
     ${SOURCE_DIR}/src/*.cpp ${SOURCE_DIR}/src/*.h
     ${SOURCE_DIR}/tests/*.cpp ${SOURCE_DIR}/tests/*.h
     ${SOURCE_DIR}/benchmarks/*.cpp ${SOURCE_DIR}/fuzz/*.cpp
     ${SOURCE_DIR}/resources/*.cpp ${SOURCE_DIR}/tools/*.cpp)
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "not formatted (run clang-format -i):\n${complaints}")
endif()
