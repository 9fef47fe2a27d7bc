#pragma once

// The closure and extrapolation loops run over rows of a few dozen cells:
// on x86-64 they get a second build for AVX2, picked once at load time, so
// a row of ten cells takes one vector step instead of two and a tail.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define DBM_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef DBM_WIDE_VECTORS
#define DBM_WIDE_VECTORS
#endif
