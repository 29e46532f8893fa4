#pragma once

// Marks a hot loop function to be compiled twice, for AVX2 and for the
// baseline instruction set, the right copy being chosen when the program
// loads. Needs the GNU toolchain's ifunc support; elsewhere it is a no-op.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__)
#define VELLORA_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#else
#define VELLORA_WIDE_VECTORS
#endif
