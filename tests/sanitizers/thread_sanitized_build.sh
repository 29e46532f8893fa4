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
# GLib's slice allocator hands memory between threads under locks of its own (futexes, not
# pthreads), which ThreadSanitizer cannot see: every reuse would read as a race. Plain malloc
# instead.
export G_SLICE=always-malloc
# Any race report fails its test (exit code 66 is ThreadSanitizer's default). The lock-order
# detector is off: Cairo's font-map lock, released by one thread while another waits on a
# font's lock (Type 3 glyphs drawn on several threads), makes it fail its own internal check
# and hang the program.
export TSAN_OPTIONS="halt_on_error=1:detect_deadlocks=0:suppressions=$sanitizers/tsan.supp"
