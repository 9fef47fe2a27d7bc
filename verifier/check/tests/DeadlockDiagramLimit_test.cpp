// The deadlocked part of a state whose diagram needs nodes of many
// intervals. In `strips` B waits for one of n differences x - y == k
// (k = 1 .. n), so it is deadlocked on the n + 1 open strips between them;
// in `points` B is urgent and leaves only at x == k. Beyond the 64
// intervals the package once allowed every piece and verdict is still
// right; when the package cannot build a node (here: restarted with a
// small limit) every user of the diagrams fails with RuntimeError naming
// the cause, never with a verdict or pieces from a missing diagram (whether
// a piece exists is settled on zones alone), and
// nothing is written to standard error.

#include <gtest/gtest.h>

#include <list>
#include <string>

#include "cdd/cdd.h"
#include "verifier/check/FirstPassExtrapolation.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/deadlock/deadlockWorkBound.h"
#include "verifier/check/tests/checkerFixture.h"
#include "verifier/check/tests/zonePoints.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"

namespace {

// A resets y at any time, B leaves for C (which loops) when x - y is one
// of 1 .. n.
std::string strips(int n)
{
    return "<nta><declaration>clock x, y;</declaration><template><name>P</name>"
           "<location id=\"a\"><name>A</name></location>"
           "<location id=\"b\"><name>B</name></location>"
           "<location id=\"c\"><name>C</name></location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/>"
           "<label kind=\"assignment\">y = 0</label></transition>"
           "<transition><source ref=\"b\"/><target ref=\"c\"/>"
           "<label kind=\"select\">k : int[1," +
        std::to_string(n) +
        "]</label><label kind=\"guard\">x - y == k</label></transition>"
        "<transition><source ref=\"c\"/><target ref=\"c\"/></transition>"
        "</template><system>system P;</system></nta>";
}

// A lets time pass up to x == 50, B is urgent and leaves for C (which
// loops) at x == k, k one of 1 .. n.
std::string points(int n)
{
    return "<nta><declaration>clock x;</declaration><template><name>P</name>"
           "<location id=\"a\"><name>A</name><label kind=\"invariant\">x &lt;= "
           "50</label></location>"
           "<location id=\"b\"><name>B</name><urgent/></location>"
           "<location id=\"c\"><name>C</name></location><init ref=\"a\"/>"
           "<transition><source ref=\"a\"/><target ref=\"b\"/></transition>"
           "<transition><source ref=\"b\"/><target ref=\"c\"/>"
           "<label kind=\"select\">k : int[1," +
        std::to_string(n) +
        "]</label><label kind=\"guard\">x == k</label></transition>"
        "<transition><source ref=\"c\"/><target ref=\"c\"/></transition>"
        "</template><system>system P;</system></nta>";
}

// Deadlocked in B: x - y (strips) or x (points) is no integer in 1 .. n.
bool stuck(double difference, int n)
{
    for (int k = 1; k <= n; ++k)
        if (difference == k)
            return false;
    return true;
}

class DeadlockDiagramLimit : public CheckerFixture
{
protected:
    // The state in B: x - y >= 0 and y <= 1 with two clocks, x >= 0 with one.
    GlobalState* inB(TavrinSystem* system)
    {
        base::Pointer<System> compiled = system->getSystem();
        GlobalState* s = system->getInitial();
        s->setLocation(0, compiled->processes[0]->locations[1]);
        if (ClockInfo::clocks.size() == 2) {
            EXPECT_TRUE(setBox(s, {0}, {1 << 20}));
            return s;
        }
        EXPECT_TRUE(setBox(s, {0, 0}, {1 << 20, 1}));
        constraint_t above = {2, 1, dbm_bound2raw(0, false)};
        EXPECT_TRUE(s->tighten(&above, 1));
        return s;
    }

    // The package of the active model again, with nodes of at most
    // `intervals` intervals; the quiet error hook stays.
    static void restartPackage(int intervals)
    {
        cdd_done();
        ASSERT_EQ(cdd_init(intervals, 10000, 10000), 0);
        cdd_postgbc_hook(nullptr);
        cdd_postrehash_hook(nullptr);
        cdd_add_clocks(static_cast<int>(ClockInfo::clocks.size()));
    }
};

TEST_F(DeadlockDiagramLimit, PiecesBeyondSixtyFourIntervals)
{
    for (bool differences : {true, false})
        for (int n : {31, 32, 40}) {
            SCOPED_TRACE(::testing::Message() << (differences ? "strips " : "points ") << n);
            TavrinSystem* system = activate(differences ? strips(n) : points(n));
            ASSERT_NE(system, nullptr);
            testing::internal::CaptureStderr();
            GlobalState* s = inB(system);
            base::Pointer<TCTLExpression> deadlock = new CDDDeadlockExpr(system->getSystem());
            OwnedStateList pieces;
            pieces.push(OwnedState(s->copy()));
            deadlock->evaluateMulti(pieces);
            for (int quarter = 0; quarter <= 4 * (n + 3); ++quarter) {
                const double value = quarter / 4.0;
                const std::vector<double> v = differences ? std::vector<double>{0, value + 0.5, 0.5}
                                                          : std::vector<double>{0, value};
                int in = 0;
                for (const GlobalState* piece : pieces)
                    in += zoneContains(piece, v) ? 1 : 0;
                EXPECT_EQ(in, stuck(value, n) ? 1 : 0) << value;
            }
            pieces.clear();
            s->release();
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            systems.clear();
        }
}

TEST_F(DeadlockDiagramLimit, VerdictsBeyondSixtyFourIntervals)
{
    struct Row
    {
        bool differences;
        const char* property;
        const char* verdict;
    };
    const Row rows[] = {
        {true, "E<> deadlock", "T"},
        {true, "A[] !deadlock", "F"},
        {true, "E<> P.B && deadlock && x - y > 40", "T"},
        {true, "E<> P.B && deadlock && x - y == 40", "F"},
        {true, "A[] (P.B && x - y > 39 && x - y < 41) imply (deadlock || x - y == 40)", "T"},
        {true, "E[] !deadlock", "T"},
        {true, "A<> deadlock", "F"},
        // On a line x - y == k time passes for ever in B.
        {true, "P.B --> deadlock || P.C", "F"},
        {true, "P.B && x - y > 40 --> deadlock", "T"},
        {false, "E<> deadlock", "T"},
        {false, "E<> P.B && deadlock && x > 39 && x < 40", "T"},
        {false, "E<> P.B && deadlock && x == 39", "F"},
        {false, "A[] (P.B && x > 2 && x < 3) imply deadlock", "T"},
        {false, "A[] (P.B && x >= 2 && x < 3) imply deadlock", "F"},
        {false, "E[] !deadlock", "T"},
        {false, "A<> P.C || deadlock", "T"},
        {false, "P.B --> P.C", "F"},
        {false, "P.B && x == 40 --> P.C", "T"},
    };
    testing::internal::CaptureStderr();
    for (bool differences : {true, false}) {
        VerificationOptions options;
        options.passedSize = 1 << 16;
        ModelChecker* checker = this->checker(differences ? strips(40) : points(40), options);
        ASSERT_NE(checker, nullptr);
        for (const Row& row : rows) {
            if (row.differences == differences) {
                EXPECT_EQ(verify(checker, row.property), row.verdict) << row.property;
            }
        }
        systems.clear();
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DeadlockDiagramLimit, ANodeTooLargeFailsEveryUser)
{
    const std::string cause = "Clock difference diagram needs a node of more than 16 intervals";
    TavrinSystem* system = activate(points(40));
    ASSERT_NE(system, nullptr);
    restartPackage(16);
    testing::internal::CaptureStderr();
    base::Pointer<TCTLExpression> deadlock = new CDDDeadlockExpr(system->getSystem());
    base::Pointer<TCTLExpression> live = deadlock->negate();
    GlobalState* s = inB(system);
    for (const base::Pointer<TCTLExpression>& atom : {deadlock, live}) {
        // Whether a piece exists is settled on zones, without a diagram:
        // B is deadlocked off the points x == k, and live on them.
        EXPECT_TRUE(atom->evaluate(s));
        // The split leaves valid states of the caller's behind.
        OwnedStateList pieces;
        pieces.push(OwnedState(s->copy()));
        try {
            atom->evaluateMulti(pieces);
            ADD_FAILURE() << "evaluateMulti answered";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(std::string(e.what()), cause);
        }
        for (GlobalState* piece : pieces)
            EXPECT_TRUE(piece->discEqual(s));
    }
    s->release();
    // The package goes on serving diagrams within its limit.
    GlobalState* inA = system->getInitial();
    EXPECT_TRUE(live->evaluate(inA));
    inA->release();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(DeadlockDiagramLimit, ANodeTooLargeFailsTheModelChecker)
{
    const std::string cause = "Clock difference diagram needs a node of more than 16 intervals";
    // Reachability, the liveness delay filter and the leads-to roots all
    // split B into its deadlocked pieces. The deadlock detector of the
    // liveness search only asks whether a piece exists, which zones
    // settle: those answer, and rightly.
    const std::pair<const char*, const char*> properties[] = {
        {"E<> deadlock", nullptr}, {"A[] !deadlock", nullptr}, {"E[] !deadlock", nullptr},
        {"E[] !P.C", "T"},         {"A<> P.C", "F"},           {"deadlock --> P.C", nullptr}};
    for (const auto& [property, verdict] : properties) {
        SCOPED_TRACE(property);
        VerificationOptions options;
        options.trace = TRACE_SOME;
        options.passedSize = 1 << 16;
        ModelChecker* checker = this->checker(points(40), options);
        ASSERT_NE(checker, nullptr);
        checker->initialise();
        restartPackage(16);
        testing::internal::CaptureStderr();
        EXPECT_EQ(verify(checker, property), verdict != nullptr ? verdict : cause);
        EXPECT_EQ(lastJob()->lastStatus() == AbstractJob::SATISFIED ||
                      lastJob()->lastStatus() == AbstractJob::NOT_SATISFIED,
                  verdict != nullptr);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        systems.clear();
    }
}

} // namespace

namespace {

// Nine clocks whose lower/upper-bound zones are nearly boxes: subtracting
// the pasts of the guards from the first state once made a diagram whose
// paths took minutes to reduce.
const char* const NEARLY_BOXES =
    "<nta><declaration>clock c0, c1, c3, c4, c6, c7, c9, c11, c13;</declaration>"
    "<template><name>T0</name><location id=\"a0\"><name>L0</name></location>"
    "<location id=\"a1\"><name>L1</name><label kind=\"invariant\">c13 &lt;= 8</label></location>"
    "<location id=\"a2\"><name>L2</name></location><init ref=\"a0\"/>"
    "<transition><source ref=\"a2\"/><target ref=\"a1\"/></transition>"
    "<transition><source ref=\"a0\"/><target ref=\"a2\"/>"
    "<label kind=\"guard\">c13 &gt; 7</label></transition>"
    "<transition><source ref=\"a0\"/><target ref=\"a2\"/><label kind=\"guard\">c6 &gt;= 5 "
    "&amp;&amp; "
    "c6 &lt; 6 &amp;&amp; c4 &gt;= 5</label></transition></template>"
    "<template><name>T1</name><location id=\"b0\"><name>L0</name>"
    "<label kind=\"invariant\">c9 &lt;= 7</label></location>"
    "<location id=\"b1\"><name>L1</name></location><location id=\"b2\"><name>L2</name>"
    "<label kind=\"invariant\">c0 &lt;= 4</label></location><init ref=\"b0\"/>"
    "<transition><source ref=\"b0\"/><target ref=\"b2\"/>"
    "<label kind=\"guard\">c9 &lt; 5 &amp;&amp; c7 &gt; 0</label></transition>"
    "<transition><source ref=\"b0\"/><target ref=\"b2\"/><label kind=\"guard\">c3 &lt;= 5 "
    "&amp;&amp; "
    "c11 &lt;= 1 &amp;&amp; c1 &gt;= 1</label></transition></template>"
    "<instantiation>P0 = T0(); P1 = T1();</instantiation><system>system P0, P1;</system></nta>";

// `points` with A's invariant x <= n + 10: B is deadlocked on n + 11 pieces.
std::string longPoints(int n)
{
    std::string model = points(n);
    const std::string bound = "x &lt;= 50";
    model.replace(model.find(bound), bound.size(), "x &lt;= " + std::to_string(n + 10));
    return model;
}

// The first pass's deadlock tests are bounded in zones: on the nine clocks
// it answers within its allowance; where one test leaves more zones than it
// may hold (B cut into 311 pieces) it hands over. Either way the answers
// are those of the search alone.
TEST_F(DeadlockDiagramLimit, TheFirstPassWorksWithinItsBoundOrHandsOver)
{
    struct Row
    {
        std::string model;
        bool handsOver;
    };
    const Row rows[] = {{NEARLY_BOXES, false}, {longPoints(300), true}};
    const char* properties[] = {"E<> deadlock", "A[] !deadlock", "E[] !deadlock", "A<> deadlock"};
    for (const Row& row : rows) {
        for (const char* property : properties) {
            SCOPED_TRACE(::testing::Message() << property << " hands over " << row.handsOver);
            VerificationOptions options;
            options.passedSize = 1 << 16;
            ModelChecker* checker = this->checker(row.model, options);
            ASSERT_NE(checker, nullptr);
            const std::string answer = verify(checker, property);
            const ModelChecker::FirstPass pass = checker->getFirstPass();
            EXPECT_TRUE(pass.ran);
            // A find of the pass is no hand-over; running out of zones is.
            // Carried to its end, the first test of B alone would charge
            // 1 + 2 + ... + 311 zones: the pass stops near its allowance.
            EXPECT_EQ(pass.handedOver, row.handsOver);
            EXPECT_LE(pass.deadlockPieces,
                      row.handsOver ? 2 * BoundedDeadlockWork::BASE_PIECES
                                    : BoundedDeadlockWork::BASE_PIECES);
            systems.clear();
            setFirstPassMode(FirstPassMode::off);
            checker = this->checker(row.model, options);
            ASSERT_NE(checker, nullptr);
            EXPECT_EQ(verify(checker, property), answer);
            EXPECT_FALSE(checker->getFirstPass().ran);
            setFirstPassMode(FirstPassMode::normal);
            systems.clear();
        }
    }
}

// Without a trace asked for, the first pass answers where it confirms its
// find on its own path: its deadlock tests, those of the exact replay too,
// keep what is left of a zone as zones, never as a diagram, so the small
// package does not stop them, and the verdict is the one the search alone
// gives with the full package. Where the replay needs a diagram (the delay
// of the liveness part cut to !deadlock), the find is not confirmed and the
// search runs, and fails as above.
TEST_F(DeadlockDiagramLimit, ConfirmedFindsOfTheFirstPassNeedNoDiagram)
{
    const std::string cause = "Clock difference diagram needs a node of more than 16 intervals";
    const std::pair<const char*, bool> properties[] = {
        {"E<> deadlock", true}, {"A[] !deadlock", true},    {"E[] !deadlock", false},
        {"E[] !P.C", true},     {"deadlock --> P.C", true}, {"A<> P.C", true}};
    for (const auto& [property, confirmed] : properties) {
        SCOPED_TRACE(property);
        VerificationOptions options;
        options.passedSize = 1 << 16;
        setFirstPassMode(FirstPassMode::off);
        ModelChecker* checker = this->checker(points(40), options);
        ASSERT_NE(checker, nullptr);
        const std::string alone = verify(checker, property);
        ASSERT_TRUE(alone == "T" || alone == "F") << alone;
        setFirstPassMode(FirstPassMode::normal);
        systems.clear();
        checker = this->checker(points(40), options);
        ASSERT_NE(checker, nullptr);
        checker->initialise();
        restartPackage(16);
        testing::internal::CaptureStderr();
        const std::string answer = verify(checker, property);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        const ModelChecker::FirstPass pass = checker->getFirstPass();
        EXPECT_TRUE(pass.ran && pass.found);
        EXPECT_EQ(pass.confirmed, confirmed);
        EXPECT_EQ(answer, confirmed ? alone : cause);
        systems.clear();
    }
}

} // namespace
