#pragma once

// Depth-first walks over the nodes of a diagram. The marking walks set the
// visit mark (bit 30) of each node they reach, stop at the terminal and at
// nodes already marked, and visit children in order; cdd_unmark undoes
// them. A diagram must be unmarked before the next marking walk.

#include "cdd/kernel.h"

void cdd_mark(node_* r);
// Adds one to *count per node marked.
void cdd_markcount(node_* r, int* count);
// Adds one to *count per child of each CDD node marked, two per BDD node.
void cdd_markedgecount(node_* r, int* count);
// Clears the visit mark of every marked node reachable from r.
void cdd_unmark(node_* r);

// Diagnostic: walks the children while their counts are not 0; at the first
// child of count 0 writes "Invalid CDD\n" to standard error and stops.
// 1 when the walk met no such child, else 0.
int cdd_check(node_* r);
