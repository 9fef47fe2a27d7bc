// The checker over networks read from model texts by the parser and the
// system builder. Each record is asserted by its message, its path and the
// piece of the text its position covers.

#include "modellang/typechecker.h"

#include <sstream>

#include <gtest/gtest.h>

#include "modellang/parser.h"
#include "modellang/systembuilder.h"

using namespace ORKA;

namespace {

struct Load
{
    TimedAutomataSystem system;
    ErrorHandler handler;
    std::string text;

    // Reads the whole text; answers the records of reading (none expected).
    std::vector<std::string> read(const std::string& model)
    {
        text = model;
        resetParserState();
        SystemBuilder builder(&system);
        parseQOL(text.c_str(), &builder, &handler, true, PART_SYSTEM_TEXT);
        return records(handler.getErrors());
    }

    std::vector<std::string> check()
    {
        TypeChecker checker(&system, &handler);
        system.accept(checker);
        return records(handler.getErrors());
    }

    // "message @ path: covered text".
    std::vector<std::string> records(const std::vector<ErrorHandler::error_t>& list) const
    {
        std::vector<std::string> out;
        for (const auto& r : list) {
            out.push_back(r.msg + " @ " + r.xpath + ": " + covered(r));
        }
        return out;
    }

    std::string covered(const ErrorHandler::error_t& r) const
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        if (r.first_line < 1 || r.last_line > static_cast<int>(lines.size())) {
            return "?";
        }
        std::string out;
        for (int l = r.first_line; l <= r.last_line; ++l) {
            const std::string& line = lines[l - 1];
            const size_t from = l == r.first_line ? r.first_column - 1 : 0;
            const size_t to = l == r.last_line ? r.last_column - 1 : line.size();
            out += line.substr(from, to - from);
            if (l != r.last_line) {
                out += "\n";
            }
        }
        return out;
    }
};

TEST(TypeCheckerTexts, ModelWithFaults)
{
    Load load;
    ASSERT_EQ(
        load.read("clock x; int i; int[0,3] k; urgent chan u; broadcast chan b;\n"
                  "int f() { int[0,3] z = 5; return i; }\n"
                  "int a[2] = { 1, 2 }; const int N = 3;\n"
                  "process P() {\n"
                  "  int w = f();\n"
                  "  state s0 { x <= N }, s1 { x >= 2 };\n"
                  "  init s0;\n"
                  "  trans s0 -> s1 { guard x > 1; sync u!; assign i + 1; },\n"
                  "        s1 -> s0 { guard x < 5 || x > 7; sync b?; assign x = 0, k = 4; };\n"
                  "}\n"
                  "system P;\n"),
        std::vector<std::string>{});
    const std::string P = "/nta/template[1]";
    EXPECT_EQ(load.check(),
              (std::vector<std::string>{
                  "Initialiser is out of range @ /nta/declaration: 5",
                  "Invalid invariant expression @ " + P +
                      "/location[2]/label[@kind=\"invariant\"]: x >= 2",
                  "Clock guards are not allowed on urgent edges. @ " + P +
                      "/transition[1]/label[@kind=\"synchronisation\"]: u!",
                  "Invalid guard @ " + P + "/transition[2]/label[@kind=\"guard\"]: x < 5 || x > 7",
                  "Clock guards are not allowed on broadcast receivers. @ " + P +
                      "/transition[2]/label[@kind=\"synchronisation\"]: b?",
              }));
    EXPECT_EQ(load.records(load.handler.getWarnings()),
              std::vector<std::string>{"Expression does not have any effect @ " + P +
                                       "/transition[1]/label[@kind=\"assignment\"]: i + 1"});
}

// A shift whose count is a negative constant has no value, wherever it
// stands: the record names the count, as the run-time refusal of a count
// known only then names its line.
TEST(TypeCheckerTexts, NegativeShiftCounts)
{
    const std::string process = "process P() { state s0, s1; init s0; "
                                "trans s0 -> s1 { guard i < K; }; }\nsystem P;\n";
    const struct
    {
        const char* declarations;
        std::vector<std::string> records;
    } cases[] = {
        {"int i; const int K = 1; int v = 1 << -1;",
         {"Left shift count is negative @ /nta/declaration: -1"}},
        {"int i; const int K = 8 >> -1;", {"Right shift count is negative @ /nta/declaration: -1"}},
        {"int i; const int N = -2; const int K = 4 << N;",
         {"Left shift count is negative @ /nta/declaration: N"}},
        {"int i; const int K = 1; void f() { i >>= -3; }",
         {"Right shift count is negative @ /nta/declaration: -3"}},
        {"int i; const int K = 1; void f() { i <<= 0 - 1; }",
         {"Left shift count is negative @ /nta/declaration: 0 - 1"}},
        // Counts from 0 on, and counts known only when the network runs.
        {"int i; const int K = 1 << 33; int v = 8 >> 31; void f() { i <<= i - 1; }", {}},
    };
    for (const auto& c : cases) {
        Load load;
        ASSERT_EQ(load.read(std::string(c.declarations) + "\n" + process),
                  std::vector<std::string>{})
            << c.declarations;
        EXPECT_EQ(load.check(), c.records) << c.declarations;
    }
}

TEST(TypeCheckerTexts, CleanModelIsTypedForTheCompiler)
{
    Load load;
    ASSERT_EQ(load.read("clock x, y; int[0,5] i; chan c[3];\n"
                        "typedef struct { int a; bool b; } R;\n"
                        "const R r0 = { b: true, a: 2 };\n"
                        "int sq(int v) { return v * v; }\n"
                        "process P(const int n) {\n"
                        "  int arr[n + 1];\n"
                        "  state s { x <= 4 && y - x < 2 }; init s;\n"
                        "  trans s -> s { select j : int[0, n]; guard x >= 1 && i < r0.a; "
                        "sync c[j]!; assign i = sq(j) % 5, x = 0; };\n"
                        "}\n"
                        "Q = P(2); system Q;\n"),
              std::vector<std::string>{});
    EXPECT_EQ(load.check(), std::vector<std::string>{});
    EXPECT_FALSE(load.handler.hasWarnings());

    const template_t& p = load.system.getTemplates().front();
    const edge_t& e = p.edges.front();
    EXPECT_TRUE(p.states.front().invariant.getType() == type_t::INVARIANT);
    EXPECT_TRUE(e.guard.getType() == type_t::GUARD);
    EXPECT_TRUE(e.guard[1].getType() == type_t::INT);
    EXPECT_TRUE(e.assignment.getType() == type_t::CLOCK); // the comma's right side
    // The designated record constant is valued in field order.
    const declarations_t& globals = load.system.getGlobals();
    const variable_t& r0 = globals.variables.back();
    const expression_t value = load.system.getConstantValuation().at(r0.symbol);
    EXPECT_TRUE(value == r0.initialiser);
    EXPECT_TRUE(value.getType() == r0.symbol.getType());
    EXPECT_EQ(value[0].toString(), "2");
    // sq's change set holds what its body writes: nothing persistent.
    EXPECT_TRUE(globals.functions.front().changes.empty());
}

TEST(TypeCheckerTexts, SizesAndRangesTheCompiledModelCouldNotEvaluate)
{
    Load load;
    ASSERT_EQ(
        load.read("int g() { return 2; }\n"
                  "int a[g()];\n"
                  "void h(int n) { int b[n]; for (k : int[0, n]) { b[k] = 0; } }\n"
                  "process P() { state s; init s; trans s -> s { select j : int[0, g()]; }; }\n"
                  "system P;\n"),
        std::vector<std::string>{});
    const std::string C = "Constant expression expected @ ";
    EXPECT_EQ(load.check(),
              (std::vector<std::string>{
                  C + "/nta/declaration: g()", C + "/nta/declaration: n", C + "/nta/declaration: n",
                  C + "/nta/template[1]/transition[1]/label[@kind=\"select\"]: g()"}));
}

} // namespace

namespace {

struct ClockBoundRow
{
    const char* declarations; // before the process
    const char* parameters;   // of P
    const char* invariant;    // of P.s, may be empty
    const char* edge;         // the body of the edge s -> s
    const char* instances;    // before the system line, which lists Q
    const char* refused;      // the text reported, or null when accepted
    const char* label;        // the label kind it is reported at
};

// The bound of a clock constraint or reset fixed before the network runs
// lies within +-(2^28 - 1) or the model is refused where it is written;
// a bound that reads the state is left to the evaluation.
TEST(TypeCheckerTexts, ClockBoundsFixedBeforeTheNetworkRuns)
{
    const char* G = "guard";
    const char* A = "assignment";
    const char* I = "invariant";
    const std::vector<ClockBoundRow> rows = {
        // At the edge of the range, on both sides.
        {"", "", "", "guard x < 268435455;", "", nullptr, G},
        {"", "", "", "guard x < 268435456;", "", "x < 268435456", G},
        {"", "", "", "guard x >= -268435455;", "", nullptr, G},
        {"", "", "", "guard x > -268435456;", "", "x > -268435456", G},
        {"", "", "", "guard 268435456 <= x;", "", "268435456 <= x", G},
        {"", "", "", "guard x == 268435456;", "", "x == 268435456", G},
        // A literal beyond 32 bits is read as 2147483647.
        {"", "", "", "guard x < 10000000000;", "", "x < 10000000000", G},
        // Constant expressions, differences and terms on both sides.
        {"const int C = 1 << 29;", "", "", "guard x - y < C;", "", "x - y < C", G},
        {"", "", "", "guard x <= 1 << 29;", "", "x <= 1 << 29", G},
        {"", "", "", "guard x + 200000000 < 100000000 - 200000000;", "",
         "x + 200000000 < 100000000 - 200000000", G},
        {"", "", "", "guard x - 300000000 < -299999990;", "", nullptr, G},
        {"", "", "", "guard x - 200000000 < y + 100000000;", "", "x - 200000000 < y + 100000000",
         G},
        {"", "", "", "guard y - x > 268435455;", "", nullptr, G},
        // Invariants and resets, on an edge and in a function.
        {"", "", "x <= 300000000", "", "", "x <= 300000000", I},
        {"", "", "", "assign x = 268435455;", "", nullptr, A},
        {"", "", "", "assign x = 268435456;", "", "x = 268435456", A},
        {"void r() { x = 1 << 30; }", "", "", "assign r();", "", "x = 1 << 30", nullptr},
        // Constant parameters: judged per process.
        {"", "const int k", "", "guard x < k;", "Q = P(5);", nullptr, G},
        {"", "const int k", "", "guard x < k;", "Q = P(300000000);", "x < k", G},
        // Bounds that read the state stay evaluation failures.
        {"int[0, 1] v;", "", "", "guard x < v * 300000000;", "", nullptr, G},
        {"", "int[0, 300000000] k", "", "guard x < k;", "Q = P(300000000);", nullptr, G},
        {"", "", "", "select j : int[0, 1]; guard x < j * 300000000;", "", nullptr, G},
        {"void r(int[0, 300000000] n) { x = n; }", "", "", "assign r(300000000);", "", nullptr,
         nullptr},
    };
    for (const ClockBoundRow& row : rows) {
        const std::string edge = row.edge;
        const std::string invariant = row.invariant;
        const std::string instances = row.instances;
        const std::string model = std::string("clock x, y;\n") + row.declarations + "\n" +
            "process P(" + row.parameters + ") {\n" + "  state s" +
            (invariant.empty() ? "" : " { " + invariant + " }") + "; init s;\n" +
            "  trans s -> s { " + edge + " };\n" + "}\n" +
            (instances.empty() ? "Q = P();" : instances) + " system Q;\n";
        SCOPED_TRACE(model);
        Load load;
        ASSERT_EQ(load.read(model), std::vector<std::string>{});
        std::vector<std::string> expected;
        if (row.refused != nullptr) {
            const std::string path = row.label == nullptr ? "/nta/declaration"
                : row.label == I
                ? "/nta/template[1]/location[1]/label[@kind=\"invariant\"]"
                : "/nta/template[1]/transition[1]/label[@kind=\"" + std::string(row.label) + "\"]";
            expected.push_back("Clock bound out of range @ " + path + ": " + row.refused);
        }
        EXPECT_EQ(load.check(), expected);
    }
}

} // namespace

namespace {

struct ReturnRow
{
    const char* function; // declared after the shared declarations
    const char* refused;  // the value reported, or null when accepted
};

// A returned value must fit the declared result. A clock, or a clock
// constraint, returned as int or bool would reach its callers as a number
// and never constrain the zone where the call stands, so it is refused where
// it is returned.
TEST(TypeCheckerTexts, ReturnedValuesFitTheDeclaredResult)
{
    const std::vector<ReturnRow> rows = {
        // Integer and boolean results: any integer or boolean value.
        {"bool f() { return i <= 2; }", nullptr},
        {"bool f() { return i; }", nullptr},
        {"int f() { return b; }", nullptr},
        {"int[0,3] f() { return i % 4; }", nullptr},
        {"int f(int& v) { v++; return v; }", nullptr},
        {"bool f(const int v) { return v > 0 && i < 3; }", nullptr},
        {"int f() { return g(); }", nullptr},
        {"int f() { int k = i; if (k > 0) { return k; } else return 0; }", nullptr},
        {"int f() { for (k : int[0,2]) { if (k == i) return k; } while (true) return 1; }",
         nullptr},
        {"int f() { return; }", nullptr},
        // Void and record results.
        {"void f() { x = 0; return; }", nullptr},
        {"void f() { return h(); }", nullptr},
        {"R f() { return r; }", nullptr},
        {"R f() { R q = r; q.a = 1; return q; }", nullptr},
        // Clocks and clock constraints in an integer or boolean result.
        {"bool f() { return x <= 2; }", "x <= 2"},
        {"int f() { return x; }", "x"},
        {"int f() { return x + 1; }", "x + 1"},
        {"bool f() { return x - y < 1; }", "x - y < 1"},
        {"bool f() { return x != 2; }", "x != 2"},
        {"bool f() { return i > 0 && x >= 1; }", "i > 0 && x >= 1"},
        {"bool f() { return i > 0 || x == 1; }", "i > 0 || x == 1"},
        {"int f() { if (i > 0) { return 1; } for (k : int[0,2]) { return y; } return 0; }", "y"},
        // Other mismatches.
        {"int f() { return r; }", "r"},
        {"int f() { return c; }", "c"},
        {"void f() { return i + 1; }", "i + 1"},
        {"R f() { return s; }", "s"},
        {"R f() { return 1; }", "1"},
        {"clock f() { return x; }", "x"},
        {"clock f() { return 3; }", "3"},
        // Results that cannot be given back, declared without a return: the
        // declaration stands, its calls are refused (see below).
        {"clock f() { }", nullptr},
        {"urgent chan f() { }", nullptr},
        {"typedef int A[2]; A f() { }", nullptr},
    };
    const std::string shared = "clock x, y; int i; bool b; chan c;\n"
                               "typedef struct { int a; } R; typedef struct { int a; } S;\n"
                               "R r; S s; int g() { return 1; } void h() { }\n";
    for (const ReturnRow& row : rows) {
        for (const bool inTemplate : {false, true}) {
            const std::string function = row.function;
            const std::string model = shared + (inTemplate ? "" : function + "\n") +
                "process P() {\n" + (inTemplate ? "  " + function + "\n" : "") +
                "  state s; init s;\n}\nsystem P;\n";
            SCOPED_TRACE(model);
            Load load;
            ASSERT_EQ(load.read(model), std::vector<std::string>{});
            std::vector<std::string> expected;
            if (row.refused != nullptr) {
                const char* path = inTemplate ? "/nta/template[1]/declaration" : "/nta/declaration";
                expected.push_back(std::string("Incompatible types @ ") + path + ": " +
                                   row.refused);
            }
            EXPECT_EQ(load.check(), expected);
        }
    }
}

struct CallRow
{
    const char* declarations; // after the shared declarations
    const char* invariant;    // of the location, may be empty
    const char* edge;         // the labels of its one edge
    const char* path;         // where the call is reported, or null when accepted
    const char* refused;      // the record's covered text
};

// A function whose result is a clock, a channel or an array gives nothing
// a state holds: `c() <= 2` would bound no clock and let every zone pass.
// Each call of one is refused where it stands; calls of void, int, bool and
// record functions keep working.
TEST(TypeCheckerTexts, CallsOfFunctionsThatGiveNoValueAreRefused)
{
    const std::string P = "/nta/template[1]";
    const std::string guard = P + "/transition[1]/label[@kind=\"guard\"]";
    const std::string sync = P + "/transition[1]/label[@kind=\"synchronisation\"]";
    const std::string update = P + "/transition[1]/label[@kind=\"assignment\"]";
    const std::string invariant = P + "/location[1]/label[@kind=\"invariant\"]";
    const std::vector<CallRow> rows = {
        {"clock c() { }", "", "guard c() <= 2; assign y = 0;", guard.c_str(), "c()"},
        {"clock c() { }", "", "guard x - c() < 1;", guard.c_str(), "c()"},
        {"clock c() { }", "c() <= 5", "", invariant.c_str(), "c()"},
        {"clock c() { }", "", "assign y = c();", update.c_str(), "c()"},
        {"clock c() { }", "", "assign c() = 0;", update.c_str(), "c()"},
        {"typedef clock C; C c() { }", "", "guard c() >= 1;", guard.c_str(), "c()"},
        {"chan c() { }", "", "sync c()!;", sync.c_str(), "c()"},
        {"broadcast chan c() { }", "", "sync c()?;", sync.c_str(), "c()"},
        {"typedef int A[2]; A c() { }", "", "guard c()[0] == 1;", guard.c_str(), "c()"},
        {"typedef int A[2]; A c() { }", "", "assign i = c()[1];", update.c_str(), "c()"},
        {"clock c() { }\nvoid g() { c(); }", "", "", "/nta/declaration", "c()"},
        {"clock c() { }\nint g() { return c() > 1; }", "", "", "/nta/declaration", "c()"},
        // Results that give a value.
        {"int c() { return i; }", "x <= c()", "guard c() <= 2 && x <= 2;", nullptr, nullptr},
        {"bool c() { return i > 0; }", "", "guard c() && x - y < 1;", nullptr, nullptr},
        {"void c() { i = 1; }", "", "assign c();", nullptr, nullptr},
        {"R c() { return r; }", "", "assign r = c();", nullptr, nullptr},
        {"int[0,3] c(int& v) { v = 2; return v; }", "", "assign i = c(i);", nullptr, nullptr},
    };
    const std::string shared = "clock x, y; int i;\n"
                               "typedef struct { int a; } R; R r;\n";
    for (const CallRow& row : rows) {
        const std::string inv = row.invariant;
        const std::string model = shared + row.declarations + "\n" + "process P() {\n" +
            "  state s" + (inv.empty() ? "" : " { " + inv + " }") + "; init s;\n" +
            "  trans s -> s { " + row.edge + " };\n}\nsystem P;\n";
        SCOPED_TRACE(model);
        Load load;
        ASSERT_EQ(load.read(model), std::vector<std::string>{});
        std::vector<std::string> expected;
        if (row.path != nullptr) {
            expected.push_back(std::string("Invalid operation for type @ ") + row.path + ": " +
                               row.refused);
        }
        EXPECT_EQ(load.check(), expected);
    }
}

// A clock function that returns a clock is refused twice: at the return,
// and at its call, which is refused whatever the function's body.
TEST(TypeCheckerTexts, AClockFunctionIsRefusedAtItsReturnAndAtItsCall)
{
    Load load;
    ASSERT_EQ(load.read("clock x, y;\n"
                        "clock c() { return x; }\n"
                        "process P() {\n"
                        "  state a, b; init a;\n"
                        "  trans a -> b { guard c() <= 2; assign y = 0; };\n"
                        "}\n"
                        "system P;\n"),
              std::vector<std::string>{});
    EXPECT_EQ(
        load.check(),
        (std::vector<std::string>{"Incompatible types @ /nta/declaration: x",
                                  "Invalid operation for type @ /nta/template[1]/transition[1]/"
                                  "label[@kind=\"guard\"]: c()"}));
}

// The refused return is the model's one record: the invariant and the guard
// that call the function are typed by its declared result and pass.
TEST(TypeCheckerTexts, CallsOfARefusedFunctionAreNotReportedAgain)
{
    Load load;
    ASSERT_EQ(load.read("clock x, y;\n"
                        "bool early() { return x <= 2; }\n"
                        "process P() {\n"
                        "  state a { early() }, b; init a;\n"
                        "  trans a -> b { guard early(); assign y = 0; };\n"
                        "}\n"
                        "system P;\n"),
              std::vector<std::string>{});
    EXPECT_EQ(load.check(),
              std::vector<std::string>{"Incompatible types @ /nta/declaration: x <= 2"});
}

} // namespace
