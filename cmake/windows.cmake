# Windows build, cross-compiled with MinGW-w64; tests run under Wine.

# Every Windows target, the tests' included: the wide-character API, Windows 7
# as the version the headers declare (what is newer is declared only by the
# run-time lookup, system_functions.h), and the C and C++ runtimes linked in,
# so that an exe runs with no MinGW DLL beside it.
target_compile_definitions(huyouxing_build_settings INTERFACE
    UNICODE _UNICODE WIN32_LEAN_AND_MEAN NOMINMAX _WIN32_WINNT=0x0601 WINVER=0x0601)
target_link_options(huyouxing_build_settings INTERFACE -static -static-libgcc -static-libstdc++)

set(HUYOUXING_PLATFORM_SOURCES
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/frozen_screen.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/hide_window.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/keep_out_windows.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/repaint_beneath.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/operations_capture.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/region_pixels.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/system_kind.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/capture/translucent_window.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/canvas_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/dib_surface.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/file_dialog_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/label_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/mark_view.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/pointer_dispatch.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/picture_box.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_canvas.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_color_dialog.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_file_dialog.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_mark_view.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_pictures.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_text_box.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_text_entry.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/operations_toolbar.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/text_box_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/text_entry_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/text_entry_composition.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/tool_icon_cache.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/toolbar_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/zoomed_picture.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/operations_displays.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/dpi.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/dpi_awareness.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/message_font.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/display/screen_metrics.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/crop_size_label.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/gdiplus_session.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/mark_renderer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/row_bands.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/operations_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/step_marker_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/stretch_in_blocks.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/text_ink.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/tool_icons.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/answering_wait.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/dropped_files.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/error_text.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/fatal_error.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/open_windows.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/screen_flush.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/system_functions.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/timestamps.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/window_work.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/windows_build.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/global_hotkeys.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/menus.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/pointer_nudge.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/operations_hotkeys.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/operations_long_capture.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/region_frame.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/operations_lifecycle.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/operations_questions.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/operations_windows.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/top_level_window.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/wheel_under_pointer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/clipboard.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/clipboard_holder.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/file_writer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/image_file_format.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/picture_file_reader.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/png_encoder.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/operations_clipboard.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/operations_files.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/save_failure.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/transfer/image_decoder.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/file_drop_target.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/operations_text_recognition.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/recognizer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/text_recognition.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/windows_runtime.cpp
)
# The process entry goes into each executable itself, so the C runtime finds it.
set(HUYOUXING_WIN_MAIN ${CMAKE_SOURCE_DIR}/src/platform/win32/windowing/win_main.cpp)
set(HUYOUXING_PROGRAM_SOURCES
    ${CMAKE_SOURCE_DIR}/src/app/start_up.cpp
    ${CMAKE_SOURCE_DIR}/src/editor/editor_window.cpp
    ${CMAKE_SOURCE_DIR}/src/editor/editor_toolbar.cpp
    ${CMAKE_SOURCE_DIR}/src/editor/editor_results.cpp
    ${CMAKE_SOURCE_DIR}/src/long_capture_session/session_bar.cpp
    ${CMAKE_SOURCE_DIR}/src/main_window/main_window.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/overlay_window.cpp
    ${CMAKE_SOURCE_DIR}/src/overlay/overlay_drawing.cpp
    ${CMAKE_SOURCE_DIR}/src/pin/pin_window.cpp
    ${CMAKE_SOURCE_DIR}/src/save_dialog/save_dialog.cpp
    ${CMAKE_SOURCE_DIR}/src/text_window/text_window.cpp
)

# Text recognition runs once per command and waits on the system's recognizer:
# built for size, so that the exe stays within what the feature may add.
set_source_files_properties(
    ${CMAKE_SOURCE_DIR}/src/platform/recognized_text.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/recognition_bands.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/operations_text_recognition.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/recognizer.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/text_recognition.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/recognition/windows_runtime.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/controls/text_box_control.cpp
    ${CMAKE_SOURCE_DIR}/src/platform/win32/foundation/window_work.cpp
    ${CMAKE_SOURCE_DIR}/src/text_window/text_window.cpp
    PROPERTIES COMPILE_OPTIONS -Os)

# A section per function and object, so that the shipped exe's link can leave
# out what it does not use.
set(HUYOUXING_SECTION_PER_FUNCTION -ffunction-sections -fdata-sections)
target_compile_options(huyouxing_core PRIVATE ${HUYOUXING_SECTION_PER_FUNCTION})

# An icon without its case in the drawing's switch does not build.
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/platform/win32/drawing/tool_icons.cpp
                            PROPERTIES COMPILE_OPTIONS -Werror=switch)

# The platform and the program as libraries; the benchmark build makes a second
# pair with its timestamps compiled in (benchmarks/wine).
function(add_program_libraries platform program)
    add_library(${platform} STATIC ${HUYOUXING_PLATFORM_SOURCES})
    # shcore.dll is not on Windows 7: its functions are looked up at run time.
    target_link_libraries(${platform} PUBLIC huyouxing_core gdi32 user32 advapi32 comdlg32 comctl32
                          gdiplus dwmapi
                          uxtheme ole32 uuid windowscodecs imm32 shell32)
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

if(BUILD_TESTING)
    include(cmake/windows_tests.cmake)
endif()
