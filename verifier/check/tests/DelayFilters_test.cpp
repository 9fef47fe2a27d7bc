// The delay filters of the liveness search: exact piece sequences on small
// cases, and a point oracle that follows each valuation through time.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "dbm/constraints.h"
#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/liveness/ConvexDelayFilter.h"
#include "verifier/check/liveness/RestrictedDelayFilter.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/check/tests/zonePoints.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/pipeline/Sink.h"
#include "verifier/pipeline/keys.h"

namespace {

// Keeps every state it is given (the filters hand them over).
class RecordingSink : public pipeline::Sink<Transition>
{
public:
    bool tryPut(Transition* item) override
    {
        states.push_back(item->state);
        return answer;
    }
    void clear()
    {
        for (GlobalState* s : states)
            s->release();
        states.clear();
    }
    std::vector<std::string> intervals() const
    {
        std::vector<std::string> texts;
        for (const GlobalState* s : states)
            texts.push_back(interval(s));
        return texts;
    }
    std::vector<GlobalState*> states;
    bool answer = true;
};

class DelayFilters : public ModelFixture
{
protected:
    void TearDown() override
    {
        sink.clear();
        condition = nullptr;
        ModelFixture::TearDown();
    }

    // A process P whose first location is where the states are.
    void model(const std::string& declarations, std::vector<XmlLocation> locations,
               std::vector<XmlEdge> edges = {})
    {
        XmlTemplate t;
        t.name = "P";
        t.locations = std::move(locations);
        t.edges = std::move(edges);
        system = activate(xmlModel(declarations, {t}, "system P;"));
        ASSERT_NE(system, nullptr);
    }

    void compile(const std::string& text)
    {
        base::Pointer<PropertyBuilder> builder = system->getPropertyBuilder();
        builder->parse(("E<> " + text).c_str());
        ASSERT_FALSE(builder->hasErrors()) << text;
        condition = builder->getProperties().front().condition;
    }

    GlobalState* start(std::vector<int> low, std::vector<int> high)
    {
        GlobalState* s = system->getInitial();
        EXPECT_TRUE(setBox(s, low, high));
        return s;
    }

    template <class F>
    bool run(F& filter, GlobalState* s)
    {
        pipeline::SYSTEM_KEY.send(filter, system->getSystem().get());
        pipeline::EXPRESSION_KEY.send(filter, condition.get());
        filter.setSink(&sink);
        Transition item(s, ConstEdgeArray());
        return filter.tryPut(&item);
    }

    TavrinSystem* system = nullptr;
    base::Pointer<TCTLExpression> condition;
    RecordingSink sink;
};

struct SequenceCase
{
    const char* name;
    std::vector<XmlLocation> locations;
    std::string condition;
    int low, high; // start zone of x
    std::vector<std::string> pieces;
    std::vector<XmlEdge> edges = {};
};

TEST_F(DelayFilters, RestrictedPieceSequences)
{
    const std::vector<SequenceCase> cases = {
        {"BorderIntoUnbounded", {{"A", ""}}, "(x < 5 || x > 3)", 0, 0, {"(3,inf)", "[0,5)"}},
        {"DiscreteAtomBothWays",
         {{"A", "x <= 3"}, {"B", ""}},
         "(x < 1 || P.A)",
         0,
         0,
         {"[0,3]"}}, // [0,1) lies in [0,3], found from it; the second conjunction's piece repeats it
        {"FailingDiscreteAtomNeverEntered",
         {{"A", ""}},
         "(x < 2 || (i == 1 && x > 1))",
         0,
         0,
         {"[0,2)"}},
        {"CommittedOnlyCut",
         {{"A", "", false, true}},
         "(x < 5 || x > 3)",
         0,
         4,
         {"[0,4]"}}, // (3,4] lies in [0,4]
        {"UrgentOnlyCut", {{"A", "", true, false}}, "(x < 1 || x > 1)", 0, 4, {"[0,1)", "(1,4]"}},
        {"OpenGapNeverCrossed", {{"A", ""}}, "(x < 1 || x > 1)", 0, 0, {"[0,1)"}},
        {"ClosedLeftSideCrosses", {{"A", ""}}, "(x <= 1 || x > 1)", 0, 0, {"(1,inf)", "[0,1]"}},
        {"ClosedRightSideCrosses", {{"A", ""}}, "(x < 1 || x >= 1)", 0, 0, {"[1,inf)", "[0,1)"}},
        {"InvariantEndsTheSecond", {{"A", "x <= 4"}}, "(x < 2 || x > 3)", 0, 0, {"[0,2)"}},
        {"ChainOfThree",
         {{"A", ""}},
         "(x <= 1 || (x >= 1 && x <= 2) || x >= 2)",
         0,
         0,
         {"[2,inf)", "[1,2]", "[0,1]"}},
        // The deadlock atom is not tested loosely; the exact cut decides.
        {"DeadlockAtomLeftToExactCut",
         {{"A", ""}},
         "(x < 2 || deadlock)",
         0,
         0,
         {"[0,inf)"}}, // [0,2) lies in it
        {"StartOutsideEverything", {{"A", ""}}, "(x < 1 || x > 5)", 2, 3, {}},
        // A piece of a conjunction with a deadlock atom holds what time
        // reaches from it across the border: [2,2] lies in [0,3] (A never
        // deadlocks, B always does).
        {"LivePieceHoldsWhatItReaches",
         {{"A", ""}},
         "(!deadlock && (x <= 3 || x == 2))",
         0,
         0,
         {"[0,3]"},
         {{"A", "A", "", "", ""}}},
        {"DeadlockedPieceHoldsWhatItReaches",
         {{"B", ""}},
         "(deadlock && (x <= 3 || x == 2))",
         0,
         0,
         {"[0,3]"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        model("clock x; int i;", c.locations, c.edges);
        compile(c.condition);
        RestrictedDelayFilter filter;
        EXPECT_TRUE(run(filter, start({c.low}, {c.high})));
        EXPECT_EQ(sink.intervals(), c.pieces);
        sink.clear();
        condition = nullptr;
    }
}

// The filter answers true also when nothing is passed on, and ignores the
// sink's answers.
TEST_F(DelayFilters, RestrictedAnswersTrue)
{
    model("clock x;", {{"A", "x <= 2"}});
    compile("(x > 3 || x > 4)");
    RestrictedDelayFilter nothing;
    EXPECT_TRUE(run(nothing, start({0}, {1})));
    EXPECT_TRUE(sink.states.empty());
    compile("(x < 1 || x > 0)");
    sink.answer = false;
    RestrictedDelayFilter refused;
    EXPECT_TRUE(run(refused, start({0}, {0})));
    EXPECT_FALSE(sink.states.empty());
}

// An atom that cannot be evaluated (an index out of range) makes its
// conjunction false; with warnings set one line says so.
TEST_F(DelayFilters, UnevaluableAtomFailsItsConjunction)
{
    model("clock x; int i = 5; int a[2];", {{"A", ""}});
    compile("(x < 1 || (a[i] == 0 && x > 2))");
    for (const bool warn : {false, true}) {
        SCOPED_TRACE(warn);
        warnings = warn;
        RestrictedDelayFilter filter;
        ::testing::internal::CaptureStderr();
        EXPECT_TRUE(run(filter, start({0}, {0})));
        const std::string written = ::testing::internal::GetCapturedStderr();
        warnings = false;
        EXPECT_EQ(sink.intervals(), std::vector<std::string>{"[0,1)"});
        if (warn)
            EXPECT_EQ(written.rfind("Cannot evaluate expression: ", 0), 0u) << written;
        else
            EXPECT_EQ(written, "");
        EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), warn ? 1 : 0);
        sink.clear();
    }
}

// One filter decides the discrete atoms afresh for every state it is
// given, and an atom shared by several conjunctions of the normal form
// that cannot be evaluated fails each of them. A property's atom answers
// false itself where it fails, so the filter keeps that answer for the
// state like any other: one line for the state.
TEST_F(DelayFilters, RestrictedDiscreteAtomsPerState)
{
    model("clock x; int i; int a[2];", {{"A", ""}});
    compile("((i == 0 || i == 2) && x < 2) || (i == 1 && x < 4)");
    RestrictedDelayFilter filter;
    const std::vector<std::pair<int, std::vector<std::string>>> states = {
        {0, {"[0,2)"}}, {1, {"[0,4)"}}, {2, {"[0,2)"}}, {3, {}}, {1, {"[0,4)"}}};
    bool first = true;
    for (const auto& [value, pieces] : states) {
        SCOPED_TRACE(value);
        GlobalState* s = start({0}, {0});
        (*s->getIntegerTable())[0] = value;
        // The condition is given once; the states follow one another.
        Transition item(s, ConstEdgeArray());
        EXPECT_TRUE(first ? run(filter, s) : filter.tryPut(&item));
        first = false;
        EXPECT_EQ(sink.intervals(), pieces);
        sink.clear();
    }

    compile("(a[i + 2] == 0 && (x < 1 || x > 2)) || x < 5");
    RestrictedDelayFilter failing;
    warnings = true;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(run(failing, start({0}, {0})));
    const std::string written = ::testing::internal::GetCapturedStderr();
    warnings = false;
    EXPECT_EQ(sink.intervals(), std::vector<std::string>{"[0,5)"});
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 1) << written;
}

struct ConvexCase
{
    const char* name;
    XmlLocation location;
    int low, high;
    bool sinkAnswer;
    bool answer;
    std::vector<std::string> pieces;
};

TEST_F(DelayFilters, ConvexCutsDelaysAndReleases)
{
    const std::vector<ConvexCase> cases = {
        {"DelaysUpToTheBound", {"A", ""}, 0, 0, true, true, {"[0,5)"}},
        {"SinkAnswerPassesThrough", {"A", ""}, 0, 0, false, false, {"[0,5)"}},
        {"OutsideReleased", {"A", ""}, 7, 7, true, false, {}},
        {"CommittedCutOnly", {"A", "", false, true}, 0, 7, true, true, {"[0,5)"}},
        {"CommittedPointStays", {"A", "", false, true}, 2, 2, true, true, {"[2,2]"}},
        {"UrgentPointStays", {"A", "", true, false}, 2, 2, true, true, {"[2,2]"}},
        {"InvariantCuts", {"A", "x <= 3"}, 1, 1, true, true, {"[1,3]"}},
        {"InvariantNotMet", {"A", "x <= 2"}, 3, 4, true, false, {}},
    };
    for (const ConvexCase& c : cases) {
        SCOPED_TRACE(c.name);
        model("clock x;", {c.location});
        compile("x < 5");
        ConvexDelayFilter filter;
        sink.answer = c.sinkAnswer;
        EXPECT_EQ(run(filter, start({c.low}, {c.high})), c.answer);
        EXPECT_EQ(sink.intervals(), c.pieces);
        sink.clear();
        condition = nullptr;
    }
}

// ---- Point oracle on two clocks x and y.

struct Bound
{
    int clock; // 0 for x, 1 for y
    int op;    // 0 <, 1 <=, 2 >, 3 >=
    int constant;
};
using Conjunction = std::vector<Bound>;
using Condition = std::vector<Conjunction>;

bool holds(const Bound& b, const double* v)
{
    const double value = v[b.clock];
    switch (b.op) {
    case 0: return value < b.constant;
    case 1: return value <= b.constant;
    case 2: return value > b.constant;
    default: return value >= b.constant;
    }
}

bool holds(const Condition& phi, const double* v)
{
    for (const Conjunction& c : phi) {
        bool all = true;
        for (const Bound& b : c)
            all = all && holds(b, v);
        if (all)
            return true;
    }
    return false;
}

std::string text(const Condition& phi)
{
    static const char* const ops[] = {"<", "<=", ">", ">="};
    std::ostringstream out;
    for (size_t k = 0; k < phi.size(); ++k) {
        out << (k ? " || (" : "(");
        for (size_t b = 0; b < phi[k].size(); ++b)
            out << (b ? " && " : "") << (phi[k][b].clock ? "y " : "x ") << ops[phi[k][b].op] << ' '
                << phi[k][b].constant;
        out << ")";
    }
    return out.str();
}

Condition randomCondition(std::mt19937& random, int conjunctions)
{
    Condition phi(conjunctions);
    for (Conjunction& c : phi) {
        const int bounds = 1 + static_cast<int>(random() % 2);
        for (int b = 0; b < bounds; ++b)
            c.push_back({static_cast<int>(random() % 2), static_cast<int>(random() % 4),
                         static_cast<int>(random() % 5)});
    }
    return phi;
}

struct Invariant
{
    std::string text;
    double x, y; // upper bounds, large for none
};

constexpr double GRID = 0.25;
constexpr double HORIZON = 6;

// Some start point p in the box reaches q by delay with the condition and
// the invariant holding at every instant on the way: checking on the grid
// and between grid instants suffices, as constants are integers.
bool reachable(const Condition& phi, const Invariant& inv, const int* low, const int* high,
               int skew, const double* q)
{
    for (double t = 0; q[0] - t >= 0 && q[1] - t >= 0; t += GRID) {
        const double p[2] = {q[0] - t, q[1] - t};
        if (p[0] < low[0] || p[0] > high[0] || p[1] < low[1] || p[1] > high[1] ||
            p[0] - p[1] > skew)
            continue;
        bool along = true;
        for (double s = 0; along && s <= t; s += GRID / 2) {
            const double v[2] = {p[0] + s, p[1] + s};
            along = holds(phi, v) && v[0] <= inv.x && v[1] <= inv.y;
        }
        if (along)
            return true;
    }
    return false;
}

TEST_F(DelayFilters, BothMatchThePointOracle)
{
    const std::vector<Invariant> invariants = {
        {"", 1e9, 1e9}, {"x <= 3", 3, 1e9}, {"x <= 4 && y <= 3", 4, 3}};
    std::mt19937 random(32);
    for (const Invariant& inv : invariants) {
        model("clock x, y;", {{"A", inv.text}});
        for (int round = 0; round < 40; ++round) {
            const bool convex = round % 4 == 0;
            const Condition phi = randomCondition(random, convex ? 1 : 2 + round % 2);
            int low[2], high[2];
            for (int k = 0; k < 2; ++k) {
                low[k] = static_cast<int>(random() % 4);
                high[k] = low[k] + static_cast<int>(random() % 3);
            }
            SCOPED_TRACE(std::to_string(round) + ": " + text(phi) + " inv " + inv.text + " x in [" +
                         std::to_string(low[0]) + "," + std::to_string(high[0]) + "] y in [" +
                         std::to_string(low[1]) + "," + std::to_string(high[1]) + "]");
            compile(text(phi));
            // Every other start zone also bounds x - y, from the box's corner.
            const int skew = round % 2 ? high[0] - low[1] - static_cast<int>(random() % 3) : 99;
            GlobalState* s = start({low[0], low[1]}, {high[0], high[1]});
            const constraint_t diagonal{1, 2, dbm_bound2raw(skew, false)};
            if (!s->tighten(&diagonal, 1)) {
                s->release();
                condition = nullptr;
                continue;
            }
            if (convex) {
                ConvexDelayFilter filter;
                run(filter, s);
            } else {
                RestrictedDelayFilter filter;
                run(filter, s);
            }
            int wrong = 0;
            for (double qx = 0; qx <= HORIZON; qx += GRID)
                for (double qy = 0; qy <= HORIZON; qy += GRID) {
                    const double q[2] = {qx, qy};
                    bool inPieces = false;
                    for (const GlobalState* piece : sink.states)
                        inPieces = inPieces || zoneContains(piece, {0, qx, qy});
                    if (inPieces != reachable(phi, inv, low, high, skew, q) && wrong++ < 3)
                        ADD_FAILURE() << "at x=" << qx << " y=" << qy << " pieces say " << inPieces;
                }
            sink.clear();
            condition = nullptr;
        }
    }
}

} // namespace
