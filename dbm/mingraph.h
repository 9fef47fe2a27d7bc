#pragma once
#include "base/allocator.h"
#include "dbm/constraints.h"

#include <cstdint>

// Encoded zones: a closed, non-empty zone of non-negative clocks (dim at
// most 65535) stored as a short sequence of 32-bit words, either a copy of
// its off-diagonal cells or its minimal constraint set, with 16-bit bounds
// where every bound fits.
//
// Word 0 is the header: bits 0-15 dim; 16 bounds are 16-bit; 17 minimal
// form with index couples (else bit matrix); 18 minimal form (else copy);
// 19-20 couple index width code (0, 1, 2: 4-, 8-, 16-bit indices); 21 the
// count of stored bounds is in word 1; 22-31 that count when below 1024.
// Bits 16-18 form the form code; codes 2 and 3 are invalid: a reader or
// comparison that meets one ends the process with status 2.
//
// Minimal constraint set: a bit matrix of dim * dim bits (a bit string),
// bit i * dim + j set for cell [i][j], of (dim * dim + 31) / 32 words.

// Fills bitMatrix with the minimal constraint set of the closed zone (not
// cleaned: lower bounds (0, <=) that are not implied stay in it) and returns
// the number of constraints.
uint32_t dbm_analyzeForMinDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix);

// Encodes the zone: the smallest of copy and minimal forms when minimal is
// set, else a copy; 16-bit bounds when tryConstraints16 is set and every
// bound fits (for dim <= 2 both flags are ignored). Allocates offset + size
// words once through allocator, writes the encoding after the offset words
// (which the caller fills) and returns the start of the block.
int32_t* dbm_writeToMinDBMWithOffset(const int32_t* dbm, uint32_t dim, bool minimal,
                                     bool tryConstraints16, allocator_t allocator, uint32_t offset);

// As dbm_writeToMinDBMWithOffset with minimal set, from the set and count
// that dbm_analyzeForMinDBM computed; cleans bitMatrix in place.
int32_t* dbm_writeAnalyzedDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                              uint32_t nbConstraints, bool tryConstraints16, allocator_t allocator,
                              uint32_t offset);

// Decodes into dbm (dim * dim cells, dim from the header) the closed zone;
// returns dim.
uint32_t dbm_readFromMinDBM(int32_t* dbm, const int32_t* minDBM);

// Size in words of an encoded zone, from its header (and count word).
uint32_t dbm_getSizeOfMinDBM(const int32_t* minDBM);

// Dimension of an encoded zone.
uint32_t dbm_getDimOfMinDBM(const int32_t* minDBM);

// 0 for the single word of dimension 1; else by form: 1 copy, 2 bit matrix,
// 3 couples; 4 to 6 the same with 16-bit bounds; 7 invalid.
uint32_t dbm_getRepresentationType(const int32_t* minDBM);

// True when the encoded zone is the zone of the closed matrix.
bool dbm_isEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM);

// The same with the zone's minimal constraint set computed beforehand by
// dbm_analyzeForMinDBM; cleans it in place and updates *nbConstraints.
bool dbm_isAnalyzedDBMEqualToMinDBM(const int32_t* dbm, uint32_t dim, uint32_t* bitMatrix,
                                    uint32_t* nbConstraints, const int32_t* minDBM);

// True when equal, decoding a minimal form into scratch (dim * dim cells);
// dim >= 2.
bool dbm_isUnpackedEqualToMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                 int32_t* scratch);

// Relation of the zone to the encoded one. With a scratch matrix (dim * dim
// cells) the exact relation; without one only SUBSET (the zone lies in the
// encoded one, equality included) or DIFFERENT.
relation_t dbm_relationWithMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                  int32_t* scratch);

// The exact relation of dbm_relationWithMinDBM, where the closed zone of a
// minimal form comes from closedOf(context) (dim * dim cells, read before
// the call returns) instead of a decoding into scratch; it is asked for
// only when the encoded bounds do not settle the relation by themselves.
relation_t dbm_relationWithMinDBMClosedBy(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                          const int32_t* (*closedOf)(void* context), void* context);

// The relation that decides whether a stored zone covers the zone or is
// covered by it: SUBSET when the zone lies in the encoded one (equality
// included), SUPERSET when it strictly includes it, else DIFFERENT. One walk
// over a minimal form's bounds answers SUBSET, and DIFFERENT when one bound
// is tighter and one looser than the zone's; closedOf(context) is asked for
// the rest, as in dbm_relationWithMinDBMClosedBy.
relation_t dbm_coverRelationWithMinDBMClosedBy(const int32_t* dbm, uint32_t dim,
                                               const int32_t* minDBM,
                                               const int32_t* (*closedOf)(void* context),
                                               void* context);

// As dbm_relationWithMinDBM, trying the cheap inclusion test first.
relation_t dbm_approxRelationWithMinDBM(const int32_t* dbm, uint32_t dim, const int32_t* minDBM,
                                        int32_t* scratch);

// dbm := the convex hull of dbm and the encoded zone of the same dimension;
// scratch holds dim * dim cells.
void dbm_convexUnionWithMinDBM(int32_t* dbm, uint32_t dim, const int32_t* minDBM, int32_t* scratch);

// One word per set bit of the bit matrix, in bit order: row i in the low 16
// bits, column j in the high 16 bits. indices holds nbConstraints words.
void dbm_bitMatrix2indices(const uint32_t* bitMatrix, uint32_t nbConstraints, uint32_t* indices,
                           uint32_t dim);
