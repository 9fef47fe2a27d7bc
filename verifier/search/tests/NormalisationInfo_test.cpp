/*
 * Checks how clock constraints are collected into the record that extrapolation uses: for each
 * clock a lower and an upper constant, and beside them a set of difference constraints in raw
 * form. The fixture registers the reference clock, x and y in the global clock registry, and
 * collect() builds a ClockExpr and visits it with a new record. A table runs through signs,
 * strictness, ranges and extreme integers; the remaining tests cover accumulation, the limit on
 * differences, equality and merging into other bound vectors.
 */
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/search/SearchReset.h"
#include "verifier/search/extrapolation/NormalisationInfo.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int NONE = dbm_MINUS_INFINITY;
// The largest bound whose raw form still fits int: 2 * TOP + 1 is 2,147,483,647.
constexpr int TOP = (1 << 30) - 1;
constexpr unsigned X = 1, Y = 2;

base::Pointer<Expression> constant(int value)
{
    return base::Pointer<Expression>(new Constant(value));
}

// xi - xj < or <= bound, bound in [lowest, highest]; clock 0 has no set.
Constraint constraint(unsigned i, unsigned j, bool strict, int lowest, int highest)
{
    auto set = [](unsigned clock) {
        return clock == 0 ? std::set<unsigned>{} : std::set<unsigned>{clock};
    };
    // The bound expression carries only the lowest value; collection has to use the range, as the
    // case with b in 1..3 expects three entries.
    return Constraint(constant(static_cast<int>(i)), constant(static_cast<int>(j)),
                      constant(lowest), strict, set(i), set(j), {lowest, highest});
}

class NormalisationInfoTest : public ::testing::Test
{
protected:
    NormalisationInfoTest()
    {
        // The registry is global, so clocks left by an earlier test would shift the indices. The
        // clock t(0) has to come first for x and y to get 1 and 2.
        resetSearchGlobals();
        ClockInfo::addClock("t(0)");
        ClockInfo::addClock("x");
        ClockInfo::addClock("y");
    }
    ~NormalisationInfoTest() override { resetSearchGlobals(); }

    static NormalisationInfo collect(std::vector<Constraint> constraints)
    {
        NormalisationInfo info;
        ClockExpr expression(std::move(constraints));
        info.visitClockExpr(&expression);
        return info;
    }
};

TEST_F(NormalisationInfoTest, NewRecordMarksEveryClockUncompared)
{
    NormalisationInfo info;
    EXPECT_EQ(info.lower, (std::vector<int>{0, NONE, NONE}));
    EXPECT_EQ(info.upper, (std::vector<int>{0, NONE, NONE}));
    EXPECT_TRUE(info.differences.empty());

    resetSearchGlobals();
    NormalisationInfo noClocks;
    EXPECT_EQ(noClocks.lower, (std::vector<int>{0}));
    EXPECT_EQ(noClocks.upper, (std::vector<int>{0}));
}

TEST_F(NormalisationInfoTest, BoundCollection)
{
    struct Case
    {
        std::string name;
        Constraint c;
        std::vector<int> lower, upper;
        // Values are raw: 2c + 1 for <= and 2c for <.
        std::set<constraint_t> differences;
    };
    // A positive bound c on x - y counts for x, a negative one counts for y as -c, and 0 counts
    // for both. A negative bound is stored turned round, with 1 - raw as its value: x - y <= -2 is
    // raw -3 and becomes y - x < 2, raw 4. The range -1..1 stores both forms of its three values:
    // raw -1, 1, 3 and the negations 2, 0, -2. When the ends are exchanged, the constant takes the
    // larger one but no difference is listed.
    const Case cases[] = {
        {"x < 5", constraint(X, 0, true, 5, 5), {0, NONE, NONE}, {0, 5, NONE}, {}},
        {"x > 3", constraint(0, X, true, -3, -3), {0, 3, NONE}, {0, NONE, NONE}, {}},
        {"x - y <= 2", constraint(X, Y, false, 2, 2), {0, 2, NONE}, {0, 2, NONE}, {{X, Y, 5}}},
        {"x - y <= 0", constraint(X, Y, false, 0, 0), {0, 0, 0}, {0, 0, 0}, {{X, Y, 1}, {Y, X, 0}}},
        {"x - y < 0", constraint(X, Y, true, 0, 0), {0, 0, 0}, {0, 0, 0}, {{X, Y, 0}, {Y, X, 1}}},
        {"y - x >= 2 as x - y <= -2",
         constraint(X, Y, false, -2, -2),
         {0, NONE, 2},
         {0, NONE, 2},
         {{Y, X, 4}}},
        {"x - y < b, b in 1..3",
         constraint(X, Y, true, 1, 3),
         {0, 3, NONE},
         {0, 3, NONE},
         {{X, Y, 2}, {X, Y, 4}, {X, Y, 6}}},
        {"x - y <= b, b in -1..1",
         constraint(X, Y, false, -1, 1),
         {0, 1, 1},
         {0, 1, 1},
         {{X, Y, -1}, {X, Y, 1}, {X, Y, 3}, {Y, X, 2}, {Y, X, 0}, {Y, X, -2}}},
        {"range given high to low",
         constraint(X, 0, false, 9, 4),
         {0, NONE, NONE},
         {0, 9, NONE},
         {}},
        {"empty range of a difference",
         constraint(X, Y, false, 3, 2),
         {0, 3, NONE},
         {0, 3, NONE},
         {}},
        // Extremes: -INT_MIN and 2 * INT_MIN do not fit; the bounds clamp.
        {"x > INT_MIN",
         constraint(0, X, true, INT_MIN, INT_MIN),
         {0, TOP, NONE},
         {0, NONE, NONE},
         {}},
        {"x <= INT_MAX",
         constraint(X, 0, false, INT_MAX, INT_MAX),
         {0, NONE, NONE},
         {0, TOP, NONE},
         {}},
        {"x - y <= INT_MIN",
         constraint(X, Y, false, INT_MIN, INT_MIN),
         {0, NONE, TOP},
         {0, NONE, TOP},
         {{Y, X, 2 * TOP}}},
        {"x - y < INT_MAX",
         constraint(X, Y, true, INT_MAX, INT_MAX),
         {0, TOP, NONE},
         {0, TOP, NONE},
         {{X, Y, 2 * TOP}}},
    };
    for (const Case& c : cases) {
        NormalisationInfo info = collect({c.c});
        EXPECT_EQ(info.lower, c.lower) << c.name;
        EXPECT_EQ(info.upper, c.upper) << c.name;
        EXPECT_EQ(info.differences, c.differences) << c.name;
    }
}

TEST_F(NormalisationInfoTest, ConstraintsOfOneExpressionAccumulate)
{
    // x == 4 as x <= 4 and 0 - x <= -4, with x - y < 1 and a weaker x < 2.
    NormalisationInfo info =
        collect({constraint(X, 0, false, 4, 4), constraint(0, X, false, -4, -4),
                 constraint(X, Y, true, 1, 1), constraint(X, 0, true, 2, 2)});
    // The weaker x < 2 does not lower the 4 already found, and y gets no constant from x - y < 1
    // because that bound is positive.
    EXPECT_EQ(info.lower, (std::vector<int>{0, 4, NONE}));
    EXPECT_EQ(info.upper, (std::vector<int>{0, 4, NONE}));
    EXPECT_EQ(info.differences, (std::set<constraint_t>{{X, Y, 2}}));
    // Adding a constraint already present changes nothing.
    NormalisationInfo again = info;
    ClockExpr same(constraint(X, Y, true, 1, 1));
    again.visitClockExpr(&same);
    EXPECT_TRUE(again == info);
}

TEST_F(NormalisationInfoTest, TooManyDifferenceValuesAreRefused)
{
    // 65,536 values are collected, one more is refused before anything grows.
    NormalisationInfo atLimit = collect({constraint(X, Y, false, 1, 65536)});
    EXPECT_EQ(atLimit.differences.size(), 65536u);

    NormalisationInfo info;
    ClockExpr over(constraint(X, Y, false, 1, 65537));
    try {
        info.visitClockExpr(&over);
        ADD_FAILURE() << "no exception";
    } catch (const RuntimeError& error) {
        EXPECT_STREQ(error.what(), "Too many difference constraints");
    }
    // This range has 4,294,967,296 values, more than a 32-bit count can hold, and must be refused
    // all the same.
    ClockExpr whole(constraint(X, Y, false, INT_MIN, INT_MAX));
    EXPECT_THROW(info.visitClockExpr(&whole), RuntimeError);
    EXPECT_TRUE(info.differences.empty());
}

TEST_F(NormalisationInfoTest, EqualityComparesBothVectorsAndTheSet)
{
    NormalisationInfo a = collect({constraint(X, Y, false, 2, 2)});
    NormalisationInfo b = collect({constraint(X, Y, false, 2, 2)});
    EXPECT_TRUE(a == b);
    NormalisationInfo otherSet = b;
    otherSet.differences.insert({Y, X, 7});
    EXPECT_FALSE(a == otherSet);
    NormalisationInfo otherLower = b;
    otherLower.lower[Y] = 1;
    EXPECT_FALSE(a == otherLower);
    NormalisationInfo otherUpper = b;
    otherUpper.upper[Y] = 1;
    EXPECT_FALSE(a == otherUpper);
    NormalisationInfo longer = b;
    longer.lower.push_back(NONE);
    longer.upper.push_back(NONE);
    EXPECT_FALSE(a == longer);
}

TEST_F(NormalisationInfoTest, MergeRaisesToTheLargerConstant)
{
    NormalisationInfo info;
    info.lower = {0, 3, NONE};
    info.upper = {0, 1, 6};

    // The larger of the record's two constants counts: x becomes max(2, 3, 1) = 3, and y keeps 8
    // over NONE and 6.
    std::vector<int> maxima = {0, 2, 8};
    NormalisationInfo::merge(maxima, info);
    EXPECT_EQ(maxima, (std::vector<int>{0, 3, 8}));

    // Pairs keep the lower constant apart from the upper one: (NONE, 4) meets 3 and 1 and becomes
    // (3, 4).
    std::vector<std::pair<int, int>> pairs = {{0, 0}, {NONE, 4}, {5, NONE}};
    NormalisationInfo::merge(pairs, info);
    EXPECT_EQ(pairs, (std::vector<std::pair<int, int>>{{0, 0}, {3, 4}, {5, 6}}));

    // The target must have as many entries as the record; shorter and longer vectors are both
    // refused.
    std::vector<int> shorter = {0, 1};
    EXPECT_THROW(NormalisationInfo::merge(shorter, info), Bug);
    std::vector<std::pair<int, int>> longer(4);
    EXPECT_THROW(NormalisationInfo::merge(longer, info), Bug);
}

} // namespace
