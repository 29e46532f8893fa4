# Sourced by scripts/test-sanitized and tests/fuzz/run.sh: the one sanitised build folder and
# the sanitizers' settings for what runs from it.
#
# build-fuzz/ is configured with clang, -DVELLORA_FUZZ=ON (AddressSanitizer with leak detection,
# UndefinedBehaviorSanitizer, libFuzzer's coverage) at -O1, so one build serves both the
# sanitised tests and the fuzz targets.
sanitized_build=build-fuzz

configure_sanitized_build() {
  [ -f "$sanitized_build/CMakeCache.txt" ] && return 0
  CC=clang CXX=clang++ cmake -S . -B "$sanitized_build" -G Ninja -DVELLORA_FUZZ=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only" >/dev/null
}

sanitizers="$(pwd)/tests/sanitizers"
export ASAN_OPTIONS="detect_leaks=1"
export LSAN_OPTIONS="suppressions=$sanitizers/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$sanitizers/ubsan.supp"
