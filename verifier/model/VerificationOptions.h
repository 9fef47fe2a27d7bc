#pragma once
#include <cstdint>

// Values of the option fields below. The fields stay int32_t: they are
// written from client text, which may hold any number, and compared.

// representation: how the passed states are kept.
enum Representation : int32_t {
    REPRESENTATION_DBM = 0,
    REPRESENTATION_COMPACT = 1,
    REPRESENTATION_BIT_STATE = 2,  // under-approximation
    REPRESENTATION_CONVEX_HULL = 3 // over-approximation
};
// Set beside a representation, it makes activation add the meta variable
// "#passed mode".
constexpr int32_t REPRESENTATION_PASSED_MODE = 16;

// order: the order of the waiting states.
enum SearchOrder : int32_t {
    ORDER_BREADTH_FIRST = 0,
    ORDER_DEPTH_FIRST = 1,
    ORDER_RANDOM_DEPTH_FIRST = 2
};

// trace: which diagnostic trace is asked for.
enum TraceKind : int32_t {
    TRACE_NONE = 0,
    TRACE_SOME = 1,
    TRACE_SHORTEST = 2, // fewest steps
    TRACE_FASTEST = 3   // least time
};

// reduction: which states the searches may leave unstored (see spaceOpt).
enum ReductionLevel : int32_t {
    REDUCTION_NONE = 0,      // every state is stored
    REDUCTION_COMMITTED = 1, // only states with a committed process may be left out
    REDUCTION_ANY = 2        // any state may be left out
};

// normalisationKind: the extrapolation of the zones.
enum NormalisationKind : int32_t {
    NORMALISATION_AUTOMATIC = 0,
    NORMALISATION_DIFFERENCE = 1,
    NORMALISATION_LOCAL = 2,
    NORMALISATION_LU = 3
};

// The search options the server keeps and copies into every model checker.
// A default record holds the server's start-up values.
struct VerificationOptions
{
    // A Representation, with REPRESENTATION_PASSED_MODE possibly added.
    int32_t representation = REPRESENTATION_COMPACT;
    int32_t order = ORDER_BREADTH_FIRST;                 // a SearchOrder
    int32_t trace = TRACE_NONE;                          // a TraceKind
    int32_t reduction = REDUCTION_COMMITTED;             // a ReductionLevel, copied to spaceOpt
    int32_t passedSize = 1 << 27;                        // bits of a bit-state table
    bool warnings = false;                               // copied to the global warnings
    bool reuse = false;                                  // a search may continue the previous one
    bool verbose = false;                                // progress reports
    bool sweepLine = false;                              // the sweep-line passed-and-waiting list
    int32_t normalisationKind = NORMALISATION_AUTOMATIC; // a NormalisationKind
};

// Set by each model checker from its options when it is built; read by the
// compiled model and the filters while they work.
// While set, every evaluation failure that is absorbed writes one line to
// standard error.
extern bool warnings;
// The reduction level (a ReductionLevel) that decides which states the
// searches store.
extern int32_t spaceOpt;

// Start-up values of both flags (warnings false, spaceOpt 1).
void resetSearchFlags();
