#pragma once
#include <cstdint>

// Raw bounds: a bound (c, <=) on a clock difference is the int 2c + 1, a
// bound (c, <) is 2c. The constant is raw >> 1 (rounding towards minus
// infinity), the strictness bit raw & 1 (1 = non-strict). Callers keep
// finite constants small enough that the raw sum of two finite bounds fits
// and stays below dbm_INFINITY; nothing here checks it.

constexpr int32_t dbm_INFINITY = 0x7ffffffe; // no bound: (0x3fffffff, <)
constexpr int32_t dbm_LE_ZERO = 1;           // (0, <=)
// In bounds arrays of the extrapolations: a clock that no constraint
// mentions. An entry above it counts as mentioned.
constexpr int32_t dbm_MINUS_INFINITY = -1073741823;

inline constexpr int32_t dbm_bound2raw(int32_t constant, bool strict)
{
    return 2 * constant + (strict ? 0 : 1);
}
inline constexpr int32_t dbm_raw2bound(int32_t raw)
{
    return raw >> 1;
}
inline constexpr bool dbm_rawIsStrict(int32_t raw)
{
    return (raw & 1) == 0;
}

// Sum of two finite raw bounds: the constants add, strict when either is.
inline constexpr int32_t dbm_addFiniteFinite(int32_t a, int32_t b)
{
    return a + b - ((a | b) & 1);
}

// A bound a on xi - xj and a bound b on xj - xi admit no valuation.
inline constexpr bool dbm_contradicts(int32_t a, int32_t b)
{
    return b <= 1 - a;
}

// One clock constraint xi - xj bounded by the raw bound value. Sets of them
// are ordered by i, then j, then value.
struct constraint_t
{
    uint32_t i;
    uint32_t j;
    int32_t value;

    friend constexpr bool operator==(const constraint_t&, const constraint_t&) = default;
    friend constexpr bool operator<(const constraint_t& a, const constraint_t& b)
    {
        return a.i != b.i ? a.i < b.i : a.j != b.j ? a.j < b.j : a.value < b.value;
    }
};

// Relation of a zone A to a zone B.
enum relation_t : uint32_t {
    DIFFERENT = 0, // neither includes the other
    SUPERSET = 1,  // A includes B
    SUBSET = 2,    // A is included in B
    EQUAL = 3
};
