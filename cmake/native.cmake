# Host build: the host platform layer, unit and conformance tests, benchmark.
option(SWAPLIN_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(SWAPLIN_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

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
# The unit tests also read what the Windows build made (the stand-in's
# resource-compiled version information); scripts/test builds it first.
gtest_discover_tests(unit_tests TEST_PREFIX "unit/"
    PROPERTIES ENVIRONMENT "SWAPLIN_WINDOWS_BUILD=${CMAKE_SOURCE_DIR}/build/windows")

add_executable(conformance_host tests/conformance/conformance_cases.cpp tests/conformance/host_main.cpp)
target_link_libraries(conformance_host PRIVATE swaplin_test_support)
gtest_discover_tests(conformance_host TEST_PREFIX "conformance-host/")

file(GLOB SWAPLIN_BENCH_SOURCES CONFIGURE_DEPENDS bench/*.cpp)
if(SWAPLIN_BENCH_SOURCES)
    add_executable(swaplin_bench ${SWAPLIN_BENCH_SOURCES})
    target_link_libraries(swaplin_bench PRIVATE swaplin_test_support)
endif()

# The kill test: silent runs killed at random moments. A short form runs with
# the tests; `build/native/kill_test --runs 500` is the long form.
add_executable(kill_test tests/kill/kill_test.cpp)
target_link_libraries(kill_test PRIVATE swaplin_test_support)
add_test(NAME kill/short COMMAND kill_test --runs 25)

add_executable(make_installation tools/make_installation.cpp)
target_link_libraries(make_installation PRIVATE swaplin_test_support)

# Fuzz targets (clang's libFuzzer): configure with -DSWAPLIN_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++.
option(SWAPLIN_FUZZ "Build the fuzz targets" OFF)
if(SWAPLIN_FUZZ)
    add_executable(fuzz_client_files fuzz/fuzz_client_files.cpp)
    target_compile_options(fuzz_client_files PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_options(fuzz_client_files PRIVATE -fsanitize=fuzzer,address,undefined)
    target_link_libraries(fuzz_client_files PRIVATE swaplin_host)
endif()
