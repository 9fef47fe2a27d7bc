// The choice between the AVX2 and the default builds of the vector loops.
#include "dbm/widevectors.h"

std::atomic<bool> dbm_wide::on{false};

namespace {

// Runs with the constructors of this program, once.
[[maybe_unused]] const bool chosen = [] {
    dbm_wide::on.store(dbm_cpuHasWideVectors(), std::memory_order_relaxed);
    return true;
}();

} // namespace

bool dbm_cpuHasWideVectors()
{
#if defined(__x86_64__)
    // Also asked from the constructors, which may run before the one that
    // reads the CPU model: the init is idempotent.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
#else
    return false;
#endif
}

void dbm_allowWideVectors(bool allowed)
{
    dbm_wide::on.store(allowed && dbm_cpuHasWideVectors(), std::memory_order_relaxed);
}
