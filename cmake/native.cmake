# Host build: the host platform layer, unit and conformance tests, benchmark.

# Sanitizers (and, for fuzzing, coverage) go into every library as well as
# into the programs: a fault in the core is what they are there to catch.
# swaplin_core is defined before this file, so it gets the options itself;
# every target defined below takes them from the directory.
option(SWAPLIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(SWAPLIN_FUZZ "Build the fuzz targets (clang's libFuzzer), everything instrumented" OFF)
set(SWAPLIN_INSTRUMENTATION "")
if(SWAPLIN_SANITIZE OR SWAPLIN_FUZZ)
    list(APPEND SWAPLIN_INSTRUMENTATION
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
endif()
if(SWAPLIN_FUZZ)
    list(APPEND SWAPLIN_INSTRUMENTATION -fsanitize=fuzzer-no-link)
endif()
if(SWAPLIN_INSTRUMENTATION AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # GCC's flow analysis under the sanitizers warns of optional texts
    # "maybe used uninitialized" that are not.
    list(APPEND SWAPLIN_INSTRUMENTATION -Wno-maybe-uninitialized)
endif()
if(SWAPLIN_INSTRUMENTATION)
    target_compile_options(swaplin_core PRIVATE ${SWAPLIN_INSTRUMENTATION})
    add_compile_options(${SWAPLIN_INSTRUMENTATION})
    add_link_options(-fsanitize=address,undefined)
endif()

# Pack archives are inflated with the system's zlib.
find_package(ZLIB REQUIRED)
target_link_libraries(swaplin_core PUBLIC ZLIB::ZLIB)

file(GLOB SWAPLIN_HOST_SOURCES CONFIGURE_DEPENDS src/platform/host/*.cpp)
add_library(swaplin_host STATIC ${SWAPLIN_HOST_SOURCES})
target_link_libraries(swaplin_host PUBLIC swaplin_core)

find_package(GTest REQUIRED)
include(GoogleTest)

file(GLOB SWAPLIN_TEST_SUPPORT CONFIGURE_DEPENDS tests/support/*.cpp)
add_library(swaplin_test_support STATIC ${SWAPLIN_TEST_SUPPORT})
target_link_libraries(swaplin_test_support PUBLIC swaplin_host GTest::gtest)
target_include_directories(swaplin_test_support PUBLIC tests)

file(GLOB SWAPLIN_UNIT_TESTS CONFIGURE_DEPENDS tests/unit/*.cpp)
add_executable(unit_tests ${SWAPLIN_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE swaplin_test_support GTest::gtest_main)
# The layering test reads the sources' includes.
target_compile_definitions(unit_tests PRIVATE SWAPLIN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
# The unit tests also read what the Windows build made (the stand-in's
# resource-compiled version information); scripts/test builds it first.
gtest_discover_tests(unit_tests TEST_PREFIX "unit/"
    PROPERTIES ENVIRONMENT "SWAPLIN_WINDOWS_BUILD=${CMAKE_SOURCE_DIR}/build/windows")

# The name fold's table is what its generator writes from Unicode's data.
add_test(NAME tools/upper_case_table COMMAND python3 ${CMAKE_SOURCE_DIR}/tools/make_upper_case_table.py --check)
set_tests_properties(tools/upper_case_table PROPERTIES SKIP_RETURN_CODE 77)

add_executable(conformance_host tests/conformance/conformance_cases.cpp tests/conformance/host_main.cpp)
target_link_libraries(conformance_host PRIVATE swaplin_test_support)
gtest_discover_tests(conformance_host TEST_PREFIX "conformance-host/")

# Benchmarks: the silent run against the floor of its work, and an install
# from a large archive against unzip -q.
add_executable(swaplin_bench bench/bench_silent_run.cpp)
target_link_libraries(swaplin_bench PRIVATE swaplin_test_support)
add_executable(swaplin_install_bench bench/bench_install.cpp)
target_link_libraries(swaplin_install_bench PRIVATE swaplin_test_support)

# The kill test: silent runs killed at random moments. A short form runs with
# the tests; `build/native/kill_test --runs 500` is the long form.
add_executable(kill_test tests/kill/kill_test.cpp)
target_link_libraries(kill_test PRIVATE swaplin_test_support)
add_test(NAME kill/short COMMAND kill_test --runs 25)
add_test(NAME kill/look-short COMMAND kill_test --runs 25 --look)
# Installs from an archive killed the same way: `install_kill_test --runs 300`.
add_executable(install_kill_test tests/kill/install_kill_test.cpp)
target_link_libraries(install_kill_test PRIVATE swaplin_test_support)
add_test(NAME kill/install-short COMMAND install_kill_test --runs 10)
add_test(NAME kill/install-window-short COMMAND install_kill_test --runs 10 --window)
add_test(NAME kill/install-look-short COMMAND install_kill_test --runs 10 --look)

add_executable(make_installation tools/make_installation.cpp)
target_link_libraries(make_installation PRIVATE swaplin_test_support)

# Fuzz targets: one per fuzz/fuzz_*.cpp, its seeds in fuzz/corpus/<name>/.
# Configure with the "fuzz" preset (clang); scripts/fuzz runs them.
if(SWAPLIN_FUZZ)
    # The build fails unless every library the targets link carries the
    # sanitizers and the coverage the fuzzer steers by.
    set(SWAPLIN_FUZZ_LIBRARIES swaplin_core swaplin_host swaplin_test_support)
    set(library_files "")
    foreach(library ${SWAPLIN_FUZZ_LIBRARIES})
        list(APPEND library_files $<TARGET_FILE:${library}>)
    endforeach()
    add_custom_target(fuzz_instrumentation_check
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DLIBRARIES=${library_files}"
            "-DMARKERS=__asan_report_;__ubsan_handle_;__sanitizer_cov_"
            -P ${CMAKE_SOURCE_DIR}/cmake/check_instrumented.cmake
        DEPENDS ${SWAPLIN_FUZZ_LIBRARIES}
        COMMENT "Checking that the fuzzed libraries are instrumented"
        VERBATIM)

    add_custom_target(fuzz_targets)
    file(GLOB SWAPLIN_FUZZ_SOURCES CONFIGURE_DEPENDS fuzz/fuzz_*.cpp)
    foreach(source ${SWAPLIN_FUZZ_SOURCES})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_link_options(${name} PRIVATE -fsanitize=fuzzer)
        target_link_libraries(${name} PRIVATE swaplin_test_support)
        add_dependencies(${name} fuzz_instrumentation_check)
        add_dependencies(fuzz_targets ${name})
    endforeach()
elseif(SWAPLIN_SANITIZE)
    add_custom_target(sanitizer_check ALL
        COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} "-DLIBRARIES=$<TARGET_FILE:swaplin_core>;$<TARGET_FILE:swaplin_host>"
            "-DMARKERS=__asan_report_;__ubsan_handle_"
            -P ${CMAKE_SOURCE_DIR}/cmake/check_instrumented.cmake
        DEPENDS swaplin_core swaplin_host
        VERBATIM)
endif()
