// The compiled model of whole model texts, dumped and compared with what
// the building rules give by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/loading.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/tests/modeldump.h"

using Lines = std::vector<std::string>;

namespace {

// Covers plain, urgent and broadcast channels, a record, arrays, a local clock, an urgent location
// and selects in one text. Both processes have an array named a, which must be kept apart by the
// process name.
const char* const twoProcesses =
    "clock x;\n"
    "chan c;\n"
    "urgent chan u;\n"
    "broadcast chan b;\n"
    "int g = 1;\n"
    "struct { int f; bool g; } r;\n"
    "process P() {\n"
    "  int a[3];\n"
    "  clock y;\n"
    "  state A { y <= 5 }, B;\n"
    "  urgent B;\n"
    "  init A;\n"
    "  trans A -> B { guard x > 2 && a[0] == 0; sync c!; assign y = 0; },\n"
    "        B -> A { select i : int[0,2], j : int[0,1]; guard a[i] < j; sync b!;\n"
    "                 assign a[i] = j; },\n"
    "        B -> B { sync u?; };\n"
    "}\n"
    "process Q() {\n"
    "  int a[3];\n"
    "  state C;\n"
    "  init C;\n"
    "  trans C -> C { sync c?; }, C -> C { sync b?; }, C -> C { sync u!; };\n"
    "}\n"
    "system P, Q;\n";

} // namespace

// Compares the dump line by line, so a change in numbering, order or naming shows up here as well
// as a change in meaning.
TEST(CommonBuilder, TwoProcessesWithArraysRecordChannelsAndSelects)
{
    BuiltModel model(twoProcesses);
    // Channels are numbered from 1; a sending edge lists the number, a receiving one its negative.
    // In the out and in sets of a location, channel n is bit n - 1, and the broadcast channel b
    // does not appear in them. Location numbers run on across processes, edge numbers start again
    // in each. Edge 1 of P unfolds into 3 * 2 = 6 copies under the same number, with i running
    // faster than j.
    const Lines expected = {
        "clocks t(0) x P.y",
        "channel 1 c",
        "channel 2 u urgent",
        "channel 3 b broadcast",
        "int g [-32767,32767]",
        "int r.f [-32767,32767]",
        "int r.g [0,1]",
        "int P.a[0] [-32767,32767]",
        "int P.a[1] [-32767,32767]",
        "int P.a[2] [-32767,32767]",
        "int Q.a[0] [-32767,32767]",
        "int Q.a[1] [-32767,32767]",
        "int Q.a[2] [-32767,32767]",
        "process 0 P initial A",
        "location 0 A loop",
        "  inv y <= 5 clock out{1} in{} urgent-out{} urgent-in{} urgent-edges 0 "
        "broadcast-edges 0",
        "location 1 B urgent",
        "  inv  true out{} in{2} urgent-out{} urgent-in{2} urgent-edges 1 broadcast-edges 0",
        "edge 0 A->B guard x > 2 && a[0] == 0 code clock sync c! {1} update y := 0 writes{2}",
        "edge 1 B->A guard a[0] < 0 code true sync b! {3} update a[0] := 0 writes{}",
        "edge 1 B->A guard a[1] < 0 code true sync b! {3} update a[1] := 0 writes{}",
        "edge 1 B->A guard a[2] < 0 code true sync b! {3} update a[2] := 0 writes{}",
        "edge 1 B->A guard a[0] < 1 code true sync b! {3} update a[0] := 1 writes{}",
        "edge 1 B->A guard a[1] < 1 code true sync b! {3} update a[1] := 1 writes{}",
        "edge 1 B->A guard a[2] < 1 code true sync b! {3} update a[2] := 1 writes{}",
        "edge 2 B->B guard 1 shared 1 true sync u? {-2} update 1 writes{}",
        "process 1 Q initial C",
        "location 2 C loop",
        "  inv  true out{2} in{1} urgent-out{2} urgent-in{} urgent-edges 1 broadcast-edges 0",
        "edge 0 C->C guard 1 shared 1 true sync c? {-1} update 1 writes{}",
        "edge 1 C->C guard 1 shared 1 true sync b? {-3} update 1 writes{}",
        "edge 2 C->C guard 1 shared 1 true sync u! {2} update 1 writes{}",
    };
    EXPECT_EQ(model.dump(), expected);
    // Variables without an initialiser start at 0, which lies in all of their ranges.
    const Lines initial = {"P=A",      "Q=C",      "g=1",      "r.f=0",    "r.g=0",   "P.a[0]=0",
                           "P.a[1]=0", "P.a[2]=0", "Q.a[0]=0", "Q.a[1]=0", "Q.a[2]=0"};
    EXPECT_EQ(model.initial(), initial);
}

namespace {

// Instantiates one template twice with different kinds of argument: a variable, an array element,
// a literal, a named constant and channels. cv is 1 in P1 and 3 in P2, which turns the ranges
// int[cv, 2] into an ordinary and an inverted one.
const char* const parameters =
    "const int N = 5;\n"
    "int v = N + 1;\n"
    "int w[2] = { N, 2 };\n"
    "int g;\n"
    "clock x;\n"
    "chan ch[2];\n"
    "process T(int &ref, const int &cref, int val, const int cv, chan &cr) {\n"
    "  int[0, cv] local = cv;\n"
    "  int[cv, 2] narrow;\n"
    "  state S;\n"
    "  init S;\n"
    "  trans S -> S { select k : int[cv, 2]; assign ref = k; },\n"
    "        S -> S { sync cr!; assign val = val + 1; },\n"
    "        S -> S { assign ref = cref; };\n"
    "}\n"
    "P1 = T(g, 3, 2, 1, ch[1]);\n"
    "P2 = T(w[1], N, 0, 3, ch[0]);\n"
    "system P1, P2;\n";

// The Variable a process's scope holds for the template symbol `name`.
const Variable* member(const BuiltModel& model, const std::string& process, const std::string& name)
{
    // Entry 0 of the builder's table is taken as the root scope; its children include the scopes
    // of the processes, whose children are the members searched here.
    const Variable* root = model.builder->getTable()->get(0);
    for (unsigned i = 0; i < static_cast<unsigned>(root->size()); ++i) {
        const Variable* scope = root->getChild(i);
        if (scope->getSymbol().getName() != process)
            continue;
        for (unsigned j = 0; j < static_cast<unsigned>(scope->size()); ++j)
            if (scope->getChild(j)->getSymbol().getName() == name)
                return scope->getChild(j);
    }
    // Records the failure and returns null, so callers assert the pointer before they use it.
    ADD_FAILURE() << "no " << process << "." << name;
    return nullptr;
}

} // namespace

TEST(CommonBuilder, ReferenceValueAndConstantParameters)
{
    BuiltModel model(parameters);
    // With cv = 3 the select over int[3,2] has no values, so edge 0 is missing from P2 while the
    // edges after it keep the numbers 1 and 2. The variable narrow with the same inverted range
    // gets [3,3]. The constant N and the parameters ref, cref and cv are not integers of the state
    // and have no line.
    const Lines expected = {
        "clocks t(0) x",
        "channel 1 ch[0]",
        "channel 2 ch[1]",
        "int v [-32767,32767]",
        "int w[0] [-32767,32767]",
        "int w[1] [-32767,32767]",
        "int g [-32767,32767]",
        "int P1.val [-32767,32767]",
        "int P1.local [0,1]",
        "int P1.narrow [1,2]",
        "int P2.val [-32767,32767]",
        "int P2.local [0,3]",
        "int P2.narrow [3,3]",
        "process 0 P1 initial S",
        "location 0 S loop",
        "  inv  true out{2} in{} urgent-out{} urgent-in{} urgent-edges 0 broadcast-edges 0",
        "edge 0 S->S guard 1 shared 1 true sync tau {} update ref := 1 writes{}",
        "edge 0 S->S guard 1 shared 1 true sync tau {} update ref := 2 writes{}",
        "edge 1 S->S guard 1 shared 1 true sync cr! {2} update val := val + 1 writes{}",
        "edge 2 S->S guard 1 shared 1 true sync tau {} update ref := cref writes{}",
        "process 1 P2 initial S",
        "location 1 S loop",
        "  inv  true out{1} in{} urgent-out{} urgent-in{} urgent-edges 0 broadcast-edges 0",
        "edge 1 S->S guard 1 shared 1 true sync cr! {1} update val := val + 1 writes{}",
        "edge 2 S->S guard 1 shared 1 true sync tau {} update ref := cref writes{}",
    };
    EXPECT_EQ(model.dump(), expected);

    // Constants are state-independent variables that the initialisation
    // code fills.
    const Variable* n = nullptr;
    for (unsigned i = 0; i < model.builder->getTable()->size(); ++i)
        if (model.builder->getTable()->get(i)->getName() == "N")
            n = model.builder->getTable()->get(i);
    ASSERT_TRUE(n);
    // Must be read before model.initial() below: the value is still 0 here and becomes 5 once the
    // initial state has been computed. A constant does not live in a state, so a null state is
    // enough to read it.
    EXPECT_EQ(n->getValue(nullptr), 0);
    // v is N + 1 = 6, and local starts at cv, 1 or 3. narrow has no initialiser, and since 0 is
    // outside its range it starts at the lower bound.
    const Lines initial = {"P1=S",        "P2=S",     "v=6",        "w[0]=5",
                           "w[1]=2",      "g=0",      "P1.val=2",   "P1.local=1",
                           "P1.narrow=1", "P2.val=0", "P2.local=3", "P2.narrow=3"};
    EXPECT_EQ(model.initial(), initial);
    EXPECT_EQ(n->getValue(nullptr), 5);

    // A constant reference bound to a literal refers to a constant of its
    // own outside the scope tree; one bound to N refers to N.
    const Variable* literal = member(model, "P1", "cref");
    ASSERT_TRUE(literal);
    // The value of a reference is an index into the builder's table, so it takes a second lookup
    // to get from cref to the constant 3.
    const Variable* three =
        model.builder->getTable()->get(static_cast<unsigned>(literal->getValue(nullptr)));
    EXPECT_EQ(three->getParent(), nullptr);
    EXPECT_EQ(three->getValue(nullptr), 3);
    const Variable* named = member(model, "P2", "cref");
    ASSERT_TRUE(named);
    // cref of P2 holds the table index of N itself, so no second constant was made for it.
    EXPECT_EQ(named->getValue(nullptr), static_cast<int>(n->getIndex()));

    // The updates through references reach the arguments.
    GlobalState* s = model.system->calcInitial();
    // The positions are those of the compiled edges, not the edge numbers of the dump. In P1 the
    // select gives two edges, so 0 and 1 set ref to 1 and 2, 2 increments val and 3 copies cref.
    // P2 has no select edges, so its position 1 is the copy of cref.
    const auto& p1 = model.system->processes[0]->getEdges();
    const auto& p2 = model.system->processes[1]->getEdges();
    // The order matters for g: the first call sets it to 2 and the second to 3, the literal bound
    // to cref. w[1] gets the value of N, 5, and P1.val goes from 2 to 3.
    p1[1]->resetAssigns(s);
    p1[3]->resetAssigns(s);
    p2[1]->resetAssigns(s);
    p1[2]->resetAssigns(s);
    EXPECT_EQ(s->getIntegerReference()[integerInfo.find("g")], 3);
    EXPECT_EQ(s->getIntegerReference()[integerInfo.find("w[1]")], 5);
    EXPECT_EQ(s->getIntegerReference()[integerInfo.find("P1.val")], 3);
    s->release();
}

// A value parameter is a variable of the state that only starts at its
// argument: what it may denote is judged by its range.
TEST(CommonBuilder, ValueParameterIndicesCoverTheirWholeRange)
{
    // The argument 0 is only the first value of id, and the edge itself changes it. Using it to
    // narrow the clocks or channels would lose k[1], k[2] and their channels after the first step.
    BuiltModel model("chan c[3];\n"
                     "clock k[3];\n"
                     "process T(int[0,2] id) {\n"
                     "  state S { k[id] <= 4 };\n"
                     "  init S;\n"
                     "  trans S -> S { guard k[id] > 1; sync c[id]!; assign id = (id + 1) % 3; };\n"
                     "}\n"
                     "P = T(0);\n"
                     "system P;\n");
    ASSERT_TRUE(model.system);
    const Process& p = *model.system->processes[0];
    EXPECT_EQ(p.getEdges()[0]->getChannels(), (std::set<int>{1, 2, 3}));
    // Channels 1 to 3 set the bits 0 to 2, which is 7, in a single word.
    EXPECT_EQ(p.locations[0]->channels.output, std::vector<uint32_t>{7u});

    // The array starts at clock 1, because index 0 is the reference clock.
    const std::set<unsigned> clocks{1, 2, 3};
    const auto* invariant = dynamic_cast<const ClockExpr*>(p.locations[0]->invariant.get());
    ASSERT_TRUE(invariant);
    EXPECT_EQ(invariant->getConstraints()[0].iClocks, clocks);
    const auto* guard = dynamic_cast<const ClockExpr*>(p.getEdges()[0]->getClockGuard().get());
    ASSERT_TRUE(guard);
    // k[id] > 1 is kept as 0 - k[id] < -1, so its clocks are on the j side, whereas those of the
    // upper bound in the invariant are on the i side.
    EXPECT_EQ(guard->getConstraints()[0].jClocks, clocks);
}

// A sync whose channel constants and constant parameters name for certain
// is built as that channel's value; one that reads the state keeps its
// code. Each gives the channel it names on every state.
TEST(CommonBuilder, SyncsOnConstantParametersAreTheirChannels)
{
    // id is the constant 2 and v a variable of the state that starts at 1. The first two syncs
    // depend on id alone, the other two on v as well.
    BuiltModel model("chan c[4];\n"
                     "process T(const int[0,3] id, int[0,3] v) {\n"
                     "  state S;\n"
                     "  init S;\n"
                     "  trans S -> S { sync c[id]!; }, S -> S { sync c[(id + 1) % 4]?; },\n"
                     "        S -> S { sync c[v]!; }, S -> S { sync c[id - v + 1]?; };\n"
                     "}\n"
                     "P = T(2, 1);\n"
                     "system P;\n");
    ASSERT_TRUE(model.system);
    const auto& edges = model.system->processes[0]->getEdges();
    ASSERT_EQ(edges.size(), 4u);
    // isConstantExpression needs a place to store the value; the test uses only its answer.
    int32_t value = 0;
    const bool folded[] = {true, true, false, false};
    for (size_t e = 0; e < edges.size(); ++e)
        EXPECT_EQ(isConstantExpression(edges[e]->getSync().get(), value), folded[e]) << e;
    // c[2] is channel 3. The received one is c[(2 + 1) % 4] = c[3], channel 4, written as -4.
    EXPECT_EQ(edges[0]->getChannels(), std::set<int>{3});
    EXPECT_EQ(edges[1]->getChannels(), std::set<int>{-4});

    GlobalState* s = model.system->calcInitial();
    // A reference into the integers of the state, so assigning to v changes what the syncs below
    // read. It is valid only until the state is released.
    int32_t& v = s->getIntegerReference()[integerInfo.find("P.v")];
    // c[k] is channel k + 1, received ones negated.
    for (int32_t k : {1, 0, 3}) {
        v = k;
        EXPECT_EQ(edges[0]->evalSync(s), 3);
        EXPECT_EQ(edges[1]->evalSync(s), -4);
        EXPECT_EQ(edges[2]->evalSync(s), k + 1);
        // Index 2 - k + 1 plus 1 for the channel number; k = 1 gives c[2], so -3.
        EXPECT_EQ(edges[3]->evalSync(s), -(2 - k + 2));
    }
    s->release();
}

TEST(CommonBuilder, ProgressMeasuresAndUpdatesAroundTransitions)
{
    // n has no initialiser and starts at 0, which makes the effect and the order of the two
    // updates visible.
    BuiltModel model("int[0,9] i = 2, j = 3, n;\n"
                     "before_update { n = n + 1 }\n"
                     "after_update { n = n * 2 }\n"
                     "process P() { state s; init s; }\n"
                     "system P;\n"
                     "progress { i > 0 : j + 1; i; }\n");
    ASSERT_TRUE(model.system);
    ASSERT_EQ(model.system->progressMeasures.size(), 2u);
    GlobalState* s = model.system->calcInitial();
    const System::ProgressMeasure& first = model.system->progressMeasures.front();
    const System::ProgressMeasure& second = model.system->progressMeasures.back();
    ASSERT_TRUE(first.guard);
    // With i = 2 and j = 3 the guard i > 0 is 1 and the measure j + 1 is 4.
    EXPECT_EQ(first.guard->evaluate(s), 1);
    EXPECT_EQ(first.measure->evaluate(s), 4);
    // A measure written without a guard has a null guard, which code that uses it has to check
    // for.
    EXPECT_FALSE(second.guard);
    EXPECT_EQ(second.measure->evaluate(s), 2);

    const int n = integerInfo.find("n");
    // The update before a transition takes n from 0 to 1, the one after it doubles n to 2. In the
    // opposite order n would end at 1.
    model.system->getPreAssignment()->evaluate(s);
    EXPECT_EQ(s->getIntegerReference()[n], 1);
    model.system->getPostAssignment()->evaluate(s);
    EXPECT_EQ(s->getIntegerReference()[n], 2);
    s->release();
}

TEST(CommonBuilder, ConstantsAreSharedUntilTheReset)
{
    // Starts from an empty cache, whatever earlier tests left in it.
    resetVerifierGlobals();
    const base::Pointer<Expression> one = constant(1);
    // Compares the pointers, not the values: equal constants must be one node.
    EXPECT_TRUE(constant(1) == one);
    EXPECT_FALSE(constant(2) == one);
    EXPECT_EQ(constant(-7)->evaluate(nullptr), -7);
    resetVerifierGlobals();
    // one still holds the old node, so the new constant cannot have taken over its address, and
    // the comparison really tells two nodes apart.
    EXPECT_FALSE(constant(1) == one);
    EXPECT_EQ(constant(1)->evaluate(nullptr), 1);
}

namespace {

struct EdgeCountRow
{
    const char* name;
    std::string text;
    uint64_t count; // countEdges(maxEdges), maxEdges + 1 for more; a plain edge counts 1
};

// The second, plain edge adds 1 to the count of the select edge: i : int[0,65533] gives 65534 + 1
// = 65535.
std::string selectModel(const std::string& selects, const std::string& system = "system P;\n")
{
    return "const int K = 268435455;\nint g;\nclock x;\n"
           "process P() { state A; init A; trans A -> A { select " +
        selects + "; }, A -> A { }; }\n" + system;
}

} // namespace

// Every combination of select values is one compiled edge: the count is
// the product of the ranges summed over the edges of every process, and a
// network past the limit is refused before anything is built.
TEST(CommonBuilder, SelectUnfoldingIsCountedAndBoundedBeforeBuilding)
{
    const uint64_t limit = CommonBuilder::maxEdges;
    // The rows sit on either side of the limit 65535: 2 * 32767 + 1 meets it and 256 * 256 + 1
    // passes it, as do the sums 30000 + 30000 + 5535 and 5536. Four ranges of 2^28 values multiply
    // to 2^112, more than 64 bits hold, so the count has to stop at limit + 1. With n = 3 the
    // range int[3,2] is empty, and the product must be 0 however large the other range is.
    const std::vector<EdgeCountRow> rows = {
        {"one select at the limit", selectModel("i : int[0,65533]"), limit},
        {"one past it", selectModel("i : int[0,65534]"), limit + 1},
        {"a select over a huge range", selectModel("i : int[0,K]"), limit + 1},
        {"the widest range", selectModel("i : int[-2147483647,2147483647]"), limit + 1},
        {"two selects multiply", selectModel("i : int[0,1], j : int[1,32767]"), limit},
        {"two selects multiply past it", selectModel("i : int[0,255], j : int[0,255]"), limit + 1},
        {"four wide selects do not overflow the count",
         selectModel("a : int[0,K], b : int[0,K], c : int[0,K], d : int[0,K]"), limit + 1},
        {"an empty range yields no edge",
         "const int K = 268435455;\n"
         "process P(const int n) { state A; init A; trans A -> A { select i : int[n,2], "
         "j : int[0,K]; }; }\nP1 = P(3);\nsystem P1;\n",
         0},
        {"processes add up",
         "process P(const int n) { state A; init A; trans A -> A { select i : int[1,n]; }; }\n"
         "P1 = P(30000); P2 = P(30000); P3 = P(5535);\nsystem P1, P2, P3;\n",
         limit},
        {"processes add up past it",
         "int g;\nclock x;\n"
         "process P(const int n) { state A; init A; trans A -> A { select i : int[1,n]; }; }\n"
         "P1 = P(30000); P2 = P(30000); P3 = P(5536);\nsystem P1, P2, P3;\n",
         limit + 1},
    };
    for (const EdgeCountRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The registries are shared by the whole process, so a row would otherwise see the
        // declarations of the row before, and the checks for empty registries below would fail.
        resetVerifierGlobals();
        // Declared before the builder, which keeps a pointer to the network and must not outlive
        // it.
        ORKA::TimedAutomataSystem network;
        ORKA::ErrorHandler handler;
        parseQOL(row.text.c_str(), &handler, &network, true);
        ASSERT_FALSE(handler.hasErrors()) << handler.getErrors().front().msg;
        base::Pointer<CommonBuilder> builder = new CommonBuilder(&network);
        // Counting needs no build; it runs on the loaded network, before build is called.
        EXPECT_EQ(builder->countEdges(limit), row.count);
        if (row.count <= limit) {
            // Counts the edges that were really made, so the number computed in advance is checked
            // against the unfolding itself.
            base::Pointer<System> system = builder->build();
            size_t edges = 0;
            for (const auto& process : system->processes)
                edges += process->getEdges().size();
            EXPECT_EQ(edges, row.count);
            system = nullptr;
        } else {
            // build does its own count and refuses by itself; it does not depend on the caller
            // having asked countEdges first.
            try {
                builder->build();
                ADD_FAILURE() << "built";
            } catch (const RuntimeError& e) {
                EXPECT_STREQ(e.what(), "Cannot handle systems with more than 65535 edges");
            }
            // Refused before the first declaration was registered.
            EXPECT_TRUE(ClockInfo::clocks.empty());
            EXPECT_EQ(integerInfo.getCount(), 0u);
        }
        // Dropped before the next row resets the registries.
        builder = nullptr;
    }
    // Leaves nothing of the last row behind for the tests that follow.
    resetVerifierGlobals();
}
