# What a user downloads: the portable zip, the installer and their checksums,
# all made from the program's exe and named with the project's version.
# Looked for on PATH and where NSIS installs itself on Windows, not in the
# system folders CMake adds, so that taking it off PATH leaves it out.
find_program(HUYOUXING_MAKENSIS makensis NO_CMAKE_SYSTEM_PATH
             PATHS "$ENV{ProgramFiles\(x86\)}/NSIS" "$ENV{ProgramFiles}/NSIS")
if(NOT HUYOUXING_MAKENSIS)
    message(STATUS "makensis not found: no installer, no packages target (install NSIS to make them)")
    return()
endif()
set(HUYOUXING_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package CACHE PATH "Where the packages are written")

set(HUYOUXING_PACKAGE_STEM
    huyouxing-screenshot-${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(HUYOUXING_PORTABLE_ZIP ${HUYOUXING_PACKAGE_DIR}/${HUYOUXING_PACKAGE_STEM}-win64-portable.zip)
set(HUYOUXING_SETUP_EXE ${HUYOUXING_PACKAGE_DIR}/${HUYOUXING_PACKAGE_STEM}-setup.exe)
set(HUYOUXING_CHECKSUMS ${HUYOUXING_PACKAGE_DIR}/SHA256SUMS)
set(HUYOUXING_USAGE_NOTE ${CMAKE_SOURCE_DIR}/packaging/使用说明.txt)
set(HUYOUXING_ZIP_TOOL ${CMAKE_SOURCE_DIR}/tools/make_portable_zip.py)
set(HUYOUXING_INSTALLER_SCRIPT ${CMAKE_SOURCE_DIR}/packaging/installer.nsi)

# Signed packages (scripts/package.sh turns this on when SIGN_PKCS12 is set):
# the exe is signed as a copy, so the build's own exe stays reproducible; the
# installer script signs the uninstaller and itself. The key's password stays
# in the environment, never in the cache.
option(HUYOUXING_SIGN "Sign the exe, the uninstaller and the installer with scripts/sign.sh" OFF)
set(HUYOUXING_SIGN_SCRIPT ${CMAKE_SOURCE_DIR}/scripts/sign.sh)
if(HUYOUXING_SIGN)
    set(HUYOUXING_SHIPPED_EXE ${CMAKE_BINARY_DIR}/signed/huyouxing-screenshot.exe)
    add_custom_command(
        OUTPUT ${HUYOUXING_SHIPPED_EXE}
        COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:huyouxing-screenshot> ${HUYOUXING_SHIPPED_EXE}
        COMMAND bash ${HUYOUXING_SIGN_SCRIPT} ${HUYOUXING_SHIPPED_EXE}
        DEPENDS huyouxing-screenshot ${HUYOUXING_SIGN_SCRIPT}
        COMMENT "Signing the exe"
        VERBATIM)
    set(HUYOUXING_SIGN_DEFINE "-DSIGN_COMMAND=bash '${HUYOUXING_SIGN_SCRIPT}'")
else()
    set(HUYOUXING_SHIPPED_EXE $<TARGET_FILE:huyouxing-screenshot>)
    set(HUYOUXING_SIGN_DEFINE)
endif()

add_custom_command(
    OUTPUT ${HUYOUXING_PORTABLE_ZIP}
    COMMAND ${Python3_EXECUTABLE} ${HUYOUXING_ZIP_TOOL} ${HUYOUXING_PORTABLE_ZIP}
            ${HUYOUXING_SHIPPED_EXE} ${HUYOUXING_USAGE_NOTE}
    DEPENDS huyouxing-screenshot ${HUYOUXING_SHIPPED_EXE} ${HUYOUXING_USAGE_NOTE} ${HUYOUXING_ZIP_TOOL}
    COMMENT "Packing the portable zip"
    VERBATIM)

add_custom_command(
    OUTPUT ${HUYOUXING_SETUP_EXE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${HUYOUXING_PACKAGE_DIR}
    COMMAND ${HUYOUXING_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DPROGRAM_EXE=${HUYOUXING_SHIPPED_EXE} -DICON=${HUYOUXING_ICON_FILE}
            -DOUTFILE=${HUYOUXING_SETUP_EXE} ${HUYOUXING_SIGN_DEFINE} ${HUYOUXING_INSTALLER_SCRIPT}
    DEPENDS huyouxing-screenshot ${HUYOUXING_SHIPPED_EXE} ${HUYOUXING_INSTALLER_SCRIPT}
            ${HUYOUXING_ICON_FILE} ${HUYOUXING_SIGN_SCRIPT}
    COMMENT "Making the installer"
    VERBATIM)

add_custom_command(
    OUTPUT ${HUYOUXING_CHECKSUMS}
    COMMAND ${CMAKE_COMMAND} -P ${CMAKE_SOURCE_DIR}/cmake/write_checksums.cmake
            ${HUYOUXING_CHECKSUMS} ${HUYOUXING_PORTABLE_ZIP} ${HUYOUXING_SETUP_EXE}
    DEPENDS ${HUYOUXING_PORTABLE_ZIP} ${HUYOUXING_SETUP_EXE} ${CMAKE_SOURCE_DIR}/cmake/write_checksums.cmake
    COMMENT "Writing SHA256SUMS"
    VERBATIM)

add_custom_target(packages ALL DEPENDS ${HUYOUXING_CHECKSUMS})
