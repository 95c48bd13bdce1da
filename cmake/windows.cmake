# mingw-w64 build: swaplin.exe, the stand-in client and the Windows-side tests.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE)
# Static C and C++ runtimes: the programs run from any folder with no DLL beside them.
set(SWAPLIN_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

# Pack archives are inflated with mingw-w64's zlib, linked in statically
# (libz.a, never the import library of zlib1.dll).
find_library(SWAPLIN_ZLIB_STATIC NAMES libz.a REQUIRED)
target_link_libraries(swaplin_core PUBLIC ${SWAPLIN_ZLIB_STATIC})

add_library(swaplin_win32 STATIC src/platform/win32/win32_platform.cpp)
# uuid: the imaging component's class and interface identifiers, as data;
# the component itself is loaded by COM with the first preview picture.
target_link_libraries(swaplin_win32 PUBLIC swaplin_core version shell32 ole32 user32 gdi32 comctl32 comdlg32 winmm uuid)

# The Windows shell of the program: its entry, the dialog, its face and tips,
# the preview pane, and the worker threads.
set(SWAPLIN_WINDOW_SOURCES src/win32/main.cpp src/win32/main_dialog.cpp src/win32/window_face.cpp src/win32/accessible.cpp
    src/win32/tooltips.cpp src/win32/preview_pane.cpp src/win32/picture_decoder.cpp src/win32/worker.cpp)
add_executable(swaplin WIN32 ${SWAPLIN_WINDOW_SOURCES} src/win32/reading_pace.cpp res/swaplin.rc)
# windres reads these through the script; a change to them rebuilds it.
set_source_files_properties(res/swaplin.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/res/banner.bmp;${CMAKE_SOURCE_DIR}/res/banner80.bmp;${CMAKE_SOURCE_DIR}/res/banner96.bmp;${CMAKE_SOURCE_DIR}/res/banner128.bmp;${CMAKE_SOURCE_DIR}/res/swaplin.ico;${CMAKE_SOURCE_DIR}/res/swaplin.manifest;${CMAKE_SOURCE_DIR}/res/dialog.rc;${CMAKE_SOURCE_DIR}/res/look_name.rc")
target_link_libraries(swaplin PRIVATE swaplin_win32)
target_link_options(swaplin PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
# The program as it ships has no debug sections (its resources, version and
# manifest stay); the image as linked, with them, is kept beside it for
# debugging: a debugger loads swaplin.unstripped.exe for a swaplin.exe of the
# same build, the addresses being the same.
add_custom_command(TARGET swaplin POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:swaplin> $<TARGET_FILE_DIR:swaplin>/swaplin.unstripped.exe
    COMMAND ${CMAKE_STRIP} --strip-all $<TARGET_FILE:swaplin>
    VERBATIM)

# GoogleTest from Debian's sources, built with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(conformance_win32 tests/conformance/conformance_cases.cpp tests/conformance/win32_main.cpp
    tests/support/pe_image.cpp tests/support/zip_builder.cpp)
target_include_directories(conformance_win32 PRIVATE tests)
target_link_libraries(conformance_win32 PRIVATE swaplin_win32 gtest)
target_link_options(conformance_win32 PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_test(NAME conformance-win32 COMMAND conformance_win32)

# Holds a file open as a virus scanner does, for the cases of the wait for a
# short hold (the conformance cases start it from beside themselves); not
# part of the product.
add_executable(file_holder tests/holder/file_holder.cpp)
target_include_directories(file_holder PRIVATE src)
target_link_options(file_holder PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_dependencies(conformance_win32 file_holder)

# The stand-in client, once per version the tests need: standin/<version>/Trillian.exe.
foreach(version 1.9.0.0 2.0.0.0 3.1.0.0)
    string(REPLACE "." ";" parts ${version})
    list(GET parts 0 major)
    list(GET parts 1 minor)
    list(GET parts 2 third)
    list(GET parts 3 fourth)
    set(target standin_${major}_${minor}_${third}_${fourth})
    add_executable(${target} WIN32 tests/standin/trillian_standin.cpp tests/standin/trillian_standin.rc)
    target_include_directories(${target} PRIVATE src)
    target_compile_definitions(${target} PRIVATE STANDIN_VERSION_MAJOR=${major} STANDIN_VERSION_MINOR=${minor}
        STANDIN_VERSION_THIRD=${third} STANDIN_VERSION_FOURTH=${fourth})
    target_link_options(${target} PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
    set_target_properties(${target} PROPERTIES OUTPUT_NAME Trillian
        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/standin/${version})
endforeach()

# Reads the running window's geometry and tooltips for the end-to-end tests.
add_executable(window_face_probe tests/e2e/window_face_probe.cpp)
target_link_options(window_face_probe PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
# A stand-in for the tools the program starts (it logs its command line and
# working folder), and a probe that reads another program's window.
add_executable(tool_standin WIN32 tests/standin/tool_standin.cpp)
target_include_directories(tool_standin PRIVATE src)
target_link_options(tool_standin PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_executable(window_probe tests/probe/window_probe.cpp)
target_include_directories(window_probe PRIVATE src tests)
# oleacc and COM: the probe reads controls' accessible objects too.
target_link_libraries(window_probe PRIVATE oleacc ole32 oleaut32)
target_link_options(window_probe PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})

# End-to-end tests of the real programs under Wine and Xvfb. They use the
# native build's fixture builder, so the native preset is built first.
set(SWAPLIN_E2E_ENVIRONMENT
    "SWAPLIN_EXE=$<TARGET_FILE:swaplin>"
    "STANDIN_DIR=${CMAKE_BINARY_DIR}/standin"
    "WINDOW_FACE_PROBE=$<TARGET_FILE:window_face_probe>"
    "TOOL_STANDIN=$<TARGET_FILE:tool_standin>"
    "WINDOW_PROBE=$<TARGET_FILE:window_probe>"
    "FILE_HOLDER=$<TARGET_FILE:file_holder>"
    "SWAPLIN_PACED_EXE=$<TARGET_FILE:swaplin_paced>"
    "MAKE_INSTALLATION=${CMAKE_SOURCE_DIR}/build/native/make_installation")
file(GLOB SWAPLIN_E2E_TESTS CONFIGURE_DEPENDS tests/e2e/*_test.sh)
foreach(script ${SWAPLIN_E2E_TESTS})
    get_filename_component(name ${script} NAME_WE)
    add_test(NAME e2e-${name} COMMAND bash ${script})
    set_tests_properties(e2e-${name} PROPERTIES ENVIRONMENT "${SWAPLIN_E2E_ENVIRONMENT}" TIMEOUT 600)
endforeach()

# A newer swaplin.exe for the hand-over test: the same program with the
# version resource 3.2.0.0, which writes down its command line when started.
add_executable(swaplin_newer WIN32 ${SWAPLIN_WINDOW_SOURCES} src/win32/reading_pace.cpp
    tests/newer/newer_swaplin.rc tests/newer/record_start.cpp)
target_include_directories(swaplin_newer PRIVATE res)
target_link_libraries(swaplin_newer PRIVATE swaplin_win32)
target_link_options(swaplin_newer PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
set_target_properties(swaplin_newer PROPERTIES OUTPUT_NAME swaplin RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/newer)

# The program with a paced reading, for the tests that watch the window
# while it reads: it waits SWAPLIN_TEST_PACK_PAUSE_MS before each pack.
add_executable(swaplin_paced WIN32 ${SWAPLIN_WINDOW_SOURCES} tests/paced/reading_pace.cpp res/swaplin.rc)
target_link_libraries(swaplin_paced PRIVATE swaplin_win32)
target_link_options(swaplin_paced PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
set_target_properties(swaplin_paced PROPERTIES OUTPUT_NAME swaplin RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/paced)

# The Windows shell's own parts that need no window of the program's (the
# worker threads), tested under Wine.
add_executable(win32_unit_tests tests/win32/worker_test.cpp src/win32/worker.cpp)
target_include_directories(win32_unit_tests PRIVATE tests)
target_link_libraries(win32_unit_tests PRIVATE swaplin_win32 gtest gtest_main)
target_link_options(win32_unit_tests PRIVATE ${SWAPLIN_STATIC_RUNTIME})
add_test(NAME win32-unit COMMAND win32_unit_tests)

# The Wine bench's yardsticks (bench/wine_bench.sh), not part of the product:
# a windowed no-op and the floor of a silent switch's work; and the stopwatches
# of the window-open bench (bench/wine_window_open.sh), of the preview
# pane's (bench/wine_preview_pane.sh) and of the jobs done with the window
# open (bench/wine_window_jobs.sh).
foreach(yardstick noop_window wine_floor)
    add_executable(bench_${yardstick} WIN32 bench/wine/${yardstick}.cpp)
    target_link_options(bench_${yardstick} PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
endforeach()
# swaplin.exe's own dialog shown empty, with the program's manifest: the
# window-open bench's yardstick of what the window's template alone costs.
add_executable(bench_template_window WIN32 bench/wine/template_window.cpp bench/wine/template_window.rc)
target_include_directories(bench_template_window PRIVATE res)
target_link_options(bench_template_window PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
set_source_files_properties(bench/wine/template_window.rc PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/res/swaplin.manifest;${CMAKE_SOURCE_DIR}/res/dialog.rc;${CMAKE_SOURCE_DIR}/res/look_name.rc")
add_executable(bench_window_open bench/wine/window_open.cpp)
target_include_directories(bench_window_open PRIVATE tests)
target_link_options(bench_window_open PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_executable(bench_window_jobs bench/wine/window_jobs.cpp)
target_include_directories(bench_window_jobs PRIVATE tests)
target_link_options(bench_window_jobs PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_executable(bench_preview_pane bench/wine/preview_pane.cpp)
target_include_directories(bench_preview_pane PRIVATE tests)
target_link_options(bench_preview_pane PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
