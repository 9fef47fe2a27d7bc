#pragma once

// The whole clock difference diagram package: the kernel (package state,
// nodes, counts), the caches, the bound diagrams, the traversals, the
// operations and the counted handle.

#include "cdd/relax.h"
#include "cdd/cache.h"
#include "cdd/cddop.h"
#include "cdd/cppext.h"
#include "cdd/kernel.h"
#include "cdd/traverse.h"
