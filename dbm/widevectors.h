#pragma once

// The closure and extrapolation loops run over rows of a few dozen cells:
// on x86-64 they get a second build for AVX2, picked once at load time, so
// a row of ten cells takes one vector step instead of two and a tail.
//
// DBM_WIDE_VECTORS goes on the definition. The compilers differ on the
// declarations callers see: clang refuses to turn a function multiversioned
// after a call and makes its callers call the dispatcher only when their
// declaration carries the attribute, while gcc would give each such caller
// a dispatcher of its own that cannot reach the clones. So the header's
// declaration carries DBM_WIDE_VECTORS_DECLARATION, the attribute under
// clang only.
#if defined(__x86_64__) && defined(__has_attribute)
#if __has_attribute(target_clones)
#define DBM_WIDE_VECTORS __attribute__((target_clones("avx2", "default")))
#endif
#endif
#ifndef DBM_WIDE_VECTORS
#define DBM_WIDE_VECTORS
#endif

#if defined(__clang__)
#define DBM_WIDE_VECTORS_DECLARATION DBM_WIDE_VECTORS
#else
#define DBM_WIDE_VECTORS_DECLARATION
#endif
