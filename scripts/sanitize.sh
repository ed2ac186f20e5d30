#!/usr/bin/env bash
# The test suite under the sanitizers, each build in a folder of its own:
# - AddressSanitizer and UndefinedBehaviorSanitizer into build-asan/ (or $ASAN_BUILD_DIR),
#   running the whole suite. Any report (memory error, undefined behaviour, leak) fails the
#   test that met it. Leaks are suppressed only where scripts/lsan.supp proves them to be kept
#   by a system library.
# - ThreadSanitizer into build-tsan/ (or $TSAN_BUILD_DIR), running the tests of the code that
#   works on two threads: printing (the job on a worker), the preview, the designer, the
#   window's print flow and the test that paints one template on two threads at once. Any
#   race fails the test; scripts/tsan.supp holds only reports proven to stand inside a system
#   library.
# With --address or --thread only that build runs. The script exits non-zero when a test fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
run_address=1
run_thread=1
case "${1:-}" in
  --address) run_thread=0 ;;
  --thread) run_address=0 ;;
  "") ;;
  *) echo "usage: $0 [--address|--thread]" >&2; exit 2 ;;
esac

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
export QT_QPA_PLATFORM=offscreen

if [ "$run_address" = 1 ]; then
  build=${ASAN_BUILD_DIR:-$root/build-asan}
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  # Re-applied on every run, so that an existing folder is always a sanitizer build.
  cmake -S "$root" -B "$build" -DBARCODE_SANITIZE=ON -DBARCODE_SANITIZE_THREAD=OFF -DBARCODE_BENCH=OFF -DBARCODE_FUZZ=OFF -DBUILD_TESTING=ON >/dev/null
  cmake --build "$build" -j "$jobs"

  # Full unwinding on malloc: the ODBC drivers have no frame pointers, and only a full stack
  # shows the driver frame that scripts/lsan.supp matches.
  (
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1:detect_stack_use_after_return=1:fast_unwind_on_malloc=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp:print_suppressions=0
    cd "$build"
    ctest --output-on-failure -j "$jobs" --timeout 900
  )
fi

if [ "$run_thread" = 1 ]; then
  build=${TSAN_BUILD_DIR:-$root/build-tsan}
  # The tests of code on two threads, and what they start (the program, its template store);
  # tst_suiteconnect and tst_secrets run the relay to the suite's server (a thread per
  # connection) in the test and in the program it starts.
  tests=(tst_twothreads tst_render tst_report tst_printjob tst_printing tst_readback tst_designer tst_counter
         tst_designwindow tst_windowprint tst_suiteconnect tst_secrets)
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  fi
  cmake -S "$root" -B "$build" -DBARCODE_SANITIZE=OFF -DBARCODE_SANITIZE_THREAD=ON -DBARCODE_BENCH=OFF -DBARCODE_FUZZ=OFF -DBUILD_TESTING=ON >/dev/null
  cmake --build "$build" -j "$jobs" --target "${tests[@]}" barcode-labels template_store demo_account_sets
  (
    # halt_on_error: the first race fails the test that met it, with both stacks.
    # ignore_noninstrumented_modules: Debian's Qt, fontconfig and FreeType are not built with
    # ThreadSanitizer, so the locks inside them are invisible to it, and what they copy, allocate
    # and free under those locks (Qt's image scaling on its own thread pool, measured: every
    # such report had both stacks wholly inside Qt's pooled threads) would be reported as
    # races. Only the interceptors called from those libraries are ignored; every access of the
    # program's own code is still checked.
    # die_after_fork=0: the tests start cupsd, lpadmin and the program through QProcess, whose
    # child only sets its death signal and execs.
    export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:ignore_noninstrumented_modules=1:die_after_fork=0:second_deadlock_stack=1"
    cd "$build"
    regex="^($(IFS='|'; echo "${tests[*]}"))\$"
    ctest --output-on-failure -j "$jobs" --timeout 900 -R "$regex"
  )
fi
