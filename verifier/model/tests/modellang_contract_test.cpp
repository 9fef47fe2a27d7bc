// What the compiled model takes for granted about a parsed and type-checked
// network. Each case loads a model text and checks one promise the builder
// and the compiler rely on without testing it themselves.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "modellang/constants.h"
#include "modellang/error.h"
#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/loading.h"
#include "modellang/parser.h"
#include "modellang/rangechecker.h"
#include "modellang/statement.h"
#include "modellang/symbols.h"
#include "modellang/system.h"

using namespace ORKA;

namespace {

// Every test gets its own system and handler from the fixture, but the parser also keeps global
// state, which SetUp() clears so that no test sees declarations of an earlier one.
class ModelContract : public ::testing::Test
{
protected:
    void SetUp() override { resetParserState(); }

    // Loads `text`; the test fails when the loaders recorded errors.
    void load(const std::string& text)
    {
        // The result is kept until the recorded errors have been reported, so a refused text shows
        // its reasons first. ASSERT_TRUE ends only load(), not the test that called it.
        const bool accepted = parseQOL(text.c_str(), &handler, &system, true);
        for (const ErrorHandler::error_t& e : handler.getErrors())
            ADD_FAILURE() << e.msg << " at " << e.first_line << "." << e.first_column;
        ASSERT_TRUE(accepted);
    }

    // Throws for an unknown name, as there is no template to refer to; the test framework reports
    // the exception as a failure of the test. The reference points into the system and is valid as
    // long as its list of templates is.
    template_t& templ(const std::string& name)
    {
        for (template_t& t : system.getTemplates())
            if (t.symbol.getName() == name)
                return t;
        throw std::runtime_error("no template " + name);
    }

    TimedAutomataSystem system;
    ErrorHandler handler;
};

// The literal 1 is what an edge carries where the text gives no guard or assignment. An empty
// expression is ruled out first, so its kind is never asked for, and it answers false.
bool isLiteralOne(const expression_t& e)
{
    return !e.empty() && e.getKind() == Constants::CONSTANT_VALUE && e.getValue() == 1;
}

// Every integer (neither constant nor a reference) reachable in `type` whose range is missing or
// not constant, named by `path`; arrays, records and type names are walked.
void collectUnranged(type_t type, const std::string& path, const Interpreter& constants,
                     std::vector<std::string>& out)
{
    // A type name adds nothing to the path, an array adds "[]" and a record adds its field name.
    // The integers of field p in the records of rs are therefore reported as "rs[].p[]".
    const type_t base = type.getBase();
    if (base == type_t::NTYPE) {
        collectUnranged(type.getSub(), path, constants, out);
    } else if (base == type_t::ARRAY) {
        collectUnranged(type.getSub(), path + "[]", constants, out);
    } else if (base == type_t::RECORD) {
        const frame_t fields = type.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i)
            collectUnranged(fields[i].getType(), path + "." + fields[i].getName(), constants, out);
    } else if (base == type_t::INT && !type.hasPrefix(prefix::CONSTANT) &&
               !type.hasPrefix(prefix::REFERENCE)) {
        const std::pair<expression_t, expression_t> bounds = type.getRange();
        // One absent bound is enough to report the integer, and the evaluation below needs both.
        if (bounds.first.empty() || bounds.second.empty()) {
            out.push_back(path);
            return;
        }
        // A bound that can't be evaluated from the constants alone throws. Catching it here turns
        // it into an entry of the list, so the walk goes on to the remaining types.
        try {
            const range_t range = constants.evaluate(bounds);
            // Equal bounds are accepted as a range of one value; [3,2] would be reported as empty.
            if (range.upper < range.lower)
                out.push_back(path + " (empty)");
        } catch (const InterpreterException&) {
            out.push_back(path + " (not constant)");
        }
    }
}

void collectUnranged(const frame_t& frame, const std::string& scope, const Interpreter& constants,
                     std::vector<std::string>& out)
{
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        const symbol_t s = frame[i];
        const type_t type = s.getType();
        const std::string path = scope + s.getName();
        // A function symbol contributes only its result here, under a path such as "f()". Its
        // parameters and locals live in other frames, which the caller has to walk itself.
        if (type.getBase() == type_t::FUNCTION) {
            collectUnranged(type.getReturnType(), path + "()", constants, out);
            continue;
        }
        if (type.getBase() == type_t::NTYPE || type.getBase() == type_t::TEMPLATE ||
            type.getBase() == type_t::PROCESS || type.getBase() == type_t::INSTANCE)
            continue; // type names and processes hold no value of their own
        collectUnranged(type, path, constants, out);
    }
}

// Declares integers directly, through type names, in arrays and in records, as variables, value
// and reference parameters, locals and function results, both globally and inside a process. The
// tests below look up "dv", "r" and the second function by name or position, so changes here must
// keep those.
const char* const everyKindOfInteger =
    "const int N = 2;\n"
    "typedef int[0,9] Digit;\n"
    "typedef int Plain;\n"
    "typedef int Pair[2];\n"
    "typedef struct { int f; Digit d; Pair p; } Rec;\n"
    "int x; bool b; Digit dg; Plain pl; Pair pr; Rec r; Rec rs[N];\n"
    "int f(int a, int &ref, Rec q) { int loc; Pair lp; return a + loc + lp[0] + q.f; }\n"
    "Digit g() { return 1; }\n"
    "Plain h() { return 2; }\n"
    "process P(int v, int &w, Digit dv) {\n"
    "  int y; Rec pr2;\n"
    "  int k(int u) { int t = u; return t; }\n"
    "  state A, B; init A;\n"
    "  trans A -> B { guard y > 0; assign y = f(v, w, pr2) + g() + h() + k(dv); }; }\n"
    "P1 = P(1, x, 3);\n"
    "system P1;\n";

// Gathers all offending paths in one list and compares it with an empty one, so a failure names
// every integer without a usable range and not just the first.
TEST_F(ModelContract, EveryNonConstantIntegerHasAConstantRange)
{
    load(everyKindOfInteger);
    const Interpreter constants(system.getConstantValuation());
    std::vector<std::string> unranged;

    collectUnranged(system.getGlobals().frame, "", constants, unranged);
    // Walks two frames for each function: the parameters from its type and the frame of its body.
    // The body's frame begins with the same parameters, so a parameter without a range would be
    // listed twice.
    auto functions = [&](std::deque<function_t>& list, const std::string& scope) {
        for (function_t& fn : list) {
            const std::string name = scope + fn.symbol.getName();
            collectUnranged(fn.symbol.getType().getParameters(), name + ":", constants, unranged);
            // The assertion returns from the lambda alone, which works because the lambda has no
            // result. It guards the use of body just below.
            ASSERT_NE(fn.body, nullptr);
            collectUnranged(fn.body->frame, name + ":", constants, unranged);
        }
    };
    functions(system.getGlobals().functions, "");
    template_t& p = templ("P");
    collectUnranged(p.frame, "P.", constants, unranged);
    functions(p.functions, "P.");

    EXPECT_EQ(unranged, std::vector<std::string>{});

    // The walk saw what it was meant to see: a value parameter, a field of a
    // typedef'd record and a function result, with their declared ranges.
    const RangeChecker ranges(&system, system.getProcesses().front());
    EXPECT_EQ(ranges.getRange(p.frame[p.frame.getIndexOf("dv")].getType()), range_t(0, 9));
    // Functions are kept in the order of declaration, so index 1 is g(), whose result type Digit
    // is int[0,9].
    EXPECT_EQ(ranges.getRange(system.getGlobals().functions[1].symbol.getType().getReturnType()),
              range_t(0, 9));
    type_t rec = system.getGlobals().frame[system.getGlobals().frame.getIndexOf("r")].getType();
    // r is declared through the type name Rec, so the names are peeled off until the record itself
    // is reached; its fields can be asked for only then.
    while (rec.getBase() == type_t::NTYPE)
        rec = rec.getSub();
    ASSERT_EQ(rec.getBase(), type_t::RECORD);
    const frame_t fields = rec.getRecordFields();
    EXPECT_EQ(ranges.getRange(fields[fields.getIndexOf("d")].getType()), range_t(0, 9));
}

// Covers an edge with nothing in its body, one with every part and one with only a
// synchronisation, to show that guard, assignment and select frame are there in each case while
// sync may be empty.
TEST_F(ModelContract, EdgesCarryGuardAssignmentAndSelectFrame)
{
    load("int x; chan c;\n"
         "process P() { state A, B; init A;\n"
         "  trans A -> B { },\n"
         "        B -> A { select i : int[0,2]; guard x < i; sync c!; assign x = i; },\n"
         "        A -> A { sync c?; }; }\n"
         "system P;\n");
    template_t& p = templ("P");
    ASSERT_EQ(p.edges.size(), 3u);

    struct Expected
    {
        bool guardIsOne, assignmentIsOne;
        int selects;
        int sync; // -1 none, else the direction
    };
    // Edge 1 has one select variable and sends with "c!", which is direction 1; edge 2 receives
    // with "c?", which is direction 0. Edge 2 gives neither guard nor assignment, so both are the
    // literal 1, as on edge 0.
    const Expected expected[] = {{true, true, 0, -1}, {false, false, 1, 1}, {true, true, 0, 0}};
    for (std::size_t i = 0; i < p.edges.size(); ++i) {
        SCOPED_TRACE("edge " + std::to_string(i));
        const edge_t& e = p.edges[i];
        // isLiteralOne() answers false for an empty expression too, so without these two
        // assertions a missing guard or assignment on edge 1 would pass as a written one.
        ASSERT_FALSE(e.guard.empty());
        ASSERT_FALSE(e.assignment.empty());
        EXPECT_EQ(isLiteralOne(e.guard), expected[i].guardIsOne);
        EXPECT_EQ(isLiteralOne(e.assignment), expected[i].assignmentIsOne);
        EXPECT_FALSE(e.select == frame_t()) << "the builder always makes a select frame";
        EXPECT_EQ(e.select.getSize(), expected[i].selects);
        if (expected[i].sync < 0) {
            EXPECT_TRUE(e.sync.empty());
        } else {
            ASSERT_FALSE(e.sync.empty());
            EXPECT_EQ(e.sync.getKind(), Constants::SYNC);
            EXPECT_EQ(static_cast<int>(e.sync.getSync()), expected[i].sync);
        }
    }
    const frame_t select = p.edges[1].select;
    ASSERT_EQ(select.getSize(), 1);
    const type_t iType = select[0].getType();
    EXPECT_EQ(iType.getBase(), type_t::INT);
    // The bounds of a type are expressions, so they are evaluated with the system's constants
    // before they can be compared with numbers.
    EXPECT_EQ(Interpreter(system.getConstantValuation()).evaluate(iType.getRange()), range_t(0, 2));
}

// B is both committed and initial though A is declared first, so a parser that simply took the
// first location as the initial one would fail here.
TEST_F(ModelContract, LocationsAreSymbolsOfTheirRecords)
{
    load("clock x;\n"
         "process P() { state A { x <= 4 }, B, C; commit B; urgent C; init B;\n"
         "  trans A -> B { }, C -> A { }; }\n"
         "system P;\n");
    template_t& p = templ("P");
    ASSERT_EQ(p.states.size(), 3u);
    struct Expected
    {
        const char* name;
        bool committed, urgent, invariant;
    };
    const Expected expected[] = {
        {"A", false, false, true}, {"B", true, false, false}, {"C", false, true, false}};
    for (std::size_t i = 0; i < p.states.size(); ++i) {
        const state_t& st = p.states[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(st.symbol.getName(), expected[i].name);
        // The index of a location is its place in the declaration, so it also selects the record
        // in p.states.
        EXPECT_EQ(st.index, static_cast<int32_t>(i));
        EXPECT_EQ(st.symbol.getType().getBase(), type_t::LOCATION);
        // The symbol leads back to its state_t record by address, so code that holds only the
        // symbol can reach the invariant and the index.
        EXPECT_EQ(st.symbol.getData(), &st);
        EXPECT_EQ(st.symbol.getType().hasPrefix(prefix::COMMITTED), expected[i].committed);
        EXPECT_EQ(st.symbol.getType().hasPrefix(prefix::URGENT), expected[i].urgent);
        EXPECT_EQ(!st.invariant.empty(), expected[i].invariant);
        // Looking the name up in the template's frame has to give the same symbol that the record
        // holds, not a second one with an equal name.
        symbol_t inFrame;
        ASSERT_TRUE(p.frame.resolve(expected[i].name, inFrame));
        EXPECT_EQ(inFrame, st.symbol);
    }
    EXPECT_EQ(p.initialLocation, p.states[1].symbol);
    ASSERT_EQ(p.edges.size(), 2u);
    // Edges refer to their ends by pointers into p.states, so they are compared by address.
    EXPECT_EQ(p.edges[0].source, &p.states[0]);
    EXPECT_EQ(p.edges[0].target, &p.states[1]);
    EXPECT_EQ(p.edges[1].source, &p.states[2]);
    EXPECT_EQ(p.edges[1].index, 1);
    // No before or after update was given.
    EXPECT_TRUE(system.getBeforeUpdate().empty());
    EXPECT_TRUE(system.getAfterUpdate().empty());
}

TEST_F(ModelContract, ProcessMemberNamingALocationIsAnInteger)
{
    // Only properties can name another process's location.
    load("process P() { state A, B; init A; }\n"
         "system P;\n");
    // A separate handler keeps the errors of the property apart from those load() has already
    // checked.
    ErrorHandler propertyErrors;
    const expression_t property = parseExpression("P.A", &propertyErrors, &system, true);
    EXPECT_FALSE(propertyErrors.hasErrors());
    ASSERT_FALSE(property.empty());
    // The expression stays a member access, but its type is an integer, so code that evaluates
    // properties has to treat the location test as a number.
    ASSERT_EQ(property.getKind(), Constants::DOT);
    EXPECT_EQ(property.getType().getBase(), type_t::INT);
}

// M is 3 * 2 + 1 = 7 and K, local to the process, is 7 - 10 = -3, so constants built on other
// constants and a negative result are both covered.
TEST_F(ModelContract, ConstantsAndTheirValuesAreInTheValuation)
{
    load("const int N = 3; const int M = N * 2 + 1; const bool T = true;\n"
         "const int A[2] = { N, M };\n"
         "process P() { const int K = M - 10; state S; init S; }\n"
         "system P;\n");
    const std::map<symbol_t, expression_t>& valuation = system.getConstantValuation();
    const Interpreter constants(valuation);

    struct Case
    {
        const char* name;
        std::vector<int32_t> value;
    };
    const Case cases[] = {{"N", {3}}, {"M", {7}}, {"T", {1}}, {"A", {3, 7}}, {"K", {-3}}};
    const frame_t globals = system.getGlobals().frame;
    const frame_t local = templ("P").frame;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        symbol_t s;
        // The search starts in the frame of the process, which finds K there and reaches the
        // global constants through the enclosing frame.
        ASSERT_TRUE(local.resolve(c.name, s));
        ASSERT_TRUE(valuation.count(s));
        std::vector<int32_t> value;
        // This form of evaluate() fills a vector, so the array A = { N, M } gives {3, 7} and a
        // single constant gives one element. The Boolean T comes out as 1.
        constants.evaluate(expression_t::createIdentifier(position_t(), s), value);
        EXPECT_EQ(value, c.value);
    }
    symbol_t n;
    ASSERT_TRUE(globals.resolve("N", n));
    EXPECT_TRUE(n.getType().hasPrefix(prefix::CONSTANT));
}

// Tells parameters and locals apart by the data of their symbols: null for a parameter, a pointer
// to the variable_t record for a local. Code that reads an initialiser from that record has to
// check for null first.
TEST_F(ModelContract, FunctionLocalsPointAtTheirRecordsParametersAtNothing)
{
    load("int f(int a, int &b) { int l1 = a; int l2; return l1 + l2 + b; }\n"
         "process P() { int k(int u) { int t = u; return t; } state S; init S; }\n"
         "system P;\n");
    struct Expected
    {
        function_t* fn;
        std::vector<std::string> parameters, locals;
    };
    const Expected cases[] = {{&system.getGlobals().functions.front(), {"a", "b"}, {"l1", "l2"}},
                              {&templ("P").functions.front(), {"u"}, {"t"}}};
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.fn->symbol.getName());
        ASSERT_NE(c.fn->body, nullptr);
        const frame_t frame = c.fn->body->frame;
        const frame_t parameters = c.fn->symbol.getType().getParameters();
        // The body's frame holds the parameters followed by the locals, so for f() it has 2 + 2 =
        // 4 entries.
        ASSERT_EQ(frame.getSize(), static_cast<int32_t>(c.parameters.size() + c.locals.size()));
        ASSERT_EQ(parameters.getSize(), static_cast<int32_t>(c.parameters.size()));
        // n runs on through both loops, so the locals are expected right after the last parameter.
        std::size_t n = 0;
        for (const std::string& name : c.parameters) {
            EXPECT_EQ(frame[n].getName(), name);
            EXPECT_EQ(parameters[n], frame[n]) << "the body's frame starts with the parameters";
            EXPECT_EQ(frame[n].getData(), nullptr);
            ++n;
        }
        for (const std::string& name : c.locals) {
            const symbol_t s = frame[n++];
            EXPECT_EQ(s.getName(), name);
            const auto* record = static_cast<const variable_t*>(s.getData());
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->symbol, s);
        }
    }
    // Index 2 is l1, after the parameters a and b. Its initialiser is the bare name a, hence an
    // identifier.
    const variable_t* l1 = static_cast<const variable_t*>(
        system.getGlobals().functions.front().body->frame[2].getData());
    ASSERT_FALSE(l1->initialiser.empty());
    EXPECT_EQ(l1->initialiser.getKind(), Constants::IDENTIFIER);
}

TEST_F(ModelContract, ArgumentMapIteratesInDeclarationOrder)
{
    // Parameter names in reverse alphabetical order, so that an order by
    // name would show.
    load("int x, y;\n"
         "process P(int z, int &m, const int a, int &b) { state S; init S; }\n"
         "Q = P(1, y, 3, x);\n"
         "system Q;\n");
    const process_t& q = system.getProcesses().front();
    const frame_t parameters = templ("P").parameters;
    ASSERT_EQ(q.mapping.size(), 4u);
    ASSERT_EQ(parameters.getSize(), 4);
    int32_t i = 0;
    std::vector<std::string> arguments;
    // The mapping is ordered by symbol, and that order has to match the declaration z, m, a, b,
    // which gives 1, y, 3, x. An order by name would be a, b, m, z and give 3, x, y, 1.
    for (const auto& [parameter, argument] : q.mapping) {
        EXPECT_EQ(parameter, parameters[i++]);
        arguments.push_back(argument.toString());
    }
    EXPECT_EQ(arguments, (std::vector<std::string>{"1", "y", "3", "x"}));
    EXPECT_EQ(q.index, 0);
    EXPECT_EQ(q.templ, &templ("P"));
}

} // namespace
