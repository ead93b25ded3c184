# Windows build, cross-compiled with MinGW-w64; tests run under Wine.
# Windows 7: what is newer is declared only by the run-time lookup (system_functions.h).
add_compile_definitions(UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601
                        WINVER=0x0601)
add_link_options(-static -static-libgcc -static-libstdc++)

set(HUYOUXING_RIG_DIR ${CMAKE_BINARY_DIR}/wine-rig CACHE PATH "Xvfb display and Wine prefix of the tests")

set(HUYOUXING_PLATFORM_SOURCES
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/hide_window.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/keep_out_windows.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/repaint_beneath.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/runtime_capture.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/system_kind.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/canvas_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/dib_surface.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/file_dialog_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/label_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/mark_view.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/picture_box.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_canvas.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_color_dialog.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_file_dialog.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_mark_view.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_text_entry.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/runtime_toolbar.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/text_entry_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/toolbar_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/dpi.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/dpi_awareness.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/message_font.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/screen_metrics.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/gdiplus_session.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/mark_renderer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/runtime_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/step_marker_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/text_ink.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/tool_icons.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/error_text.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/fatal_error.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/system_functions.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/timestamps.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/windows_build.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/global_hotkeys.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/menus.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/pointer_nudge.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/runtime_hotkeys.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/runtime_lifecycle.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/runtime_questions.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/runtime_state.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/runtime_windows.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/top_level_window.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/clipboard.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/clipboard_holder.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/file_writer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/image_file_format.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/png_encoder.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/runtime_clipboard.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/runtime_files.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/save_failure.cpp
)
# The process entry goes into each executable itself, so the C runtime finds it.
set(HUYOUXING_WIN_MAIN ${CMAKE_SOURCE_DIR}/src/platform/win32/runtime/win_main.cpp)
set(HUYOUXING_PROGRAM_SOURCES
    ${CMAKE_SOURCE_DIR}/src/app/start_up.cpp
    ${CMAKE_SOURCE_DIR}/src/editor/editor_window.cpp
    ${CMAKE_SOURCE_DIR}/src/main_window/main_window.cpp
    ${CMAKE_SOURCE_DIR}/src/main_window/save_command.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/overlay_window.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/overlay_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/region_capture.cpp
)

# A section per function and object, so that the shipped exe's link can leave
# out what it does not use.
set(HUYOUXING_SECTION_PER_FUNCTION -ffunction-sections -fdata-sections)
target_compile_options(huyouxing_core PRIVATE ${HUYOUXING_SECTION_PER_FUNCTION})

# The platform and the program as libraries; the benchmark build makes a second
# pair with its timestamps compiled in (benchmarks/wine).
function(add_program_libraries platform program)
    add_library(${platform} STATIC ${HUYOUXING_PLATFORM_SOURCES})
    # shcore.dll is not on Windows 7: its functions are looked up at run time.
    target_link_libraries(${platform} PUBLIC huyouxing_core gdi32 user32 advapi32 comdlg32 comctl32
                          gdiplus dwmapi
                          uxtheme ole32 uuid windowscodecs imm32)
    target_compile_options(${platform} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                           ${HUYOUXING_SECTION_PER_FUNCTION})
    add_library(${program} STATIC ${HUYOUXING_PROGRAM_SOURCES})
    target_include_directories(${program} PRIVATE ${CMAKE_SOURCE_DIR})
    target_link_libraries(${program} PUBLIC ${platform})
    target_compile_options(${program} PRIVATE -Wall -Wextra -Wno-missing-field-initializers
                           ${HUYOUXING_SECTION_PER_FUNCTION})
endfunction()
add_program_libraries(huyouxing_platform huyouxing_program)

include(resources/resources.cmake)
add_executable(huyouxing-screenshot WIN32 ${HUYOUXING_WIN_MAIN} ${HUYOUXING_RESOURCES})
target_link_libraries(huyouxing-screenshot PRIVATE huyouxing_program)
# No link time in the PE header, so that the same sources give the same exe;
# only what it uses, without symbols or debugging information (the C runtime's
# libraries carry some). Tests and benchmarks keep theirs.
target_link_options(huyouxing-screenshot PRIVATE -municode -Wl,--no-insert-timestamp
                    -Wl,--gc-sections -s)
set_target_properties(huyouxing-screenshot PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
include(cmake/packages.cmake)

# One Xvfb display, Wine prefix and wineserver shared by every test of this build.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME rig_start COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/rig.py
         start --state ${HUYOUXING_RIG_DIR})
add_test(NAME rig_stop COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/support/rig.py
         stop --state ${HUYOUXING_RIG_DIR})
set_tests_properties(rig_start PROPERTIES FIXTURES_SETUP wine_rig)
set_tests_properties(rig_stop PROPERTIES FIXTURES_CLEANUP wine_rig)

# Runs a Windows test binary under the shared rig as a single ctest test.
function(add_wine_test name target)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/wine-exec.sh ${HUYOUXING_RIG_DIR}
                     $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_rig RESOURCE_LOCK wine_display)
endfunction()

# The same with Wine's LogPixels set to `dpi` for the run (the wineserver restarts).
function(add_wine_test_at_dpi name dpi target)
    add_test(NAME ${name}
             COMMAND ${CMAKE_SOURCE_DIR}/tests/support/wine-exec-at-dpi.sh ${HUYOUXING_RIG_DIR}
                     ${dpi} $<TARGET_FILE:${target}> ${ARGN})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine_rig RESOURCE_LOCK wine_display)
endfunction()

set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_subdirectory(tests/win32)
add_subdirectory(tests/imports)
if(EXISTS ${CMAKE_SOURCE_DIR}/tests/e2e/CMakeLists.txt)
    add_subdirectory(tests/e2e)
endif()
add_subdirectory(tests/package)
add_subdirectory(benchmarks/wine)
