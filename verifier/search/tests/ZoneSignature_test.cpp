// Zone signatures against the exact relation of the zones they sign.

#include "verifier/search/statesets/ZoneSignature.h"

#include "dbm/dbm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using Zone = std::vector<int32_t>;

// xi - xj <= c (< when strict), index 0 the reference clock.
struct Constraint
{
    uint32_t i;
    uint32_t j;
    int32_t c;
    bool strict = false;
};

// The non-negative valuations under the constraints, closed; empty when they
// contradict.
Zone zoneOf(uint32_t dim, const std::vector<Constraint>& constraints)
{
    Zone zone(dim * dim);
    dbm_init(zone.data(), dim);
    for (const Constraint& k : constraints) {
        if (!dbm_constrain1(zone.data(), dim, k.i, k.j, dbm_bound2raw(k.c, k.strict)))
            return {};
    }
    return zone;
}

// What the signatures of a and b may claim, given the exact relation.
void expectSound(const ZoneSignature& signature, const Zone& a, const Zone& b, uint32_t dim,
                 const std::string& where)
{
    const uint32_t sa = signature.of(a.data()), sb = signature.of(b.data());
    const relation_t exact = dbm_relation(a.data(), b.data(), dim);
    if (exact & SUBSET) {
        EXPECT_FALSE(ZoneSignature::notWithin(sa, sb)) << where;
    }
    if (exact & SUPERSET) {
        EXPECT_FALSE(ZoneSignature::notWithin(sb, sa)) << where;
    }
    if (ZoneSignature::unrelated(sa, sb)) {
        EXPECT_EQ(exact, DIFFERENT) << where;
    }
}

// Pairs where the signature must settle the question: zones that differ in
// the order of two clocks, in whether a clock can be 0, in whether a clock is
// bounded. The first of each pair is "a", the second "b".
struct Case
{
    const char* name;
    uint32_t dim;
    std::vector<Constraint> a;
    std::vector<Constraint> b;
    bool aNotWithinB;
    bool bNotWithinA;
};

const Case cases[] = {
    // x <= y against y <= x: neither within the other.
    {"opposite orders", 3, {{1, 2, 0}, {2, 1, 5}}, {{2, 1, 0}, {1, 2, 5}}, true, true},
    // x == y within x <= y <= x + 3, not the other way.
    {"level within ordered", 3, {{1, 2, 0}, {2, 1, 0}}, {{1, 2, 0}, {2, 1, 3}}, false, true},
    // x > 2 cannot be 0, x >= 0 can.
    {"clock kept from 0", 2, {{0, 1, -2, true}}, {}, false, true},
    // x <= 4 is bounded, x >= 0 is not.
    {"bounded clock", 2, {{1, 0, 4}}, {}, false, true},
    // y - x may exceed 0 in one, x - y in the other (third clock unbounded).
    {"orders of three clocks", 4, {{1, 2, 0}, {3, 0, 7}}, {{2, 1, 0}, {3, 0, 7}}, true, true},
    // Equal zones: nothing proved.
    {"equal", 4, {{1, 2, 0}, {3, 1, 2}}, {{1, 2, 0}, {3, 1, 2}}, false, false},
};

TEST(ZoneSignature, TableOfZonePairs)
{
    for (const Case& c : cases) {
        const ZoneSignature signature(c.dim);
        const Zone a = zoneOf(c.dim, c.a), b = zoneOf(c.dim, c.b);
        ASSERT_FALSE(a.empty() || b.empty()) << c.name;
        const uint32_t sa = signature.of(a.data()), sb = signature.of(b.data());
        EXPECT_EQ(ZoneSignature::notWithin(sa, sb), c.aNotWithinB) << c.name;
        EXPECT_EQ(ZoneSignature::notWithin(sb, sa), c.bNotWithinA) << c.name;
        EXPECT_EQ(ZoneSignature::unrelated(sa, sb), c.aNotWithinB && c.bNotWithinA) << c.name;
        expectSound(signature, a, b, c.dim, c.name);
    }
}

// Random zones of small dimensions, and zones made from them by adding
// constraints (so within them), up to a dimension whose cells the signature
// cannot all hold: no claim contradicts the exact relation, and unrelated
// pairs are proved so in more than a quarter of the cases.
TEST(ZoneSignature, RandomZonesAgainstTheExactRelation)
{
    std::mt19937 random(57);
    for (uint32_t dim = 1; dim <= 9; ++dim) {
        const ZoneSignature signature(dim);
        std::uniform_int_distribution<uint32_t> clock(0, dim - 1);
        std::uniform_int_distribution<int32_t> constant(-3, 3);
        std::uniform_int_distribution<int> coin(0, 3);
        const auto randomConstraints = [&](int n) {
            std::vector<Constraint> constraints;
            for (int k = 0; k < n; ++k) {
                const uint32_t i = clock(random), j = clock(random);
                if (i != j)
                    constraints.push_back({i, j,
                                           i == 0 ? -std::abs(constant(random)) : constant(random),
                                           coin(random) == 0});
            }
            return constraints;
        };
        std::vector<Zone> zones;
        while (zones.size() < 60) {
            std::vector<Constraint> constraints = randomConstraints(1 + coin(random));
            const Zone zone = zoneOf(dim, constraints);
            if (zone.empty())
                continue;
            zones.push_back(zone);
            // A few within it.
            for (int k = 0; k < 2; ++k) {
                std::vector<Constraint> more = constraints;
                for (const Constraint& extra : randomConstraints(1 + coin(random)))
                    more.push_back(extra);
                const Zone within = zoneOf(dim, more);
                if (!within.empty())
                    zones.push_back(within);
            }
        }
        int unrelated = 0, proved = 0;
        for (size_t p = 0; p < zones.size(); ++p) {
            for (size_t q = 0; q < zones.size(); ++q) {
                const std::string where = "dim " + std::to_string(dim) + " zones " +
                    std::to_string(p) + ", " + std::to_string(q);
                expectSound(signature, zones[p], zones[q], dim, where);
                if (dbm_relation(zones[p].data(), zones[q].data(), dim) == DIFFERENT) {
                    ++unrelated;
                    proved += ZoneSignature::unrelated(signature.of(zones[p].data()),
                                                       signature.of(zones[q].data()));
                }
            }
        }
        if (dim >= 3) {
            ASSERT_GT(unrelated, 100) << "dim " << dim;
            EXPECT_GT(proved, unrelated / 4) << "dim " << dim;
        }
    }
}

} // namespace
