// A user's negation above a part that cannot be evaluated: the part counts
// as false where it fails (a clock bound, a clock-free part, deadlock
// beside them), so its negation counts as true there, and a condition and
// its negation answer as complements under every kind and option setting.
// The network is one process P0 with one location L0 and no edge, so every
// state is deadlocked, the only run delays for ever from x = 0, and each
// kind reduces to a question over the values of x, answered here by a
// reference evaluator over sample points.

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "verifier/check/tests/checkerFixture.h"

namespace {

// The value v starts at and keeps: 0 fails 6 / v, 1 fails a[v + 1].
std::string network(int v)
{
    XmlTemplate p;
    p.name = "P0";
    p.locations = {{"L0", ""}};
    return xmlModel("clock x; int[0,1] v = " + std::to_string(v) + "; const int a[2] = {2, 5};",
                    {p}, "system P0;");
}

// Twice x: the samples 0, 1/2, 1, ..., 8 and 100 meet every interval the
// constants below (at most 6) cut the line into.
std::vector<int> samples()
{
    std::vector<int> twice;
    for (int t = 0; t <= 16; ++t)
        twice.push_back(t);
    twice.push_back(200);
    return twice;
}

// A condition: its text and its meaning at twice x for the model's v.
struct Cond
{
    std::string text;
    std::function<bool(int twiceX, int v)> holds;
};

// A part of the property that may fail: unset where it cannot be
// evaluated.
using Maybe = std::function<int(int v)>; // -1 fails, else the value
constexpr int FAILS = -1;

// The clock bound 2x rel 2 * bound(v), false where bound fails.
Cond clock(const std::string& text, std::function<bool(int, int)> rel, Maybe bound)
{
    return {text, [rel, bound](int twiceX, int v) {
                const int b = bound(v);
                return b != FAILS && rel(twiceX, 2 * b);
            }};
}
// A clock-free part, false where it fails.
Cond part(const std::string& text, Maybe value)
{
    return {text, [value](int, int v) { return value(v) == 1; }};
}
Cond no(const Cond& c)
{
    return {"not (" + c.text + ")", [h = c.holds](int t, int v) { return !h(t, v); }};
}
Cond both(const Cond& l, const Cond& r)
{
    return {"(" + l.text + " and " + r.text + ")",
            [a = l.holds, b = r.holds](int t, int v) { return a(t, v) && b(t, v); }};
}
Cond either(const Cond& l, const Cond& r)
{
    return {"(" + l.text + " or " + r.text + ")",
            [a = l.holds, b = r.holds](int t, int v) { return a(t, v) || b(t, v); }};
}

const auto LE = [](int a, int b) { return a <= b; };
const auto LT = [](int a, int b) { return a < b; };
const auto GE = [](int a, int b) { return a >= b; };
const auto GT = [](int a, int b) { return a > b; };
int sixByV(int v)
{
    return v == 0 ? FAILS : 6 / v;
}
int aAtVPlusOne(int v)
{
    return v + 1 > 1 ? FAILS : (v + 1 == 0 ? 2 : 5);
}

const Cond DEADLOCK{"deadlock", [](int, int) { return true; }}; // no edge anywhere
const Cond X_LE_SIX_BY_V = clock("x <= 6 / v", LE, sixByV);
const Cond X_GT_SIX_BY_V = clock("x > 6 / v", GT, sixByV);
const Cond X_LT_A = clock("x < a[v + 1]", LT, aAtVPlusOne);
const Cond X_GE_0 = clock("x >= 0", GE, [](int) { return 0; });
const Cond X_LE_0 = clock("x <= 0", LE, [](int) { return 0; });
const Cond X_GT_3 = clock("x > 3", GT, [](int) { return 3; });
const Cond X_LE_3 = clock("x <= 3", LE, [](int) { return 3; });
const Cond SIX_BY_V_LE_2 = part("6 / v <= 2", [](int v) { return v == 0 ? FAILS : 6 / v <= 2; });
const Cond SIX_BY_V_GE_2 = part("6 / v >= 2", [](int v) { return v == 0 ? FAILS : 6 / v >= 2; });
const Cond A_IS_5 = part("a[v + 1] == 5", [](int v) { return v == 1 ? FAILS : 1; });
// One clock-free part each: evaluated left to right, || stops at a true
// left side.
const Cond FAILING_FIRST =
    part("(6 / v <= 2 || v == 0)", [](int v) { return v == 0 ? FAILS : 6 / v <= 2; });
const Cond DECIDED_FIRST = part("(v == 0 || 6 / v <= 2)", [](int v) { return v == 0 ? 1 : 0; });

std::vector<Cond> conditions()
{
    return {
        X_LE_SIX_BY_V,
        both(SIX_BY_V_LE_2, X_GE_0),
        both(SIX_BY_V_LE_2, X_LE_0),
        either(X_LT_A, X_GT_3),
        either(SIX_BY_V_GE_2, X_GT_3),
        no(SIX_BY_V_LE_2),
        SIX_BY_V_LE_2,
        both(DEADLOCK, SIX_BY_V_LE_2),
        either(DEADLOCK, X_GT_SIX_BY_V),
        both(no(DEADLOCK), X_LE_SIX_BY_V),
        both(A_IS_5, X_LE_3),
        both(no(X_GT_SIX_BY_V), no(A_IS_5)),
        either(FAILING_FIRST, X_GT_3),
        either(DECIDED_FIRST, X_GT_3),
        both(X_LE_3, no(either(X_GT_SIX_BY_V, SIX_BY_V_LE_2))),
    };
}

// The kinds over the single run that delays for ever from x = 0 (every
// state is reached, deadlocked and on it).
struct Kind
{
    const char* prefix;
    const char* suffix;
    int type; // 0 A[], 1 E<>, 2 E[], 3 A<>, 4 -->
    std::function<bool(const Cond&, int v)> holds;
};

bool somewhere(const Cond& c, int v, int from = 0)
{
    for (int t : samples())
        if (t >= from && c.holds(t, v))
            return true;
    return false;
}
bool everywhere(const Cond& c, int v)
{
    for (int t : samples())
        if (!c.holds(t, v))
            return false;
    return true;
}
// p --> q: from every p-state the run comes to a q-state.
bool leadsTo(const Cond& p, const Cond& q, int v)
{
    for (int t : samples())
        if (p.holds(t, v) && !somewhere(q, v, t))
            return false;
    return true;
}

const Cond AT_L0{"P0.L0", [](int, int) { return true; }};
const Cond X_BELOW_1 = clock("x < 1", LT, [](int) { return 1; });

const Kind KINDS[] = {
    {"E<> ", "", 1, [](const Cond& c, int v) { return somewhere(c, v); }},
    {"A[] ", "", 0, [](const Cond& c, int v) { return everywhere(c, v); }},
    {"E[] ", "", 2, [](const Cond& c, int v) { return everywhere(c, v); }},
    {"A<> ", "", 3, [](const Cond& c, int v) { return somewhere(c, v); }},
    {"P0.L0 --> ", "", 4, [](const Cond& c, int v) { return leadsTo(AT_L0, c, v); }},
    {"", " --> x < 1", 4, [](const Cond& c, int v) { return leadsTo(c, X_BELOW_1, v); }},
};

// The verdicts a representation may give: exact for 0 and 1; 2 misses
// what it does not find, 3 cannot confirm what it finds.
bool allowed(int representation, int type, bool holds, const std::string& verdict)
{
    const std::string exact = holds ? "T" : "F";
    if (representation <= REPRESENTATION_COMPACT)
        return verdict == exact;
    const bool found = (type == E_DIAMOND || type == E_BOX) == holds;
    if (representation == REPRESENTATION_BIT_STATE)
        return found ? verdict == exact || verdict == "M" : verdict == "M";
    return found ? verdict == "M" : verdict == exact || verdict == "M";
}

class NegatedFailingParts : public CheckerFixture
{ };

TEST_F(NegatedFailingParts, ConditionAndNegationAreComplementsUnderEveryKindAndSetting)
{
    struct Setting
    {
        int representation, order, reduction, trace;
        bool reuse;
    };
    const Setting settings[] = {
        {1, 1, 0, 1, true}, {0, 0, 1, 0, false}, {1, 2, 2, 1, false}, {0, 1, 2, 2, false},
        {1, 0, 1, 2, true}, {2, 0, 1, 1, false}, {3, 1, 0, 1, false}, {3, 0, 2, 0, true},
    };
    // The checked build with sanitizers runs the first setting, with v = 0.
#ifdef NDEBUG
    const size_t used = std::size(settings);
    const int lastV = 1;
#else
    const size_t used = 1;
    const int lastV = 0;
#endif
    int checks = 0, holding = 0;
    for (int v = 0; v <= lastV; ++v) {
        for (size_t k = 0; k < used; ++k) {
            const Setting& s = settings[k];
            SCOPED_TRACE(::testing::Message()
                         << "v " << v << " representation " << s.representation << " order "
                         << s.order << " reduction " << s.reduction << " trace " << s.trace
                         << " reuse " << s.reuse);
            VerificationOptions options;
            options.representation = s.representation;
            options.order = s.order;
            options.reduction = s.reduction;
            options.trace = s.trace;
            options.reuse = s.reuse;
            options.passedSize = 1 << 16;
            ModelChecker* checker = this->checker(network(v), options);
            ASSERT_NE(checker, nullptr);
            for (const Cond& c : conditions())
                for (const Cond& tested : {c, no(c)})
                    for (const Kind& kind : KINDS) {
                        const std::string property = kind.prefix + tested.text + kind.suffix;
                        const bool expected = kind.holds(tested, v);
                        const std::string verdict = verify(checker, property);
                        EXPECT_TRUE(allowed(s.representation, kind.type, expected, verdict))
                            << property << ": " << verdict << ", expected "
                            << (expected ? "T" : "F");
                        ++checks;
                        holding += expected ? 1 : 0;
                    }
            systems.clear();
        }
    }
    // Both answers occur often enough for the comparison to mean something.
    EXPECT_GT(holding, checks / 4);
    EXPECT_LT(holding, checks - checks / 4);
}

// The reference itself on the cases of the fault: neither c nor not c may
// hold on the same state, and the examples answer as worked out by hand.
TEST(NegatedFailingPartsReference, WorkedExamples)
{
    for (int t : samples()) {
        EXPECT_NE(X_LE_SIX_BY_V.holds(t, 0), no(X_LE_SIX_BY_V).holds(t, 0));
        EXPECT_FALSE(X_LE_SIX_BY_V.holds(t, 0));
    }
    EXPECT_TRUE(KINDS[0].holds(no(X_LE_SIX_BY_V), 0));                // E<>
    EXPECT_TRUE(KINDS[1].holds(no(X_LE_SIX_BY_V), 0));                // A[]
    EXPECT_TRUE(KINDS[3].holds(no(both(SIX_BY_V_LE_2, X_GE_0)), 0));  // A<>
    EXPECT_TRUE(KINDS[3].holds(no(both(SIX_BY_V_LE_2, X_LE_0)), 0));  // A<>
    EXPECT_FALSE(KINDS[2].holds(X_LE_SIX_BY_V, 1));                   // E[]: x passes 6
    EXPECT_TRUE(KINDS[5].holds(both(SIX_BY_V_LE_2, X_GE_0), 0));      // no left state
    EXPECT_FALSE(KINDS[5].holds(no(both(SIX_BY_V_LE_2, X_GE_0)), 0)); // x = 1 never below 1
}

} // namespace
