#pragma once
#include "dbm/constraints.h"

#include <cstdint>

// Difference-bound matrices. A DBM of dimension dim (clocks including the
// reference clock 0) is a row-major array of dim * dim raw bounds; cell
// [i][j] = dbm[i * dim + j] bounds xi - xj. Every function works in place on
// matrices owned by the caller and allocates nothing.
//
// Closed: every cell holds the tightest bound the others imply. An operation
// that finds the zone empty writes -1 into [0][0] and returns false; the
// other cells are then meaningless (dbm_constrain and dbm_constrainClock
// mark differently, as said there). "closed" below means the matrix must be
// closed and non-empty on entry. The debug build checks indices against the
// dimension and, for closedness, the cheap part: the diagonal (the full test
// is cubic).
//
// Failures cross the border of the zone library as C-style returns, never
// as exceptions: false or the empty mark for an empty zone; -1, null or a
// cleared flag when memory ran out (federations, encoded zones), as said at
// each function. A caller checks the return at the call and, in the
// verifier, turns it into its own exception there. Broken contracts are not
// failures: the debug build stops at them.
//
// Touched set: a bit string of (dim + 31) / 32 words, bit k set when clock k
// took part in a change; it tells dbm_closex which clocks to close through.
//
// dbm_close, dbm_closeRaisedRows, dbm_closeij, dbm_cellsUnordered and the
// diagonal extrapolations run an AVX2 build of their loops where the CPU
// has AVX2 (dbm/widevectors.h); both builds give the same results.

// ---- Construction

// All non-negative valuations: row 0 and diagonal 1, the rest infinity.
void dbm_init(int32_t* dbm, uint32_t dim);

// Every clock 0 except clock k, which is any value >= 0: all cells 1, then
// (when k < dim) row k infinity with [k][k] = 1.
void dbm_zero(int32_t* dbm, uint32_t dim, uint32_t k);

// ---- Closure

// Full closure. dim 0 gives false, dim 1 whether [0][0] is 1.
bool dbm_close(int32_t* dbm, uint32_t dim);

// Closure through the clocks of the touched set only; results as dbm_close.
bool dbm_closex(int32_t* dbm, uint32_t dim, const uint32_t* touched);

// Closure through clock k only; false with the empty mark on a negative
// diagonal. dim 0 gives false.
bool dbm_close1(int32_t* dbm, uint32_t dim, uint32_t k);

// Restores closure after cells of the rows in the set (a bit string as the
// touched set) of a closed, non-empty matrix were raised, nothing lowered.
// The other rows hold shortest paths still and are only read, so this costs
// the set's rows, not all of them; the zone stays non-empty.
void dbm_closeRaisedRows(int32_t* dbm, uint32_t dim, const uint32_t* rows);

// Restores closure after cell [i][j] of a closed matrix alone was tightened
// while the zone stayed non-empty (the caller checked). Nothing for dim < 3.
void dbm_closeij(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j);

// ---- Tightening

// closed. Tightens [i][j] to raw and restores closure. True when non-empty
// (also when raw is not tighter: then nothing changes).
bool dbm_constrain1(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j, int32_t raw);

// closed. Applies n constraints in order and closes once; n = 0 gives true.
bool dbm_constrainN(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n);

// closed. As dbm_constrainN (true when non-empty, false with the empty
// mark; n = 0 gives true; the same closed matrix) for constraints that all
// bound cells of one column j (upper bounds of clocks when j = 0), none on
// the diagonal, a row possibly more than once: the zone is closed in one
// pass over the rows rather than once a tightened cell.
bool dbm_constrainColumn(int32_t* dbm, uint32_t dim, const constraint_t* constraints, uint32_t n);

// As dbm_constrainN with the clocks of each constraint mapped through
// indexTable (indexTable[i], indexTable[j]).
bool dbm_constrainIndexedN(int32_t* dbm, uint32_t dim, const uint32_t* indexTable,
                           const constraint_t* constraints, uint32_t n);

// Tightens [i][j] without closing. False, without any mark, when the new
// bound contradicts [j][i]; marks i and j in touched when it tightened and
// stayed consistent. The caller closes later with dbm_closex.
bool dbm_constrain(int32_t* dbm, uint32_t dim, uint32_t i, uint32_t j, int32_t raw,
                   uint32_t* touched);

// closed. Constrains clock k to equal value. When empty, writes -1 into
// both [0][0] and [k][k].
bool dbm_constrainClock(int32_t* dbm, uint32_t dim, uint32_t k, int32_t value);

// Both closed. dst := dst intersected with src. dim 0 gives false, 1 true.
bool dbm_intersection(int32_t* dst, const int32_t* src, uint32_t dim);

// False only when a bound of one matrix contradicts the opposite bound of
// the other (true does not prove a non-empty intersection). dim 0: false.
bool dbm_haveIntersection(const int32_t* a, const int32_t* b, uint32_t dim);

// ---- Time and updates (all keep closure)

// Delay: removes the upper bounds of all clocks.
void dbm_up(int32_t* dbm, uint32_t dim);

// closed. Past: every valuation from which the zone is reached by delay.
void dbm_down(int32_t* dbm, uint32_t dim);

// closed. Clock k := value (a non-negative integer).
void dbm_updateValue(int32_t* dbm, uint32_t dim, uint32_t k, int32_t value);

// closed. Frees clock k (1 <= k < dim): any value >= 0.
void dbm_freeClock(int32_t* dbm, uint32_t dim, uint32_t k);

// closed. x := y.
void dbm_updateClock(int32_t* dbm, uint32_t dim, uint32_t x, uint32_t y);

// closed. x := x + v.
void dbm_updateIncrement(int32_t* dbm, uint32_t dim, uint32_t x, int32_t v);

// closed. x := y + v.
void dbm_update(int32_t* dbm, uint32_t dim, uint32_t x, uint32_t y, int32_t v);

// closed. Makes the strict finite bounds of column k non-strict where no
// other clock implies them strictly (k = 0: the upper bounds of clocks).
void dbm_relaxDownClock(int32_t* dbm, uint32_t dim, uint32_t k);

// The same for row k (k = 0: the lower bounds of clocks).
void dbm_relaxUpClock(int32_t* dbm, uint32_t dim, uint32_t k);

// ---- Comparison and union

// Both closed and non-empty. Relation of a to b; EQUAL at once when
// dim <= 1 or a and b are the same matrix. Neither [0][0] nor the last
// diagonal cell is read.
relation_t dbm_relation(const int32_t* a, const int32_t* b, uint32_t dim);

// Whether a[k] > b[k] for some k < n and a[l] < b[l] for another: for
// cells of two closed zones (the bounds of each clock against the reference
// clock, say), that neither includes the other. Runs an AVX2 build where
// the CPU has it.
bool dbm_cellsUnordered(const int32_t* a, const int32_t* b, uint32_t n);

// "Different", "Superset", "Subset", "Equal"; "Error" for any other code.
const char* dbm_relation2string(uint32_t code);

// Both closed. dst := the convex hull (smallest zone including both).
// Neither [0][0] nor the last diagonal cell is read or written.
void dbm_convexUnion(int32_t* dst, const int32_t* src, uint32_t dim);

// ---- Predicates

// No clock has an upper bound. dim 0 gives false, dim 1 true.
bool dbm_isUnbounded(const int32_t* dbm, uint32_t dim);
// Some diagonal cell is below 1. dim 0 gives true.
bool dbm_isEmpty(const int32_t* dbm, uint32_t dim);
// No sum of finite cells [i][k] + [k][j] is below [i][j].
bool dbm_isClosed(const int32_t* dbm, uint32_t dim);
// No diagonal cell exceeds 1.
bool dbm_isDiagonalOK(const int32_t* dbm, uint32_t dim);
// Closed, non-empty (unless dim is 0), and no cell of row 0 exceeds 1.
bool dbm_isValid(const int32_t* dbm, uint32_t dim);
// Equals what dbm_init writes. dim 0 gives true.
bool dbm_isEqualToInit(const int32_t* dbm, uint32_t dim);
// Equals what dbm_zero writes for k. dim 0 gives true.
bool dbm_isEqualToZero(const int32_t* dbm, uint32_t dim, uint32_t k);

// ---- Stretching

// Rows 1 to dim - 1 become infinity with 1 on the diagonal: only the lower
// bounds remain.
void dbm_stretchUp(int32_t* dbm, uint32_t dim);
// [0][0] is 1 and rows 1 to dim - 1 are as dbm_stretchUp leaves them.
// dim 0 gives true.
bool dbm_isStretchedUp(const int32_t* dbm, uint32_t dim);
// Column k becomes a copy of column 0: clock k may go down to 0.
void dbm_stretchDown(int32_t* dbm, uint32_t dim, uint32_t k);

// ---- Points

// point: dim integers, point[0] = 0. True when every (point[i] - point[j], <=)
// is within [i][j].
bool dbm_isPointIncluded(const int32_t* point, const int32_t* dbm, uint32_t dim);
// point: dim doubles, point[0] = 0; inclusion with a tolerance of 1e-100.
bool dbm_isRealPointIncluded(const double* point, const int32_t* dbm, uint32_t dim);

// Bitwise OR of the finite cells folded to non-negative values (r, or ~r
// when r < 0), over the first 2 * (dim * dim / 2) cells. The encoded zones
// compare it with a limit to decide whether every bound fits 16 bits.
uint32_t dbm_getMaxRange(const int32_t* dbm, uint32_t dim);

// ---- Changing the set of clocks
// A set of clocks is a bit string over the model's clocks, bit 0 being the
// reference clock; a zone over a set holds its clocks in increasing clock
// number.

// Walks both sets word by word: for each clock of the destination set, its
// destination index d goes into clockTable[clock] and indexTable[d] gets its
// source index, or -1 when the source set lacks it. nWords >= 1. Returns the
// number of clocks in the destination set.
uint32_t dbm_computeTables(const uint32_t* srcBits, const uint32_t* dstBits, uint32_t nWords,
                           uint32_t* clockTable, int32_t* indexTable);

// Fills dst (dstDim >= 2) from src through indexTable: mapped clocks keep
// their bounds, new clocks are free, clocks left out are projected away.
void dbm_updateDBM(int32_t* dst, const int32_t* src, uint32_t dstDim, uint32_t srcDim,
                   const int32_t* indexTable);

// dbm_computeTables then, for a destination of dimension 2 or more,
// dbm_updateDBM; [0][0] of dst is always written. Returns the destination
// dimension.
uint32_t dbm_shrinkExpand(const int32_t* src, int32_t* dst, uint32_t srcDim,
                          const uint32_t* srcBits, const uint32_t* dstBits, uint32_t nWords,
                          uint32_t* clockTable);

// ---- Extrapolation
// Bounds arrays hold one plain constant per clock (entry 0 is 0), or
// dbm_MINUS_INFINITY for a clock that nothing mentions, which ends free.
// Each operator takes a closed, non-empty matrix, returns a closed matrix
// that includes the input, and closes again only when it changed a bound.

// Extra_M with one maximal constant per clock.
void dbm_extrapolateMaxBounds(int32_t* dbm, uint32_t dim, const int32_t* max);
// Extra+_M.
void dbm_diagonalExtrapolateMaxBounds(int32_t* dbm, uint32_t dim, const int32_t* max);
// Extra_LU with separate constants for lower and upper bounds.
void dbm_extrapolateLUBounds(int32_t* dbm, uint32_t dim, const int32_t* lower,
                             const int32_t* upper);
// Extra+_LU.
void dbm_diagonalExtrapolateLUBounds(int32_t* dbm, uint32_t dim, const int32_t* lower,
                                     const int32_t* upper);
