#!/usr/bin/env bash
# Builds the program and its tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ (or $ASAN_BUILD_DIR) and runs the whole test suite there. Any sanitizer report
# (memory error, undefined behaviour, leak) fails the test that met it, and the script then
# exits non-zero. Leaks are suppressed only where scripts/lsan.supp proves them to be kept by a
# system library.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ASAN_BUILD_DIR:-$root/build-asan}
jobs=$(nproc)

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
fi
# Re-applied on every run, so that an existing folder is always a sanitizer build.
cmake -S "$root" -B "$build" -DBARCODE_SANITIZE=ON -DBARCODE_BENCH=OFF -DBARCODE_FUZZ=OFF -DBUILD_TESTING=ON >/dev/null
cmake --build "$build" -j "$jobs"

# Full unwinding on malloc: the ODBC drivers have no frame pointers, and only a full stack
# shows the driver frame that scripts/lsan.supp matches.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure -j "$jobs" --timeout 900
