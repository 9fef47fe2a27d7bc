/*
 * Checks zone arithmetic that has to keep clock bounds between -R and R, R being the largest clock
 * constant. Closing a matrix reports closed, empty or out of range. Constraining a zone inside a
 * CheckedZoneArithmetic scope refuses results with a bound beyond R, and a FinishedZoneRange puts
 * that judgement off until all calls of a step are in. A refusal is recorded by the scope and read
 * through refuseIfBoundLeftRange, so a scope is opened before constraining and asked before it
 * closes. Most cases sit in tables with cells worked out by hand, and guards and steps run in both
 * orders to show that order does not matter.
 */
#include "verifier/model/state/ZoneBounds.h"

#include "dbm/dbm.h"
#include "modellang/clockbounds.h"
#include "verifier/model/exceptions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t R = MAX_CLOCK_CONSTANT;
// R = 5 * fifth: five links of a fifth add up to the largest constant.
constexpr int32_t fifth = R / 5;
// Integer division would drop a remainder, and the expected cells need five links to sum to
// exactly R.
static_assert(5 * fifth == R);

// States x_i - x_j <= constant, or < when strict. Index 0 is the reference clock, which is always
// zero: {1, 0, 5} means x1 <= 5, and {0, 1, -3} means x1 >= 3.
struct Bound
{
    uint32_t i;
    uint32_t j;
    int32_t constant;
    bool strict;
};

// The zone of every clock at least 0, with the bounds written in.
std::vector<int32_t> zoneOf(uint32_t dim, const std::vector<Bound>& bounds)
{
    // The result is generally not closed, since the bounds are written into their cells without
    // being propagated; callers close it before constraining. If two bounds name the same cell,
    // the later one wins.
    std::vector<int32_t> m(dim * dim);
    dbm_init(m.data(), dim);
    for (const Bound& b : bounds)
        m[b.i * dim + b.j] = dbm_bound2raw(b.constant, b.strict);
    return m;
}

// A chain x_first - x_(first+1) <= step, ... over `links` links.
std::vector<Bound> chain(uint32_t first, uint32_t links, int32_t step, bool strictLast = false)
{
    std::vector<Bound> bounds;
    for (uint32_t k = 0; k < links; ++k) {
        // chain(1, 5, step) fills the cells (1, 2) to (5, 6) and so needs dimension 7. One strict
        // link is enough to make the sum over the chain strict.
        bounds.push_back({first + k, first + k + 1, step, strictLast && k + 1 == links});
    }
    return bounds;
}

std::vector<Bound> plus(std::vector<Bound> bounds, const std::vector<Bound>& more)
{
    bounds.insert(bounds.end(), more.begin(), more.end());
    return bounds;
}

const char* outcomeName(BoundedClosure outcome)
{
    switch (outcome) {
    case BoundedClosure::closed: return "closed";
    case BoundedClosure::empty: return "empty";
    case BoundedClosure::outOfRange: return "out of range";
    }
    // Reached only for a value outside the enumeration, so that a failure message can still be
    // printed.
    return "?";
}

struct ClosureCase
{
    const char* name;
    uint32_t dim;
    std::vector<Bound> bounds;
    BoundedClosure outcome;
    // For a closed outcome: cells of the closure worked out by hand (a
    // chain's far ends hold the sum of its links).
    std::vector<Bound> implied;
};

// Emptiness takes precedence over the range. The chain of five -R links sums to -5R, but together
// with x6 - x1 <= 0 it forms a negative cycle, so the answer is empty and not out of range.
const std::vector<ClosureCase>& closureCases()
{
    // In the first case five links of -fifth give x1 - x6 <= -R, and as x1 >= 0 also x6 >= R, both
    // still within range. Taking one more off the last link makes the sum -R - 1 and the outcome
    // out of range. In the case with bounds of R that stay in range, x1 is exactly R and x2 < R,
    // so x2 - x1 < 0: large bounds may cancel each other.
    static const std::vector<ClosureCase> cases = {
        {"lower chain that just fits",
         7,
         chain(1, 5, -fifth),
         BoundedClosure::closed,
         {{1, 6, -R, false}, {0, 6, -R, false}, {2, 6, -4 * fifth, false}, {0, 2, -fifth, false}}},
        {"lower chain one beyond",
         7,
         plus(chain(1, 4, -fifth), {{5, 6, -fifth - 1, false}}),
         BoundedClosure::outOfRange,
         {}},
        {"lower chain of the largest constant over six clocks",
         7,
         chain(1, 5, -R),
         BoundedClosure::outOfRange,
         {}},
        {"strict link makes the sum strict",
         7,
         chain(1, 5, -fifth, true),
         BoundedClosure::closed,
         {{1, 6, -R, true}, {0, 6, -R, true}}},
        {"upper bounds summed up to the largest constant",
         6,
         {{1, 0, fifth, false},
          {2, 1, fifth, false},
          {3, 2, fifth, false},
          {4, 3, fifth, false},
          {5, 4, fifth, false}},
         BoundedClosure::closed,
         {{5, 0, R, false}, {5, 1, 4 * fifth, false}}},
        {"upper bounds summed one beyond",
         6,
         {{1, 0, fifth, false},
          {2, 1, fifth, false},
          {3, 2, fifth, false},
          {4, 3, fifth, false},
          {5, 4, fifth + 1, false}},
         BoundedClosure::outOfRange,
         {}},
        {"a contradiction is empty however large its sums",
         7,
         plus(chain(1, 5, -R), {{6, 1, 0, false}}),
         BoundedClosure::empty,
         {}},
        {"a small contradiction",
         2,
         {{1, 0, 2, false}, {0, 1, -3, false}},
         BoundedClosure::empty,
         {}},
        {"a negative diagonal", 3, {{2, 2, -1, false}}, BoundedClosure::empty, {}},
        {"bounds of the largest constant that sum to nothing larger",
         3,
         {{1, 0, R, false}, {0, 1, -R, false}, {2, 0, R, true}},
         BoundedClosure::closed,
         {{1, 0, R, false}, {0, 1, -R, false}, {2, 1, 0, true}}},
        {"the reference clock alone", 1, {}, BoundedClosure::closed, {}},
    };
    return cases;
}

} // namespace

TEST(ZoneBounds, ClosureWithinTheClockConstants)
{
    for (const ClosureCase& c : closureCases()) {
        // The input is kept, because an out-of-range outcome must leave the matrix as it was and a
        // closed one is compared with the library's own closure.
        std::vector<int32_t> given = zoneOf(c.dim, c.bounds);
        std::vector<int32_t> m = given;
        const BoundedClosure outcome = closeWithinClockConstants(m.data(), c.dim);
        // Names are compared instead of enumerators so that a failure reads as words.
        EXPECT_STREQ(outcomeName(outcome), outcomeName(c.outcome)) << c.name;
        // Branches on the expected outcome; a different answer has already been reported above.
        switch (c.outcome) {
        case BoundedClosure::closed: {
            for (const Bound& b : c.implied) {
                EXPECT_EQ(m[b.i * c.dim + b.j], dbm_bound2raw(b.constant, b.strict))
                    << c.name << " cell " << b.i << "," << b.j;
            }
            EXPECT_TRUE(withinClockConstants(m.data(), c.dim)) << c.name;
            // Where no sum leaves the range, the 32-bit closure is exact.
            std::vector<int32_t> reference = given;
            EXPECT_TRUE(dbm_close(reference.data(), c.dim)) << c.name;
            EXPECT_EQ(m, reference) << c.name;
            break;
        }
        case BoundedClosure::empty:
            EXPECT_TRUE(dbm_isEmpty(m.data(), c.dim)) << c.name;
            // Raw -1 encodes "<= -1" on the diagonal, a contradiction that serves as the mark of
            // an empty matrix.
            EXPECT_EQ(m[0], -1) << c.name;
            break;
        case BoundedClosure::outOfRange:
            EXPECT_EQ(m, given) << c.name << ": the matrix is left as given";
            break;
        }
    }
}

TEST(ZoneBounds, ConstantsOfAMatrix)
{
    // The limits are inclusive and concern the constant alone, so "< R" passes and "< R + 1" does
    // not. An infinite cell is no bound and is accepted.
    struct Case
    {
        const char* name;
        int32_t raw;
        bool within;
    } cases[] = {
        {"largest constant", dbm_bound2raw(R, false), true},
        {"largest strict constant", dbm_bound2raw(R, true), true},
        {"smallest constant", dbm_bound2raw(-R, false), true},
        {"smallest strict constant", dbm_bound2raw(-R, true), true},
        {"one above", dbm_bound2raw(R + 1, true), false},
        {"one below", dbm_bound2raw(-R - 1, false), false},
        {"a wrapped bound", -2147483640, false},
        {"no bound", dbm_INFINITY, true},
    };
    for (const Case& c : cases) {
        std::vector<int32_t> m = zoneOf(3, {});
        // The raw value goes into one off-diagonal cell of an otherwise harmless matrix. It is not
        // closed afterwards, so the check sees the value exactly as written.
        m[1 * 3 + 2] = c.raw;
        EXPECT_EQ(withinClockConstants(m.data(), 3), c.within) << c.name;
    }
}

namespace {

// A zone whose bounds lie in the range, tightened by a guard of several
// constraints; the closed result as worked out by hand, or empty, or a
// refusal.
enum class Tightened { nonEmpty, empty, refused };

// The zone is closed first and the guard applied to it in one call. The implied cells are a
// selection and are looked at only for a non-empty result.
struct TighteningCase
{
    const char* name;
    uint32_t dim;
    std::vector<Bound> zone;
    std::vector<Bound> guard;
    Tightened expected;
    std::vector<Bound> implied;
};

// Keeps the order of the bounds, since the tests reverse that order on purpose.
std::vector<constraint_t> rawConstraints(const std::vector<Bound>& bounds)
{
    std::vector<constraint_t> raw;
    for (const Bound& b : bounds)
        raw.push_back({b.i, b.j, dbm_bound2raw(b.constant, b.strict)});
    return raw;
}

// What refuseIfBoundLeftRange throws under the open scope, "" for nothing.
std::string refusalOfScope()
{
    // Turns a refusal into text, so one comparison covers both whether it happened and how it is
    // worded. Exceptions of other types are not caught.
    try {
        CheckedZoneArithmetic::refuseIfBoundLeftRange();
    } catch (const RuntimeError& e) {
        return e.what();
    }
    return "";
}

const std::vector<TighteningCase>& tighteningCases()
{
    // Worked example for the bound that is taken back: with x + 1 <= y <= x + 5, x <= R gives y <=
    // R + 5, and y <= 10 then gives x <= 9. Adding y >= 11 makes the result empty, which is no
    // refusal. With y >= 2 in place of y <= 10 the bound R + 5 remains and the guard is refused.
    // In the case of one lower bound, x1 >= 1 and x1 - x2 <= -R give x2 >= R + 1, also refused.
    static const std::vector<TighteningCase> cases = {
        {"links that close a chain within range",
         7,
         {{1, 2, -fifth, false}, {3, 4, -fifth, false}, {5, 6, -fifth, false}},
         {{2, 3, -fifth, false}, {4, 5, -fifth, false}},
         Tightened::nonEmpty,
         {{1, 6, -R, false}, {0, 6, -R, false}}},
        // Without the check the 32-bit closure of this guard wraps: the
        // chain x1 .. x6 adds up to -5R.
        {"links that close a chain far beyond",
         7,
         {{1, 2, -R, false}, {3, 4, -R, false}, {5, 6, -R, false}},
         {{2, 3, -R, false}, {4, 5, -R, false}},
         Tightened::refused,
         {}},
        {"one lower bound beyond through a difference",
         3,
         {{1, 2, -R, false}},
         {{0, 1, -1, false}},
         Tightened::refused,
         {}},
        {"the largest lower bound itself",
         3,
         {{1, 2, 0, false}},
         {{0, 1, -R, false}},
         Tightened::nonEmpty,
         {{0, 1, -R, false}, {0, 2, -R, false}}},
        {"a guard the zone cannot meet",
         3,
         {{1, 0, 5, false}},
         {{0, 1, -6, false}, {0, 2, -1, false}},
         Tightened::empty,
         {}},
        {"no constraint", 2, {{1, 0, 5, false}}, {}, Tightened::nonEmpty, {{1, 0, 5, false}}},
        // x + 1 <= y <= x + 5: x <= R alone makes y <= R + 5, which y <= 10
        // takes back. Only the whole guard is judged.
        {"a bound beyond that a later constraint takes back",
         3,
         {{1, 2, -1, false}, {2, 1, 5, false}},
         {{1, 0, R, false}, {2, 0, 10, false}},
         Tightened::nonEmpty,
         {{2, 0, 10, false}, {1, 0, 9, false}, {0, 2, -1, false}}},
        {"a bound beyond, then a contradiction",
         3,
         {{1, 2, -1, false}, {2, 1, 5, false}},
         {{1, 0, R, false}, {2, 0, 10, false}, {0, 2, -11, false}},
         Tightened::empty,
         {}},
        {"a bound beyond that nothing takes back",
         3,
         {{1, 2, -1, false}, {2, 1, 5, false}},
         {{1, 0, R, false}, {0, 2, -2, false}},
         Tightened::refused,
         {}},
    };
    return cases;
}

} // namespace

TEST(ZoneBounds, CheckedTighteningRefusesBoundsBeyondTheRange)
{
    for (const TighteningCase& c : tighteningCases()) {
        std::vector<int32_t> m = zoneOf(c.dim, c.zone);
        // The case is meaningful only if the zone starts out closed and within range, so anything
        // beyond comes from the guard.
        ASSERT_EQ(closeWithinClockConstants(m.data(), c.dim), BoundedClosure::closed) << c.name;
        // The answer and the zone are the same whatever the order of the
        // guard's constraints.
        std::vector<int32_t> first;
        for (const bool reversed : {false, true}) {
            const std::string name = std::string(c.name) + (reversed ? " (reversed)" : "");
            std::vector<constraint_t> guard = rawConstraints(c.guard);
            if (reversed)
                std::reverse(guard.begin(), guard.end());
            const uint32_t n = static_cast<uint32_t>(guard.size());

            // Opened anew for each order, because a refusal recorded in the first pass would
            // otherwise still stand in the second.
            CheckedZoneArithmetic checked;
            ASSERT_TRUE(CheckedZoneArithmetic::active());
            ASSERT_FALSE(CheckedZoneArithmetic::boundLeftRange()) << name;
            // Constraining works in place, so each order gets its own copy of the closed zone.
            std::vector<int32_t> viaSwitch = m;
            const bool nonEmpty = constrainZone(viaSwitch.data(), c.dim, guard.data(), n);
            // Asked while the scope is still open, since the record goes away with it.
            const std::string refusal = refusalOfScope();
            switch (c.expected) {
            case Tightened::refused:
                // Never a zone holding such a bound: it is marked empty.
                EXPECT_FALSE(nonEmpty) << name;
                EXPECT_TRUE(dbm_isEmpty(viaSwitch.data(), c.dim)) << name;
                EXPECT_EQ(refusal, "Clock bound out of range") << name;
                break;
            case Tightened::empty:
                // An unsatisfiable guard is an ordinary answer: the zone is empty and nothing is
                // thrown.
                EXPECT_EQ(refusal, "") << name;
                EXPECT_FALSE(nonEmpty) << name;
                break;
            case Tightened::nonEmpty:
                EXPECT_EQ(refusal, "") << name;
                EXPECT_TRUE(nonEmpty) << name;
                for (const Bound& b : c.implied) {
                    EXPECT_EQ(viaSwitch[b.i * c.dim + b.j], dbm_bound2raw(b.constant, b.strict))
                        << name << " cell " << b.i << "," << b.j;
                }
                EXPECT_TRUE(withinClockConstants(viaSwitch.data(), c.dim)) << name;
                if (reversed) {
                    // The first pass has nothing to compare with; the reversed one must match it
                    // in every cell, not just in the implied ones.
                    EXPECT_EQ(viaSwitch, first) << name;
                }
                first = viaSwitch;
                break;
            }
        }
    }
}

TEST(ZoneBounds, PlainTighteningOutsideTheScope)
{
    EXPECT_FALSE(CheckedZoneArithmetic::active());
    {
        CheckedZoneArithmetic outer;
        std::vector<int32_t> beyond = zoneOf(3, {{1, 2, -R, false}});
        ASSERT_EQ(closeWithinClockConstants(beyond.data(), 3), BoundedClosure::closed);
        // x1 >= R together with x1 - x2 <= -R gives x2 >= 2R, so the call is refused and the scope
        // records it.
        const constraint_t lowest{0, 1, dbm_bound2raw(-R, false)};
        EXPECT_FALSE(constrainZone(beyond.data(), 3, &lowest, 1));
        {
            CheckedZoneArithmetic inner;
            EXPECT_TRUE(CheckedZoneArithmetic::active());
            EXPECT_TRUE(CheckedZoneArithmetic::boundLeftRange())
                << "an inner scope keeps what the outer one recorded";
        }
        // Leaving the inner scope must not switch the checks off for the code that still runs
        // under the outer one.
        EXPECT_TRUE(CheckedZoneArithmetic::active()) << "an inner scope keeps the outer one";
    }
    EXPECT_FALSE(CheckedZoneArithmetic::active());
    {
        CheckedZoneArithmetic next;
        EXPECT_FALSE(CheckedZoneArithmetic::boundLeftRange()) << "a new scope starts afresh";
    }

    // The search's arithmetic: a bound beyond the range is formed, not
    // refused (extrapolation takes it back within the range).
    std::vector<int32_t> m = zoneOf(3, {{1, 2, -R, false}});
    ASSERT_EQ(closeWithinClockConstants(m.data(), 3), BoundedClosure::closed);
    const constraint_t lower{0, 1, dbm_bound2raw(-1, false)};
    // The constraint x1 >= 1 leads to x2 >= R + 1. Outside a scope this succeeds, and the cell (0,
    // 2) holds the bound beyond the range as it is.
    EXPECT_TRUE(constrainZone(m.data(), 3, &lower, 1));
    EXPECT_EQ(m[0 * 3 + 2], dbm_bound2raw(-R - 1, false));
}

namespace {

// The constraints of one step, applied to a zone in several calls (one per
// invariant conjunct or process), under a FinishedZoneRange.
struct StepCase
{
    const char* name;
    uint32_t dim;
    std::vector<Bound> zone;
    // Each inner list is one constrainZone call, and its entries are the constraints passed
    // together in that call.
    std::vector<std::vector<Bound>> calls;
    Tightened expected;
    std::vector<Bound> implied;
};

// x + 1 <= y <= x + 5 (x clock 1, y clock 2, z clock 3 free).
const std::vector<Bound> yAfterX = {{1, 2, -1, false}, {2, 1, 5, false}};

const std::vector<StepCase>& stepCases()
{
    // In the second case x <= R and z <= R are held at first. Then y <= 10 gives x <= 9, and z - x
    // <= 2 brings z down to 11, so the finished zone lies well within range. In the third case y
    // >= 2 does nothing about y <= R + 5, and the step is refused at its finish. In the last one y
    // <= 10 meets y >= 11 inside a single call.
    static const std::vector<StepCase> cases = {
        {"a later call takes the bound back",
         4,
         yAfterX,
         {{{1, 0, R, false}}, {{2, 0, 10, false}}},
         Tightened::nonEmpty,
         {{2, 0, 10, false}, {1, 0, 9, false}}},
        {"several held, then taken back",
         4,
         yAfterX,
         {{{1, 0, R, false}}, {{3, 0, R, false}, {2, 0, 10, false}}, {{3, 1, 2, false}}},
         Tightened::nonEmpty,
         {{2, 0, 10, false}, {3, 0, 11, false}, {3, 1, 2, false}}},
        {"the finished zone holds a bound beyond",
         4,
         yAfterX,
         {{{1, 0, R, false}}, {{0, 2, -2, false}}},
         Tightened::refused,
         {}},
        // x - z >= R and z >= 1 contradict x <= R only with x <= R in.
        {"empty only once the held constraints enter",
         4,
         yAfterX,
         {{{1, 0, R, false}}, {{3, 1, -R, false}}, {{0, 3, -1, false}}},
         Tightened::empty,
         {}},
        {"a call the zone cannot meet",
         4,
         yAfterX,
         {{{1, 0, R, false}}, {{2, 0, 10, false}, {0, 2, -11, false}}},
         Tightened::empty,
         {}},
    };
    return cases;
}

// The step's answer: each call's until one fails, then the finish.
bool runStep(std::vector<int32_t>& m, uint32_t dim, const std::vector<std::vector<Bound>>& calls)
{
    // The step is tied to this matrix by its address, so the vector must not reallocate while the
    // step lives. It relies on the caller having opened a checked scope.
    FinishedZoneRange step(m.data(), dim);
    for (const std::vector<Bound>& call : calls) {
        const std::vector<constraint_t> raw = rawConstraints(call);
        // A failed call ends the step without a finish, and leaving the function drops whatever
        // was held back.
        if (!constrainZone(m.data(), dim, raw.data(), static_cast<uint32_t>(raw.size())))
            return false;
    }
    // Applies the constraints still held and judges the result. False covers both an empty zone
    // and a refused one; the caller tells them apart by what the scope recorded.
    return step.finish();
}

} // namespace

TEST(ZoneBounds, AStepIsJudgedOnItsFinishedZone)
{
    for (const StepCase& c : stepCases()) {
        std::vector<int32_t> m = zoneOf(c.dim, c.zone);
        ASSERT_EQ(closeWithinClockConstants(m.data(), c.dim), BoundedClosure::closed) << c.name;
        std::vector<int32_t> first;
        for (const bool reversed : {false, true}) {
            const std::string name = std::string(c.name) + (reversed ? " (reversed)" : "");
            std::vector<std::vector<Bound>> calls = c.calls;
            // Only the order of the calls is turned round; the constraints within a call keep
            // theirs.
            if (reversed)
                std::reverse(calls.begin(), calls.end());
            CheckedZoneArithmetic checked;
            std::vector<int32_t> zone = m;
            const bool nonEmpty = runStep(zone, c.dim, calls);
            // The step object is gone by now, but the refusal is kept by the scope and can still
            // be read.
            const std::string refusal = refusalOfScope();
            EXPECT_EQ(nonEmpty, c.expected == Tightened::nonEmpty) << name;
            EXPECT_EQ(refusal, c.expected == Tightened::refused ? "Clock bound out of range" : "")
                << name;
            if (c.expected == Tightened::nonEmpty) {
                for (const Bound& b : c.implied) {
                    EXPECT_EQ(zone[b.i * c.dim + b.j], dbm_bound2raw(b.constant, b.strict))
                        << name << " cell " << b.i << "," << b.j;
                }
                // Closing a closed matrix changes nothing, so equality with the re-closed copy
                // shows that the step left the zone closed even after late constraints entered.
                std::vector<int32_t> reference = zone;
                EXPECT_TRUE(dbm_close(reference.data(), c.dim)) << name;
                EXPECT_EQ(zone, reference) << name << ": closed";
                if (reversed) {
                    EXPECT_EQ(zone, first) << name;
                }
                first = zone;
            } else {
                // Empty and refused steps leave the same mark, so a caller that ignores the
                // refusal still finds no zone with a bound beyond the range.
                EXPECT_TRUE(dbm_isEmpty(zone.data(), c.dim)) << name;
            }
        }
    }
}

TEST(ZoneBounds, AStepDroppedBeforeItsFinishIsNotJudged)
{
    std::vector<int32_t> m = zoneOf(4, yAfterX);
    ASSERT_EQ(closeWithinClockConstants(m.data(), 4), BoundedClosure::closed);
    // By itself this pushes y to R + 5, so it would be refused if it were judged at once.
    const constraint_t xAtMostR{1, 0, dbm_bound2raw(R, false)};
    CheckedZoneArithmetic checked;
    {
        // The invariant's next conjunct cannot be evaluated: the step ends
        // without a finish, and what it held back goes with it.
        FinishedZoneRange step(m.data(), 4);
        // True says only that nothing is contradictory so far; the constraint is waiting for the
        // finish.
        EXPECT_TRUE(constrainZone(m.data(), 4, &xAtMostR, 1));
    }
    EXPECT_EQ(refusalOfScope(), "");
    // The held constraint never reached the matrix, so no cell of it lies beyond the range.
    EXPECT_TRUE(withinClockConstants(m.data(), 4));

    // Held back from one zone only: another zone's constraint is judged at
    // once, and the held one still enters its own zone at the finish.
    std::vector<int32_t> other = m;
    {
        FinishedZoneRange step(m.data(), 4);
        EXPECT_TRUE(constrainZone(m.data(), 4, &xAtMostR, 1));
        // The same constraint on a zone without a step gives y <= R + 5 there and is refused
        // immediately, although a step is open for m.
        EXPECT_FALSE(constrainZone(other.data(), 4, &xAtMostR, 1));
        EXPECT_TRUE(dbm_isEmpty(other.data(), 4));
        EXPECT_EQ(refusalOfScope(), "Clock bound out of range");
        const constraint_t yAtMost10{2, 0, dbm_bound2raw(10, false)};
        EXPECT_TRUE(constrainZone(m.data(), 4, &yAtMost10, 1));
        // The finish answers for its own zone only: it succeeds even though the scope already
        // holds the refusal caused by the other one.
        EXPECT_TRUE(step.finish());
    }
    // y <= 10 and x + 1 <= y leave x <= 9, tighter than the x <= R that was held back.
    EXPECT_EQ(m[1 * 4 + 0], dbm_bound2raw(9, false));
}
