# Initial cache for the fuzzing build: cmake -C fuzz/FuzzCache.cmake -S . -B build-fuzz
# Every project library is compiled for coverage-guided fuzzing with AddressSanitizer and
# UndefinedBehaviorSanitizer; only the fuzz targets link libFuzzer's main.
set(CMAKE_C_COMPILER clang CACHE STRING "")
set(CMAKE_CXX_COMPILER clang++ CACHE STRING "")
set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "")
set(BARCODE_FUZZ_FLAGS "-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer")
set(CMAKE_C_FLAGS "${BARCODE_FUZZ_FLAGS}" CACHE STRING "")
set(CMAKE_CXX_FLAGS "${BARCODE_FUZZ_FLAGS}" CACHE STRING "")
set(CMAKE_EXE_LINKER_FLAGS "-fsanitize=address,undefined" CACHE STRING "")
set(BARCODE_FUZZ ON CACHE BOOL "")
set(BARCODE_SANITIZE OFF CACHE BOOL "")
set(BARCODE_BENCH OFF CACHE BOOL "")
set(BUILD_TESTING OFF CACHE BOOL "")
