#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/ (or $FUZZ_BUILD_DIR) and runs them.
#   scripts/fuzz.sh TARGET SECONDS   one target (template_text, template, settings, cipher, connection,
#                                    label_stock, tds, status_answer,
#                                    printer_attributes)
#   scripts/fuzz.sh all SECONDS      every target, one after the other
#   scripts/fuzz.sh --smoke          every target for about 20 seconds (CI)
#   scripts/fuzz.sh --runs N TARGET  one target for N executions (the long runs of the report)
# Each run works on a copy of the target's seed corpus in fuzz/corpus/, so the repository is
# never changed; new inputs found are kept in the copy, whose folder is printed. A finding
# (crash, sanitizer report, leak, time-out) ends the script with a non-zero status and leaves
# the reproducing input in the work folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
targets=(template_text template settings cipher connection label_stock tds status_answer printer_attributes)

usage() {
  echo "usage: $0 (TARGET SECONDS | all SECONDS | --smoke)" >&2
  echo "targets: ${targets[*]}" >&2
  exit 2
}

runs=0
case "${1:-}" in
  --smoke) selected=("${targets[@]}"); seconds=20 ;;
  --runs) [ $# -eq 3 ] || usage; [[ "$2" =~ ^[0-9]+$ ]] || usage; runs=$2; selected=("$3"); seconds=0
          [[ " ${targets[*]} " == *" $3 "* ]] || usage ;;
  all) [ $# -eq 2 ] || usage; selected=("${targets[@]}"); seconds=$2 ;;
  template_text|template|settings|cipher|connection|label_stock|tds|status_answer|printer_attributes) [ $# -eq 2 ] || usage; selected=("$1"); seconds=$2 ;;
  *) usage ;;
esac
[[ "$seconds" =~ ^[0-9]+$ ]] || usage

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -C "$root/fuzz/FuzzCache.cmake" -S "$root" -B "$build" "${generator[@]}" >/dev/null
fi
names=()
for t in "${selected[@]}"; do names+=("fuzz_$t"); done
cmake --build "$build" -j "${FUZZ_JOBS:-$(nproc)}" --target "${names[@]}"

work=${FUZZ_WORK_DIR:-$build/fuzz-work}
mkdir -p "$work"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:halt_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$root/scripts/lsan.supp
export QT_QPA_PLATFORM=offscreen
# The settings target writes its file for every input: on a memory file system that costs
# nothing, so it runs many times faster.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
  export TMPDIR=/dev/shm
fi

status=0
printf '%-14s %12s %8s %8s %s\n' target executions corpus seconds result
for t in "${selected[@]}"; do
  corpus=$work/corpus-$t
  rm -rf "$corpus"
  mkdir -p "$corpus"
  # The parser alone starts from the same seeds as the parser with the renderer.
  seeds=$t
  [ "$t" = template_text ] && seeds=template
  cp "$root/fuzz/corpus/$seeds/"* "$corpus/"
  log=$work/$t.log
  result=ok
  started=$SECONDS
  limit=(-max_total_time="$seconds")
  [ "$runs" -gt 0 ] && limit=(-runs="$runs")
  options=()
  # The parser alone: inputs up to 4 KB keep it at well over 10,000 executions a second; the
  # seeds are longer, and their first 4 KB hold every part of a template.
  [ "$t" = template_text ] && options=(-max_len=4096)
  # -timeout: an input that takes longer than this is a hang, reported as a finding.
  if ! (cd "$work" && "$build/bin/fuzz_$t" "${limit[@]}" "${options[@]}" -timeout=25 -rss_limit_mb=4096 \
          -print_final_stats=1 -artifact_prefix="$work/$t-" "$corpus" >"$log" 2>&1); then
    result="FINDING, see $log"
    status=1
  fi
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  files=$(find "$corpus" -type f | wc -l)
  printf '%-14s %12s %8s %8s %s\n' "$t" "${executions:-?}" "$files" "$((SECONDS - started))" "$result"
done
exit $status
