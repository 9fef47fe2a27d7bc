#pragma once

// The whole clock difference diagram package: the kernel (package state,
// nodes, counts), the caches, the bound diagrams, the traversals, the
// operations and the counted handle.
//
// Failures cross the border of the package as C-style returns: negative
// error codes (reported by cdd_error to its hook, which prints them unless
// replaced; the last one kept in cdd_errorcond) and
// null results, as said at each function. Exhausted memory in the kernel's
// node tables is the one exception, std::bad_alloc, since the recursive
// operations cannot carry a code back; the reference stack guards restore
// the stack top as it unwinds. A caller checks the return at the call and, in
// the verifier, turns it into its own exception there. Broken contracts are
// not failures: the debug build stops at them.

#include "cdd/cache.h"
#include "cdd/cddop.h"
#include "cdd/cppext.h"
#include "cdd/kernel.h"
#include "cdd/relax.h"
#include "cdd/traverse.h"
