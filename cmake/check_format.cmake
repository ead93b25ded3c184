# Fails when a C++ source of the tree (as git lists it, untracked files included)
# is not as clang-format writes it.
if(NOT CLANG_FORMAT)
    message(FATAL_ERROR "clang-format not found: install it (scripts/install-deps.sh)")
endif()
if(NOT GIT)
    message(FATAL_ERROR "git not found: it lists the sources to check")
endif()
execute_process(COMMAND ${GIT} ls-files --cached --others --exclude-standard -- "*.cpp" "*.h"
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE listed OUTPUT_VARIABLE names ERROR_VARIABLE why)
if(NOT listed EQUAL 0)
    message(FATAL_ERROR "cannot list the sources with git in ${SOURCE_DIR}: ${why}")
endif()
string(STRIP "${names}" names)
string(REPLACE "\n" ";" names "${names}")
set(present)
foreach(name IN LISTS names)  # a tracked file deleted in the work tree is no source
    if(EXISTS ${SOURCE_DIR}/${name})
        list(APPEND present ${name})
    endif()
endforeach()
set(names ${present})
list(LENGTH names count)
if(count EQUAL 0)
    message(FATAL_ERROR "git lists no C++ source in ${SOURCE_DIR}")
endif()
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${names}
                WORKING_DIRECTORY ${SOURCE_DIR}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "not formatted (run clang-format -i):\n${complaints}")
endif()
message(STATUS "${count} sources formatted")
