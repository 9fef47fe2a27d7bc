// The package kernel: its state, start and end.
#include "cdd/kernel.h"

#include <cstdio>
#include <cstdlib>

#include "cdd/cache.h"
#include "cdd/kernel_internal.h"

using namespace cdd_kernel;

// Lies outside the chunks, so cdd_manager_of must not be used on it; the saturated count makes
// cdd_rec_deref turn away before that lookup. Its level is the largest the field can hold, so it
// counts as deeper than the others.
node_ cdd_terminal = {nullptr, CDD_TERMINAL_LEVEL | (CDD_MAXREF << 20)};

int cdd_running = 0;
int cdd_errorcond = 0;
int cdd_maxcddsize = 0;
int cdd_maxcddused = 0;
int cdd_levelcnt = 0;
int cdd_clocknum = 0;
LevelInfo* cdd_levelinfo = nullptr;
int32_t* cdd_diff2level = nullptr;
nodemanager_** cddmanager = nullptr;
nodemanager_* bddmanager = nullptr;
int cdd_chunkcnt = 0;
int cdd_gbccnt = 0;
clock_t cdd_gbcclock = 0;
int cdd_rehashcnt = 0;
clock_t cdd_rehashclock = 0;

elem_* cdd_refstack = nullptr;
size_t cdd_refstacksize = 0;
size_t cdd_refstacktop = 0;

namespace cdd_kernel {

cdd_prehandler pregbc_handler = nullptr;
cdd_gbchandler postgbc_handler = nullptr;
cdd_prehandler prerehash_handler = nullptr;
cdd_rehashhandler postrehash_handler = nullptr;

// Scratch words for hashing the pairs of one node (2 per pair).
uint32_t* hashwords = nullptr;

} // namespace cdd_kernel

namespace {

cdd_errorhandler error_handler = cdd_default_errorhandler;

// Serves both cdd_done and a cdd_init that failed halfway, so some pointers may still be null and
// free_manager has to accept null. The pointers are cleared afterwards so that nothing is freed
// twice.
void release_all()
{
    cdd_operator_done();
    if (cddmanager) {
        // The array has one entry more than the limit: a limit of 10 gives entries 0 to 10.
        for (int k = 0; k <= cdd_maxcddsize; ++k)
            free_manager(cddmanager[k]);
        std::free(cddmanager);
    }
    free_manager(bddmanager);
    std::free(cdd_refstack);
    std::free(cdd_levelinfo);
    std::free(cdd_diff2level);
    std::free(hashwords);
    cddmanager = nullptr;
    bddmanager = nullptr;
    cdd_refstack = nullptr;
    cdd_levelinfo = nullptr;
    cdd_diff2level = nullptr;
    hashwords = nullptr;
    cdd_refstacksize = 0;
    cdd_refstacktop = 0;
    cdd_levelcnt = 0;
    cdd_clocknum = 0;
}

} // namespace

void cdd_default_errorhandler(int code)
{
    std::fprintf(stderr, "CDD Error: %d\n", code);
}

void cdd_error_hook(cdd_errorhandler handler)
{
    error_handler = handler;
}

int cdd_error(int code)
{
    if (error_handler)
        error_handler(code);
    return code;
}

const char* cdd_versionstr()
{
    static char buffer[100];
    std::snprintf(buffer, sizeof buffer, "KL CDD package release %d.%d", 0, 2);
    return buffer;
}

int cdd_versionnum()
{
    return 2;
}

int cdd_init(int maxcddsize, int cachesize, int refstacksize)
{
    // Checked before anything is written, so a second start leaves the running package as it was.
    if (cdd_running)
        return cdd_error(-5);
    if (maxcddsize > CDD_MAXINTERVALS)
        maxcddsize = CDD_MAXINTERVALS; // a larger node would not fit a chunk
    // Stored after the cut, since release_all uses it as the last index of the manager array.
    cdd_maxcddsize = maxcddsize;
    cdd_maxcddused = 0;
    cdd_errorcond = 0;
    cdd_levelcnt = 0;
    cdd_clocknum = 0;
    cdd_chunkcnt = 0;
    cdd_gbccnt = 0;
    cdd_gbcclock = 0;
    cdd_rehashcnt = 0;
    cdd_rehashclock = 0;
    // The collection and rehash hooks start afresh here, so a client has to install its own after
    // cdd_init.
    pregbc_handler = nullptr;
    prerehash_handler = nullptr;
    postgbc_handler = cdd_default_gbhandler;
    postrehash_handler = cdd_default_rehashhandler;
    cdd_terminal.next = nullptr;
    cdd_terminal.info = CDD_TERMINAL_LEVEL | (CDD_MAXREF << 20);
    opid = 0;
    applyop = 0;

    // Comes before the other allocations, so a failure can return without release_all.
    int err = cdd_operator_init(cachesize);
    if (err != 0)
        return err;
    // At least one pair, because malloc of zero bytes may return null and would pass for a lack of
    // memory below.
    size_t stacksize = refstacksize > 0 ? static_cast<size_t>(refstacksize) : 1;
    cdd_refstack = static_cast<elem_*>(std::malloc(stacksize * sizeof(elem_)));
    cdd_refstacksize = stacksize;
    cdd_refstacktop = 0;
    // Two words per pair of the largest node allowed.
    size_t words = 2 * static_cast<size_t>(maxcddsize > 1 ? maxcddsize : 1);
    hashwords = static_cast<uint32_t*>(std::malloc(words * sizeof(uint32_t)));
    cddmanager = static_cast<nodemanager_**>(std::calloc(
        static_cast<size_t>(maxcddsize > 0 ? maxcddsize : 0) + 1, sizeof(nodemanager_*)));
    bddmanager = new_manager(sizeof(bddNode_), bdd_hash_func);
    // The four results are tested together; release_all copes with whichever of them are null.
    if (!cdd_refstack || !hashwords || !cddmanager || !bddmanager) {
        release_all();
        return cdd_error(-1);
    }
    // Set only once everything exists, so cdd_done after a failed start does nothing.
    cdd_running = 1;
    return 0;
}

void cdd_done()
{
    if (!cdd_running)
        return;
    release_all();
    cdd_running = 0;
}
