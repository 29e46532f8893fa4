# Sourced by scripts/test-thread-sanitized: the ThreadSanitizer build folder and its settings.
#
# build-tsan/ is configured with clang and -DVELLORA_SANITIZE=thread at -O1. ThreadSanitizer
# sees the engine's own memory accesses and every lock taken through pthreads, also inside the
# system libraries (Poppler, QPDF, Cairo, GLib), which are not instrumented themselves.
thread_sanitized_build=build-tsan

configure_thread_sanitized_build() {
  [ -f "$thread_sanitized_build/CMakeCache.txt" ] && return 0
  CC=clang CXX=clang++ cmake -S . -B "$thread_sanitized_build" -G Ninja -DVELLORA_SANITIZE=thread \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g" >/dev/null
}

sanitizers="$(pwd)/tests/sanitizers"
# Any race report fails its test (exit code 66 is ThreadSanitizer's default).
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$sanitizers/tsan.supp"
