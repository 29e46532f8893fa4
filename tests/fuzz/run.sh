#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer (leaks included) and
# UndefinedBehaviorSanitizer into build-fuzz/ (tests/sanitizers/sanitized_build.sh) and runs
# each for SECONDS (default 60), one after the other, or all at once with --parallel (one
# process per target).
#   tests/fuzz/run.sh [--parallel] [SECONDS] [TARGET...]
#   e.g. nice -n 19 tests/fuzz/run.sh 600;  nice -n 19 tests/fuzz/run.sh --parallel 3600
# Seeds are written by make_fuzz_corpus (the tests' document builders) and bench's
# make_text_pdf; the document targets are seeded as well with the corpus sweep's real-world
# files (real_seeds.sh, once per set of files). What a run finds is kept in
# build-fuzz/fuzz/<target>/corpus for the next run, a crashing, leaking or hanging input in
# build-fuzz/fuzz/<target>/ (crash-*, leak-*, timeout-*, oom-*). Prints one PASS or FAIL line
# per target with its rate (inputs/s), executions and coverage. VELLORA_BUILD_JOBS caps the
# build's jobs (default: one per core); VELLORA_CORPUS_FILES names the real-world files' folder;
# VELLORA_FUZZ_FLAGS adds libFuzzer options to every target's run, e.g. -detect_leaks=0: the
# leak check libFuzzer makes of each input that reaches new code costs the document targets
# about three quarters of their rate.
set -uo pipefail
repo="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$repo"
parallel=""
if [ "${1:-}" = --parallel ]; then parallel=yes; shift; fi
seconds=${1:-60}
shift $(( $# > 0 ? 1 : 0 ))
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(pdf_document page_operations json_configs bridge_router scope_paths)

source tests/sanitizers/sanitized_build.sh
build=$sanitized_build
configure_sanitized_build || exit 1
cmake --build "$build" -j"${VELLORA_BUILD_JOBS:-$(nproc)}" --target make_fuzz_corpus make_text_pdf \
  $(printf '%s_fuzzer ' "${targets[@]}") || exit 1

work="$build/fuzz"
seeds="$work/seeds"
rm -rf "$seeds"
mkdir -p "$seeds"
# make_text_pdf's documents: dense running text, and the same with a grey image on every page.
"$build/bin/make_text_pdf" "$seeds/text.pdf" 2 >/dev/null &&
  "$build/bin/make_text_pdf" "$seeds/image.pdf" 1 7 3000 >/dev/null &&
  "$build/bin/make_fuzz_corpus" "$seeds" "$seeds/text.pdf" "$seeds/image.pdf" || exit 1

# The longest input of a document target (real_seeds.sh cuts longer files to their first pages).
document_max_len=400000
max_len() {
  case $1 in
    pdf_document|page_operations) echo $document_max_len ;;
    bridge_router) echo 8192 ;;
    json_configs) echo 4096 ;;
    *) echo 1024 ;;
  esac
}
tests/fuzz/real_seeds.sh "$build" "$work" "${targets[@]}"

# Runs one target and prints its line.
fuzz_target() {
  local target=$1 log="$work/$1/run.log" status
  mkdir -p "$work/$target/corpus"
  # One input may take at most 30 s; memory past 2.5 GB is a fault too.
  "$build/bin/${target}_fuzzer" "$work/$target/corpus" "$seeds/$target" \
    -dict=tests/fuzz/pdf.dict -max_len="$(max_len "$target")" -max_total_time="$seconds" \
    -timeout=30 -rss_limit_mb=2560 -close_fd_mask=3 -print_final_stats=1 \
    -artifact_prefix="$work/$target/" ${VELLORA_FUZZ_FLAGS:-} >"$log" 2>&1
  status=$?
  local runs rate coverage
  runs=$(grep -oE '^stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  rate=$(grep -oE '^stat::average_exec_per_sec: *[0-9]+' "$log" | grep -oE '[0-9]+$')
  coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  if [ "$status" -eq 0 ]; then
    echo "PASS: fuzz $target: ${rate:-0} inputs/s, ${runs:-0} executions in ${seconds} s, ${coverage:-no coverage line}"
  else
    echo "FAIL: fuzz $target (exit $status): see $log"
    grep -E 'ERROR|SUMMARY|Test unit written' "$log" | head -5
  fi
  return "$status"
}

failed=0
if [ -n "$parallel" ]; then
  for target in "${targets[@]}"; do fuzz_target "$target" >"$work/$target.line" & done
  wait
  for target in "${targets[@]}"; do
    cat "$work/$target.line"
    grep -q '^PASS' "$work/$target.line" || failed=1
  done
else
  for target in "${targets[@]}"; do fuzz_target "$target" || failed=1; done
fi
exit $failed
