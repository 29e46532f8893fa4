#pragma once

// Marks a hot loop function to be compiled twice, for AVX2 and for the
// baseline instruction set, the right copy being chosen when the program
// loads. Needs the GNU toolchain's ifunc support; elsewhere it is a no-op.
// Not under ThreadSanitizer: the chooser runs while the program is loaded,
// before the sanitizer is set up, and its instrumented code crashes there.
#if defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELLORA_UNDER_THREAD_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_THREAD__)
#define VELLORA_UNDER_THREAD_SANITIZER 1
#endif

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(VELLORA_UNDER_THREAD_SANITIZER)
#define VELLORA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VELLORA_WIDE_VECTORS
#endif
