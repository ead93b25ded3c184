# Resources of huyouxing-screenshot.exe: icon (drawn at build time), manifest and
# version block. Sets HUYOUXING_RESOURCES for add_executable.
enable_language(RC)
find_package(Python3 REQUIRED COMPONENTS Interpreter)

set(HUYOUXING_RESOURCE_DIR ${CMAKE_BINARY_DIR}/resources)
set(HUYOUXING_RESOURCE_IDS ${CMAKE_CURRENT_LIST_DIR}/resource_ids.h)
set(HUYOUXING_MANIFEST_FILE ${HUYOUXING_RESOURCE_DIR}/huyouxing.manifest)
set(HUYOUXING_ICON_FILE ${HUYOUXING_RESOURCE_DIR}/huyouxing.ico)
set(HUYOUXING_RC_FILE ${HUYOUXING_RESOURCE_DIR}/huyouxing.rc)

add_custom_command(
    OUTPUT ${HUYOUXING_ICON_FILE}
    COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/../tools/make_icon.py ${HUYOUXING_ICON_FILE}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/../tools/make_icon.py
    COMMENT "Drawing the program icon"
    VERBATIM)

# The version block, the manifest and the packages all take the project's version.
set(HUYOUXING_VERSION_COMMAS
    "${PROJECT_VERSION_MAJOR}, ${PROJECT_VERSION_MINOR}, ${PROJECT_VERSION_PATCH}, ${PROJECT_VERSION_TWEAK}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/huyouxing.manifest ${HUYOUXING_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/huyouxing.rc.in ${HUYOUXING_RC_FILE} @ONLY)

# windres finds no dependencies by itself; the .rc is read as UTF-8 whatever the locale.
set_source_files_properties(${HUYOUXING_RC_FILE} PROPERTIES
    OBJECT_DEPENDS "${HUYOUXING_ICON_FILE};${HUYOUXING_MANIFEST_FILE};${HUYOUXING_RESOURCE_IDS}"
    COMPILE_OPTIONS "-c;65001")

set(HUYOUXING_RESOURCES ${HUYOUXING_RC_FILE} ${HUYOUXING_ICON_FILE})
