# mingw-w64 build: swaplin.exe, the stand-in client and the Windows-side tests.
enable_language(RC)
add_compile_definitions(UNICODE _UNICODE)
# Static C and C++ runtimes: the programs run from any folder with no DLL beside them.
set(SWAPLIN_STATIC_RUNTIME -static -static-libgcc -static-libstdc++)

add_library(swaplin_win32 STATIC src/platform/win32/win32_platform.cpp)
target_link_libraries(swaplin_win32 PUBLIC swaplin_core version shell32 user32 gdi32 comctl32)

add_executable(swaplin WIN32 src/platform/win32/main.cpp res/swaplin.rc)
target_link_libraries(swaplin PRIVATE swaplin_win32)
target_link_options(swaplin PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})

# GoogleTest from Debian's sources, built with the cross compiler.
set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

add_executable(conformance_win32 tests/conformance/conformance_cases.cpp tests/conformance/win32_main.cpp
    tests/support/pe_image.cpp)
target_include_directories(conformance_win32 PRIVATE tests)
target_link_libraries(conformance_win32 PRIVATE swaplin_win32 gtest)
target_link_options(conformance_win32 PRIVATE -municode ${SWAPLIN_STATIC_RUNTIME})
add_test(NAME conformance-win32 COMMAND conformance_win32)
