# Fails when a C++ source under the tree is not as clang-format writes it.
set(sources)
foreach(dir src tests benchmarks fuzz resources)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
endforeach()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "not formatted (run clang-format -i):\n${complaints}")
endif()
