#pragma once

// Operations on clock difference diagrams. All take and return node
// references; a returned reference carries no count of its own, so the
// caller wraps it (a `cdd` handle) before the next operation. A diagram may
// hold paths whose clock constraints contradict each other; after
// cdd_reduce it denotes the empty set exactly when it is cddfalse.
//
// Failure: when a node would need more intervals than cdd_maxcddsize, the
// kernel reports error -21 once, sets cdd_errorcond, the recursion stops and
// the operation gives null (the condition cleared again). Every operation
// given null gives null; nothing is dereferenced. Callers that loop until a
// diagram is cddfalse must stop on null too.
// Zones are dbm matrices of dimension dim (clock 0 the reference clock).

#include "cdd/kernel.h"

// Operation codes of cdd_apply.
enum { cddop_and = 0, cddop_xor = 1 };

// a and b (op 0) or a xor b (op 1); null for any other code. Disjunction
// and difference go through complements: a or b is not(not a and not b),
// a minus b is a and not b.
node_* cdd_apply(node_* a, node_* b, int op);

// (f and g) or (not f and h).
node_* cdd_ite(node_* f, node_* g, node_* h);

// The diagram of a closed, non-empty zone: one path through one node per
// pair of clocks constrained in the zone's minimal constraint set, every
// other interval leading to cddfalse. Levels whose clocks are not both
// below dim are left out.
node_* cdd_from_dbm(const int* dbm, unsigned dim);

// Writes the closed zone of the first path of a reduced diagram into dbm
// (at each node the first interval that does not lead to cddfalse) and
// returns the diagram minus that zone. cddfalse yields the zone of all
// non-negative valuations and cddfalse. When the path is inconsistent (an
// unreduced diagram) the zone comes back empty ([0][0] < 0) and the
// diagram is returned unchanged.
node_* cdd_extract_dbm(node_* r, int* dbm, unsigned dim);

// The diagram without its inconsistent paths (exactly those whose interval
// constraints have no common real solution). A diagram whose paths are all
// consistent comes back as the same reference.
node_* cdd_reduce(node_* r);

// True when a xor b reduces to cddfalse: both denote the same set.
bool equiv(node_* a, node_* b);

// True when the closed, non-empty zone lies inside the diagram.
bool cdd_contains(node_* r, const int* dbm, unsigned dim);

// Existential quantification of the boolean levels l with levels[l] != 0
// and the clocks c with clocks[c] != 0 (arrays of cdd_levelcnt and
// cdd_clocknum entries).
node_* cdd_exist(node_* r, const int* levels, const int* clocks);

// Renaming: boolean level l becomes levels[l], clock c becomes clocks[c]
// (a permutation of the clocks that keeps clock 0, and boolean levels).
node_* cdd_replace(node_* r, const int* levels, const int* clocks);

// The same set with neighbouring intervals merged where the merge changes
// nothing.
node_* cdd_reduce2(node_* r);

// cdd_reduce(cdd_apply(a, b, op)) in one pass.
node_* cdd_apply_reduce(node_* a, node_* b, int op);

// Numbers of nodes and of edges reachable from r (the terminal not
// counted); -18 (reported) for null.
int cdd_nodecount(node_* r);
int cdd_edgecount(node_* r);

// Sets levels[l] to 1 for every clock level l whose pair contains clock.
void cdd_mark_clock(int* levels, int clock);

// r and low < difference <= high at the clock level; r itself when the
// interval is the whole line.
node_* add_bound(node_* r, int level, int low, int high);
