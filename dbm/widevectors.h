#pragma once

// The closure and extrapolation loops run over rows of a few dozen cells:
// on x86-64 they get a second build for AVX2, so a row of ten cells takes
// one vector step instead of two and a tail.
//
// The dispatch is our own and stays inside the defining file: the public
// function is an ordinary one that calls its AVX2 build or its default
// build on dbm_wideVectors(). No caller in another file sees a
// multiversioned function, so none depends on how a compiler dispatches
// one (clang 14 turned a call from another file of a target_clones
// function, declared with the attribute, into a call of its resolver,
// which returns the clone's address and runs nothing).
//
// The shape in the defining file: the body is DBM_VECTOR_BODY (always
// inlined, so its loops are compiled for the target of the function they
// land in); the AVX2 build a DBM_WIDE_BUILD function, the default build a
// DBM_DEFAULT_BUILD one, each of which only calls the body; the public
// function only picks one of them. Neither build is inlined into it, so the
// pick costs a load and a branch, not the body's prologue.
// One build differs in its code: the diagonal extrapolations' AVX2 build
// for dimensions up to 16 is written in intrinsics (dbm_extrapolation.cpp);
// the tests hold both builds to the same matrices.

#include <atomic>
#include <cstdint>

#if defined(__x86_64__)
#define DBM_WIDE_BUILD __attribute__((target("avx2"), noinline))
#else
#define DBM_WIDE_BUILD __attribute__((noinline))
#endif
#define DBM_DEFAULT_BUILD __attribute__((noinline))
#define DBM_VECTOR_BODY [[gnu::always_inline]] inline

namespace dbm_wide {
// Set at load time where the CPU has AVX2. Constant-initialised to false,
// so a call from a constructor that runs before that runs the default
// builds, which give the same results.
extern std::atomic<bool> on;
} // namespace dbm_wide

// True when the dispatched functions run their AVX2 builds: the CPU has
// AVX2, the choice was made at load time, and dbm_allowWideVectors did not
// turn them off.
inline bool dbm_wideVectors()
{
    return dbm_wide::on.load(std::memory_order_relaxed);
}

// Whether this CPU can run the AVX2 builds.
bool dbm_cpuHasWideVectors();

// false: the default builds run from now on; true: the AVX2 ones again
// where the CPU has them. For tests that compare the builds; not to be
// called while another thread uses the zone library.
void dbm_allowWideVectors(bool allowed);
