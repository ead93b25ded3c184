# Native Linux build: the pure parts, their tests and fuzz targets.
if(NOT BUILD_TESTING)
    return()
endif()

find_package(GTest REQUIRED)
include(GoogleTest)

add_subdirectory(tests/native)
add_subdirectory(benchmarks/native)
if(HUYOUXING_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "HUYOUXING_FUZZ needs CMAKE_CXX_COMPILER=clang++ (libFuzzer)")
    endif()
    add_subdirectory(fuzz)
endif()

# The sources keep one style and the platform's rooms their order; checked once,
# in the plain native build. Without clang-format the test fails and says so.
if(NOT HUYOUXING_SANITIZE AND NOT HUYOUXING_FUZZ)
    find_program(HUYOUXING_CLANG_FORMAT clang-format)
    find_program(HUYOUXING_GIT git)
    add_test(NAME source_format
             COMMAND ${CMAKE_COMMAND} -DCLANG_FORMAT=${HUYOUXING_CLANG_FORMAT}
                     -DGIT=${HUYOUXING_GIT} -DSOURCE_DIR=${CMAKE_SOURCE_DIR}
                     -P ${CMAKE_SOURCE_DIR}/cmake/check_format.cmake)

    # The rooms of src/ include one another one way, in CONTRIBUTING.md's order.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_test(NAME room_includes
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/rooms/room_includes.py
                     ${CMAKE_SOURCE_DIR})
    # The title written out where C++ cannot reach is the one of texts/title.h.
    add_test(NAME title_agrees
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/rooms/title_agrees.py
                     ${CMAKE_SOURCE_DIR})
    # The user guides' lists of tools and the scenario drawing with each name every
    # row of EDITOR_TOOLS.
    add_test(NAME tool_lists
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/native/tool_lists.py
                     ${CMAKE_SOURCE_DIR})
    # The key tables of the README and the guides name the same keys; the guides
    # and the shipped note name every command the windows show.
    add_test(NAME user_docs_agree
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/native/user_docs_agree.py
                     ${CMAKE_SOURCE_DIR})
    # The README names every package scripts/install-deps.sh installs, and no other.
    add_test(NAME readme_packages
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/native/readme_packages.py
                     ${CMAKE_SOURCE_DIR})
    # Every picture the README and the documents show is there and a valid PNG,
    # and every one of docs/images is shown; the check itself on a folder it makes.
    add_test(NAME docs_pictures
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/native/docs_pictures.py
                     ${CMAKE_SOURCE_DIR})
    add_test(NAME docs_pictures_check
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/native/docs_pictures_test.py)
    # Each section of the operations' interface is implemented by one file.
    add_test(NAME operation_sections
             COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/rooms/operation_sections.py
                     ${CMAKE_SOURCE_DIR})
endif()
