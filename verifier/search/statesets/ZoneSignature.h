// A few bits of a closed zone whose subset order follows inclusion.
#pragma once
#include <cstdint>

// Bit b of a zone's signature is set when its cell cells[b] is at least
// thresholds[b] (raw bounds). For closed, non-empty zones A and B of the
// dimension the signature was made for, A within B implies that every bit
// of A is set in B; so a bit of A missing in B proves A not within B, and
// bits missing on both sides prove the zones unrelated.
//
// The cells are the differences between clocks (may x - y exceed 0?),
// then whether a clock may be 0, then whether it is unbounded, as many as
// BITS holds.
class ZoneSignature
{
public:
    static constexpr uint32_t BITS = 27;

    // No bits: every zone signs 0.
    ZoneSignature() = default;
    // The cells of a zone of dim clocks, reference clock included.
    explicit ZoneSignature(uint32_t dim);

    // The signature of a closed zone of the dimension; allocates nothing.
    uint32_t of(const int32_t* dbm) const
    {
        // From the last bit down, each one shift: no shift by a variable.
        uint32_t bits = 0;
        for (uint32_t b = count; b-- > 0;)
            bits = bits << 1 | uint32_t(dbm[cells[b]] >= thresholds[b]);
        return bits;
    }

    // Whether two signatures alone prove the zones unrelated.
    static bool unrelated(uint32_t a, uint32_t b) { return (a & ~b) != 0 && (b & ~a) != 0; }
    // Whether a's signature alone proves the zone a not within b.
    static bool notWithin(uint32_t a, uint32_t b) { return (a & ~b) != 0; }

private:
    uint32_t count = 0;
    uint16_t cells[BITS] = {};
    int32_t thresholds[BITS] = {};
};
