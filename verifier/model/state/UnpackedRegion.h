#pragma once
#include "base/allocator.h"
#include "cdd/cppext.h"
#include "dbm/constraints.h"

#include <cstdint>

// Clock index of the internal clock "#tau", -1 when the model has none.
// Its row stays unbounded in the initial zone and state texts never show it.
extern int32_t tauClock;

// The clock zone of one state: word 0 the dimension (clocks including the
// reference clock 0, a full word), then dim * dim raw bounds row-major,
// cell [i][j] bounding xi - xj. A region lives inside a block of words: a
// state's own block, or a heap block from create(int, bool) that only
// remove() frees. Zone operations work in place and allocate nothing;
// only create(int, bool), copy() and microDelay() allocate.
class UnpackedRegion
{
public:
    UnpackedRegion(const UnpackedRegion&) = delete;

    // Words of a region of the dimension: dim * dim + 1.
    static uint32_t sizeOf(uint32_t dim) { return dim * dim + 1; }

    // A heap region of the dimension; with initialise set, the zone of all
    // non-negative valuations (dbm_init), else the matrix is undefined.
    static UnpackedRegion* create(uint32_t dim, bool initialise);
    // The same laid out in a caller's block of sizeOf(dim) words, 4-byte
    // aligned; null block gives null.
    static UnpackedRegion* create(uint32_t dim, bool initialise, int32_t* block);
    // Frees a heap region; null is ignored.
    static void remove(UnpackedRegion* region);

    // A heap copy (same dimension and cells).
    UnpackedRegion* copy() const;

    // Copies the source's cells; this region must have the same dimension
    // (its dimension word is not written).
    UnpackedRegion& operator=(const UnpackedRegion& source);
    // Same dimension and every cell equal.
    bool operator==(const UnpackedRegion& other) const;

    uint32_t getDimension() const { return dimension; }
    int32_t* getMatrix() { return reinterpret_cast<int32_t*>(this + 1); }
    const int32_t* getMatrix() const { return reinterpret_cast<const int32_t*>(this + 1); }
    int32_t& at(uint32_t i, uint32_t j) { return getMatrix()[i * dimension + j]; }
    int32_t at(uint32_t i, uint32_t j) const { return getMatrix()[i * dimension + j]; }

    // Both closed, same dimension. Intersects with other; an empty result
    // answers false with 0 in cell [0][0].
    bool intersect(const UnpackedRegion* other);

    // Both closed and non-empty, same dimension. DIFFERENT, SUPERSET (this
    // includes other), SUBSET or EQUAL; any other code from the zone
    // library throws Bug "This should be unreachable".
    relation_t relation(const UnpackedRegion* other) const;
    // The same against an encoded zone of the same dimension, decoding into
    // scratch (dim * dim words). A corrupt encoding ends the process.
    relation_t relation(const int32_t* encoded, int32_t* scratch) const;

    // closed. A heap copy in which every strict upper bound of a clock is
    // made non-strict (unless another clock keeps it strict): the zone
    // after an infinitesimal delay.
    UnpackedRegion* microDelay() const;

    // closed, non-empty. The zone as a diagram; the CDD package must be
    // running with every clock of the zone declared.
    cdd asCDD() const;

    // Every clock 0: every cell (0, <=), except the off-diagonal cells of
    // the row of tauClock (when it lies in the zone), which become
    // infinity. Dimension 0 is left unchanged.
    void zeroRegion();

    // closed, non-empty. Encodes the zone behind `offset` words of one
    // block obtained from the allocator (minimal constraint set when
    // minimise is set, 16-bit bounds when try16 is set and they fit) and
    // returns the block.
    int32_t* writeToMinDBMWithOffset(bool minimise, bool try16, allocator_t allocator,
                                     uint32_t offset) const;
    // Decodes an encoded zone of this region's dimension into the matrix.
    // A corrupt encoding ends the process.
    void readFromMinDBM(const int32_t* encoded);

private:
    explicit UnpackedRegion(uint32_t dim) : dimension(dim) { }
    ~UnpackedRegion() = default;

    static relation_t checked(relation_t code);

    uint32_t dimension;
};
