/*
 * Checks the small network description that the model tests build on. Its integer expressions are
 * evaluated against a plain array of values, and its guards, synchronisations, assignments and
 * invariants are rendered as model-language text. The last test prints a whole network as a
 * document, parses it and compares the resulting system with the description element by element.
 * Both text tests start from the same example network and address its processes, edges and
 * locations by position, so reordering that example breaks them.
 */
#include "verifier/model/tests/support/TestNetwork.h"
#include "verifier/model/tests/support/exampleNetworks.h"

#include "modellang/loading.h"
#include "verifier/model/exceptions.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

using fixture::ClockConstraint;
using fixture::IntExpr;
using fixture::NetworkSpec;
using fixture::var;
using Rel = ClockConstraint::Relation;

TEST(NetworkSpecExpressions, EvaluateOverTheVariableValues)
{
    // var(n) reads values[n], so the cases below mix 5, -7 and the two ends of the 32-bit range.
    const int32_t values[] = {5, -7, INT_MAX, INT_MIN};
    struct Case
    {
        IntExpr e;
        int32_t expected;
    };
    // Arithmetic wraps at 32 bits: INT_MAX + 1 gives INT_MIN, and INT_MIN / -1, undefined for
    // plain C++ ints, must give INT_MIN as well. Division truncates toward zero, so -7 / 2 is -3
    // and not -4.
    const Case cases[] = {
        {var(0) + var(1) * 2, -9},
        {(var(0) - var(1)) / 4, 3},
        {var(1) / 2, -3},
        {var(2) + 1, INT_MIN},
        {var(3) / -1, INT_MIN},
        {-var(3), INT_MIN},
        {var(0) < 6 && var(1) >= -7, 1},
        {eq(var(0), 5) && ne(var(1), -7), 0},
        {!var(0) || var(1) > 0, 0},
        {!(var(0) - 5), 1},
        // The right operand runs only when needed: no division by zero here.
        {var(0) < 0 && var(0) / (var(0) - 5) > 0, 0},
        {var(0) > 0 || var(0) / (var(0) - 5) > 0, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fixture::evaluate(c.e, values), c.expected);
    // The divisor is 5 - 5 = 0 and no && or || skips it, so the evaluation has to throw.
    EXPECT_THROW(fixture::evaluate(var(1) / (var(0) - 5), values), CannotEvaluateExpression);
}

using fixture::handshakeBroadcastUrgent;

TEST(NetworkSpecText, LabelsInTheModelLanguage)
{
    NetworkSpec n = handshakeBroadcastUrgent();
    const fixture::EdgeSpec& send = n.processes[0].edges[0];
    EXPECT_EQ(fixture::guardText(send, n), "(k < 3) && x >= 2 && x - y < 4");
    EXPECT_EQ(fixture::syncText(send, n), "c!");
    EXPECT_EQ(fixture::assignmentText(send, n), "k = (k + 1), x = 0");
    EXPECT_EQ(fixture::invariantText(n.processes[0].locations[0], n), "x <= 5");

    const fixture::EdgeSpec& receive = n.processes[1].edges[0];
    // An absent guard or assignment is rendered as empty text, not as "true".
    EXPECT_EQ(fixture::guardText(receive, n), "");
    EXPECT_EQ(fixture::syncText(receive, n), "c?");
    EXPECT_EQ(fixture::assignmentText(receive, n), "");
    EXPECT_EQ(n.processes[1].edges[2].writtenClocks(), (std::vector<int>{0, 1}));
    EXPECT_EQ(n.locationCount(), 4);

    EXPECT_EQ(fixture::text(var(0) * (1 - var(1)), n), "(k * (1 - m))");
}

TEST(NetworkSpecText, DocumentReadsBackAsTheSameNetwork)
{
    NetworkSpec n = handshakeBroadcastUrgent();
    std::string document = fixture::modelDocument(n);
    ORKA::ErrorHandler handler;
    ORKA::TimedAutomataSystem system;
    // A failed parse stops here and shows the document, since the checks below index into the
    // parsed system.
    ASSERT_TRUE(parseXMLBuffer(document.c_str(), &handler, &system, true)) << document;
    EXPECT_TRUE(handler.getWarnings().empty());

    ASSERT_EQ(system.getProcesses().size(), 2u);
    ASSERT_EQ(system.getTemplates().size(), 2u);
    for (size_t i = 0; i < n.processes.size(); ++i) {
        const fixture::ProcessSpec& spec = n.processes[i];
        const ORKA::template_t& t = system.getTemplates()[i];
        EXPECT_EQ(system.getProcesses()[i].symbol.getName(), spec.name);
        // Fatal on a mismatch, because the loop indexes both lists with the same k.
        ASSERT_EQ(t.states.size(), spec.locations.size());
        for (size_t k = 0; k < spec.locations.size(); ++k)
            EXPECT_EQ(t.states[k].symbol.getName(), spec.locations[k].name);
        EXPECT_EQ(t.initialLocation.getName(), spec.locations[spec.initial].name);
        ASSERT_EQ(t.edges.size(), spec.edges.size());
        for (size_t k = 0; k < spec.edges.size(); ++k) {
            EXPECT_EQ(t.edges[k].source->index, spec.edges[k].source);
            EXPECT_EQ(t.edges[k].target->index, spec.edges[k].target);
            // A negative channel number stands for an edge without synchronisation.
            EXPECT_EQ(t.edges[k].sync.empty(), spec.edges[k].channel < 0);
        }
    }
    // Globals: t(0), the clocks, the ints and the channels in order.
    std::vector<std::string> globals;
    for (const ORKA::variable_t& v : system.getGlobals().variables)
        globals.push_back(v.symbol.getName());
    EXPECT_EQ(globals, (std::vector<std::string>{"t(0)", "x", "y", "k", "m", "c", "b", "u"}));
}

} // namespace
