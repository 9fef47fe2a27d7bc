#pragma once
#include <cstdint>

// The search options the server keeps and copies into every model checker.
// A default record holds the server's start-up values.
struct VerificationOptions
{
    // 0 DBMs, 1 compact storage, 2 bit-state hashing, 3 convex hulls; bit 4
    // (16) also makes activation add the meta variable "#passed mode".
    int32_t representation = 1;
    int32_t order = 0;     // 0 breadth-first, 1 depth-first, 2 random depth-first
    int32_t trace = 0;     // 0 none, 1 some, 2 shortest, 3 fastest
    int32_t reduction = 1; // state-space reduction level, copied to spaceOpt
    int32_t passedSize = 1 << 27; // bits of a bit-state table
    bool warnings = false;        // copied to the global warnings
    bool reuse = false;           // a search may continue the previous one
    bool verbose = false;         // progress reports
    bool sweepLine = false;       // the sweep-line passed-and-waiting list
    int32_t normalisationKind = 0; // 0 automatic, 1 difference, 2 local, 3 LU
};

// Set by each model checker from its options when it is built; read by the
// compiled model and the filters while they work.
// While set, every evaluation failure that is absorbed writes one line to
// standard error.
extern bool warnings;
// The reduction level that decides which states the searches store.
extern int32_t spaceOpt;

// Start-up values of both flags (warnings false, spaceOpt 1).
void resetSearchFlags();
