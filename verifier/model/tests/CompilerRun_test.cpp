// Compiled code run on a prepared state: the value it leaves, what it
// changes and how it fails.

#include <gtest/gtest.h>

#include <pthread.h>

#include <functional>
#include <sstream>
#include <string>

#include "verifier/model/NestingGuard.h"
#include "verifier/model/code/ExpressionAnalyser.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/tests/snippet.h"

namespace {

const char* const declarations =
    "clock x, y;\n"                                               // 1
    "int[0,10] i = 2;\n"                                          // 2
    "int k = 5; int[0,10] w = 4;\n"                               // 3
    "int[0,3] small;\n"                                           // 4
    "bool b;\n"                                                   // 5
    "typedef struct { int f; bool g; } R;\n"                      // 6
    "R r1, r2 = {4, true};\n"                                     // 7
    "int a[3] = {1, 2, 3};\n"                                     // 8
    "int sub(int u, int v) { return u - v; }\n"                   // 9
    "int get(const int &t) { return t; }\n"                       // 10
    "void bump(int &t) { t++; }\n"                                // 11
    "int twice(const int n) { const int m = n * 2; return m; }\n" // 12
    "int maybe(int v) { if (v > 0) return 1; }\n"                 // 13
    "int after() { k = 99; return 5; }\n"                         // 14
    "R make(int v) { R t; t.f = v; t.g = true; return t; }\n"     // 15
    "int field(R q) { q.f = 0; return q.f; }\n"                   // 16
    "int isSet(bool v) { return v; }\n"                           // 17
    "int divide(int v) {\n"                                       // 18
    "  return 10 / v;\n"                                          // 19
    "}\n"                                                         // 20
    "typedef struct { int n[2]; R inner; } S;\n"
    "S s1 = {{1, 2}, {3, true}}, s2 = {{1, 2}, {3, true}};\n"
    "int differ() { s2.inner.f = 4; return s1 == s2; }\n"
    "void setF(R &q) { q.f = 9; }\n"
    "int both(const R &p, const R &q) { return p.f * 10 + q.f; }\n"
    "int typed() { typedef int[0,3] T; T v = 2; typedef int U[2]; U w; chan c;"
    " w[1] = 300; return v + w[1]; }\n"
    "void pair() { for (k = 1, i = k + 1; k < 0; k++) { } }\n"
    "int digits() { int t = 0; for (d : int[1,3]) t = t * 10 + d; return t; }\n"
    "int nested() { int[0,999999] t = 0; for (p : int[1,2]) for (q : int[1,3]) t = t * 10 + q;"
    " return t; }\n"
    "int loops() { int t = 0; int n = 0;"
    " for (n = 0; n < 3; n++) t += 2;"
    " while (n > 0) { t = t * 2; n--; }"
    " do t++; while (t < 50);"
    " if (t == 50) t = -t; else t = 0; return t; }\n";

struct Row
{
    const char* expression;
    const char* zone;     // constraints on the initial zone
    // The first character also chooses how the row is compiled: "&" uses compileExpression, which
    // leaves the variable's index, and the others use compileValue.
    const char* expected; // a value, "&name" for a reference, "!message" for a run-time error
    // Only the names listed are checked, so an empty text checks nothing about the state.
    const char* after;    // "name=value ..." on the state after the run
};

// Many rows use numbers that show which order or copy was used. In sub(10, sub(5, 3)) the inner
// call must not overwrite the outer u: 10 - 2 = 8, not 5 - 2 = 3. both(make(1), make(2)) gives 12
// only if the two results live in separate variables. maybe(0) runs off its end and gives 0. In
// loops(), t goes to 6, is doubled three times to 48, counts up to 50 and is negated. The bit row,
// with k = 5, is 4 + 70 + 400 + 2000 = 2474.
const Row rows[] = {
    // Clock conditions test whether the zone meets the constraint.
    {"x + 3 < y + 10", "x-y>=7", "0", ""}, // x - y < 7
    {"x + 3 < y + 10", "x-y>=6", "1", ""},
    {"5 < x", "x<=5", "0", ""},
    {"5 < x", "x<=6", "1", ""},
    {"x == 3", "x>=4", "0", ""},
    {"x == 3", "x<=2", "0", ""},
    {"x == 3", "x>=2 x<=3", "1", ""},
    {"x >= 2 && y > 1", "y<=1", "0", ""},
    // A disjunction typed as a guard compiles by kind; its clock atom
    // becomes a zone test.
    {"b || x < 3", "x>=3", "0", ""},
    {"b || x < 3", "x>=2", "1", ""},
    {"k || x < 3", "x>=3", "1", ""},
    // Increments, assignments and normalised booleans.
    {"i++", "", "2", "i=3"},
    {"++i", "", "&i", "i=3"},
    {"i--", "", "2", "i=1"},
    {"i += 4", "", "&i", "i=6"},
    {"i -= 2", "", "&i", "i=0"},
    {"i *= 5", "", "&i", "i=10"},
    {"k %= 3", "", "&k", "k=2"},
    {"k <<= 2", "", "&k", "k=20"},
    {"b = 5", "", "&b", "b=1"},
    {"b |= 6", "", "&b", "b=1"},
    // += and -= store the sum as it is, also into a boolean.
    {"b += 2", "", "!Increment on variable b at line 1 is out of range", "b=0"},
    {"small = 4", "", "!Assignment to variable small at line 1 is out of range", "small=0"},
    {"i += 9", "", "!Increment on variable i at line 1 is out of range", "i=2"},
    {"r1 = r2", "", "&r1", "r1.f=4 r1.g=1"},
    {"a[1] = a[2] + k", "", "&a[1]", "a[1]=8"},
    {"(k > 0 ? i : w) = 7", "", "&i", "i=7 w=4"},
    {"(k < 0 ? i : w) = 7", "", "&w", "i=2 w=7"},
    {"pair()", "", "0", "i=2 k=1"},
    // Conditionals with each mix of references and values.
    {"k > 0 ? i : 3", "", "2", ""},
    {"k < 0 ? i : 3", "", "3", ""},
    {"k > 0 ? 3 : i", "", "3", ""},
    {"k < 0 ? 3 : i", "", "2", ""},
    // Arithmetic and logic.
    {"k - i * 3 + -k", "", "-6", ""},
    {"k / 2 + k % 2 * 10", "", "12", ""},
    {"(k <? i) * 10 + (k >? i)", "", "25", ""},
    {"!(k != 5) + (k >= 5) + (k > 5) + (i <= 2) * 8", "", "10", ""},
    {"(0 && k / 0) + (1 || k / 0)", "", "1", ""},
    {"(0 && k++) + (1 || k++)", "", "1", "k=5"},
    {"(k & 6) + (k | 2) * 10 + (k ^ 1) * 100 + (k >> 1) * 1000", "", "2474", ""},
    // Functions.
    {"sub(10, sub(5, 3))", "", "8", ""},
    {"get(7)", "", "7", ""},
    {"get(k) + get(i)", "", "7", ""},
    {"bump(k)", "", "0", "k=6"},
    {"bump(a[i])", "", "0", "a[2]=4"},
    {"setF(r1)", "", "0", "r1.f=9"},
    // Type names and channels declared in a body.
    {"typed()", "", "302", ""},
    {"twice(100000)", "", "200000", ""},
    {"maybe(1) * 10 + maybe(0)", "", "10", "k=5"},
    {"r1 = make(3)", "", "&r1", "r1.f=3 r1.g=1"},
    {"make(6).f + make(2).f", "", "8", ""},
    {"both(make(1), make(2))", "", "12", ""},
    {"make(1) == make(2)", "", "0", ""},
    {"make(2) == make(2)", "", "1", ""},
    {"field(r2) + r2.f", "", "4", "r2.f=4"},
    // Records compare leaf by leaf.
    {"r1 == r2", "", "0", ""},
    {"r1 != r2", "", "1", ""},
    {"r2 == make(4)", "", "1", ""},
    {"r2 != make(4)", "", "0", ""},
    {"s1 == s2", "", "1", ""},
    {"differ()", "", "0", "s2.inner.f=4"},
    {"isSet(k)", "", "1", ""},
    {"divide(2)", "", "5", ""},
    {"divide(0)", "", "!Division by zero at line 19", ""},
    {"digits()", "", "123", ""},
    {"nested() + 1", "", "123124", ""},
    {"loops()", "", "-50", ""},
};

class CompileAndRun : public ::testing::TestWithParam<Row>
{ };

TEST_P(CompileAndRun, LeavesValueAndState)
{
    const Row& row = GetParam();
    Snippet snippet(declarations);
    const ORKA::expression_t e = snippet.parse(row.expression);
    ASSERT_FALSE(e.empty());
    const std::string expected = row.expected;
    const bool reference = expected[0] == '&';
    base::Pointer<ProgramExpression> code =
        reference ? snippet.compiler->compileExpression(e) : snippet.compiler->compileValue(e);
    // The state is made after compiling, so variables the compiler adds, such as temporaries for
    // arguments, are already in the table.
    GlobalState* state = snippet.state(row.zone);
    if (expected[0] == '!') {
        try {
            code->evaluate(state);
            // This records a failure without leaving the test, so the state is still compared
            // below. An exception of another type is not caught here and fails the test as well.
            ADD_FAILURE() << "no error";
        } catch (const CannotEvaluateExpression& error) {
            EXPECT_STREQ(error.what(), expected.c_str() + 1);
        }
    } else if (reference) {
        const Variable* target = snippet.variable(expected.substr(1));
        ASSERT_NE(target, nullptr);
        // The code leaves the index of a variable and not its value, so "&a[1]" is compared with
        // the index of that one element.
        EXPECT_EQ(code->evaluate(state), static_cast<int>(target->getIndex()));
    } else {
        EXPECT_EQ(code->evaluate(state), std::stoi(expected));
    }
    // This runs after an error too. The row for "i += 9" expects i=2, which shows that a refused
    // change leaves the variable as it was.
    std::istringstream changes(row.after);
    for (std::string change; changes >> change;) {
        const std::size_t equals = change.find('=');
        EXPECT_EQ(snippet.value(state, change.substr(0, equals)),
                  std::stoi(change.substr(equals + 1)))
            << change;
    }
}

INSTANTIATE_TEST_SUITE_P(Expressions, CompileAndRun, ::testing::ValuesIn(rows));

TEST(Compiler, InitialisersAndDefaults)
{
    Snippet snippet("const int N = 5;\n"
                    "int[2,8] low;\n"
                    "int[-4,-1] negative;\n"
                    "int[0,9] n = N + 1;\n"
                    "bool flag = true;\n"
                    "struct { int f; int[3,5] g; } s = {N, 4}, t;\n"
                    "int m[2][2] = {{1, 2}, {3, N}};\n"
                    "int copy = N * 2;\n");
    GlobalState* state = snippet.state();
    // A variable without an initialiser starts at 0 if its type is a plain int, and at its lower
    // bound here where 0 is outside the range: low is 2, negative is -4 and t.g is 3. N is used by
    // later initialisers, so n is 5 + 1 = 6 and the last element of m is 5.
    const std::pair<const char*, int> expected[] = {
        {"N", 5},       {"low", 2},     {"negative", -4}, {"n", 6},     {"flag", 1},
        {"s.f", 5},     {"s.g", 4},     {"t.f", 0},       {"t.g", 3},   {"m[0][0]", 1},
        {"m[0][1]", 2}, {"m[1][0]", 3}, {"m[1][1]", 5},   {"copy", 10},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(snippet.value(state, name), value) << name;
}

TEST(Compiler, ProcessesAreInitialisedWithTheirArguments)
{
    // The initialiser of m reads the parameter n, so the arguments must be stored before the
    // locals are initialised: n = 4 gives m = 8. The reference parameter r is bound to k, which
    // keeps its 3.
    Snippet snippet("int k = 3;\n"
                    "process T(const int n, int &r, int[0,5] v) {\n"
                    "  int[0,20] m = n * 2; bool f; state s; init s; }\n",
                    "Q = T(4, k, 5);\nsystem P, Q;\n");
    GlobalState* state = snippet.state();
    const std::pair<const char*, int> expected[] = {
        {"k", 3}, {"Q.n", 4}, {"Q.v", 5}, {"Q.m", 8}, {"Q.f", 0},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(snippet.value(state, name), value) << name;
}

TEST(Compiler, ArrayAssignmentCopiesElementWise)
{
    // The checker admits equal shapes only; the copy is leaf by leaf.
    Snippet snippet("int a[2] = {3, 4};\nint c[2];\nint[0,3] d[2];\n");
    const ORKA::expression_t target = snippet.parse("c");
    const ORKA::expression_t narrow = snippet.parse("d");
    const ORKA::expression_t source = snippet.parse("a");
    auto assign = [](ORKA::expression_t to, ORKA::expression_t from) {
        return ORKA::expression_t::createBinary(ORKA::position_t(7, 1, 7, 2),
                                                ORKA::Constants::ASSIGN, to, from, to.getType());
    };
    GlobalState* state = snippet.state();
    snippet.compiler->compileExpression(assign(target, source))->evaluate(state);
    EXPECT_EQ(snippet.value(state, "c[0]"), 3);
    EXPECT_EQ(snippet.value(state, "c[1]"), 4);
    // A refused element stops the copy; the elements before it keep theirs.
    try {
        // The type of d allows 0 to 3. The first element, 3, fits and is stored; the second, 4, is
        // refused, so d[1] keeps its initial 0.
        snippet.compiler->compileExpression(assign(narrow, source))->evaluate(state);
        ADD_FAILURE() << "no error";
    } catch (const CannotEvaluateExpression& error) {
        EXPECT_STREQ(error.what(), "Assignment to variable d at line 7 is out of range");
    }
    EXPECT_EQ(snippet.value(state, "d[0]"), 3);
    EXPECT_EQ(snippet.value(state, "d[1]"), 0);
}

// These are raised as Bug while compiling, before any code is run, unlike the run-time errors in
// the table above, which come from evaluate as CannotEvaluateExpression.
TEST(Compiler, FailuresAreBugs)
{
    Snippet snippet("int k;\n");
    // A name with no Variable in the scope.
    ORKA::symbol_t stray =
        ORKA::frame_t::createFrame().addSymbol("stray", ORKA::type_t::INT, nullptr);
    const ORKA::expression_t unknown =
        ORKA::expression_t::createIdentifier(ORKA::position_t(), stray);
    try {
        snippet.compiler->compileValue(unknown);
        ADD_FAILURE() << "no error";
    } catch (const Bug& error) {
        EXPECT_STREQ(error.what(), "Cannot resolve identifier stray");
    }
    const ORKA::expression_t deadlock = ORKA::expression_t::createDeadlock(ORKA::position_t());
    try {
        snippet.compiler->compileValue(deadlock);
        ADD_FAILURE() << "no error";
    } catch (const Bug& error) {
        EXPECT_STREQ(error.what(), "Cannot build expression");
    }
    ORKA::BreakStatement breaking;
    ORKA::ContinueStatement continuing;
    // The casts give both elements the same type, which a braced list in a range-based for needs
    // to deduce its own.
    for (ORKA::Statement* statement :
         {static_cast<ORKA::Statement*>(&breaking), static_cast<ORKA::Statement*>(&continuing)}) {
        try {
            statement->accept(snippet.compiler.get());
            ADD_FAILURE() << "no error";
        } catch (const Bug& error) {
            EXPECT_STREQ(error.what(), "Not implemented");
        }
    }
}

TEST(Compiler, ProgressMeasuresCompileByKind)
{
    // The checker leaves progress measures untyped.
    Snippet snippet("int k = 5;\nint a[3] = {1, 2, 3};\n",
                    "system P;\nprogress { k > 2 : k * 2 + a[1]; k - 9; }\n");
    const auto& measures = snippet.system.getGlobals().progress;
    ASSERT_EQ(measures.size(), 2u);
    GlobalState* state = snippet.state();
    // With k = 5 the guard 5 > 2 gives 1, the measure 5 * 2 + 2 gives 12 and the second measure 5
    // - 9 gives -4.
    EXPECT_EQ(snippet.compiler->compileValue(measures[0].guard)->evaluate(state), 1);
    EXPECT_EQ(snippet.compiler->compileValue(measures[0].measure)->evaluate(state), 12);
    EXPECT_EQ(snippet.compiler->compileValue(measures[1].measure)->evaluate(state), -4);
}

// Runs `body` on a thread with a stack of `bytes`, as the command loop does.
void onLargeStack(std::size_t bytes, std::function<void()> body)
{
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, bytes);
    pthread_t thread;
    // pthread_create takes a plain function pointer, which a lambda converts to only without
    // captures, so the body travels through the argument.
    auto run = [](void* argument) -> void* {
        (*static_cast<std::function<void()>*>(argument))();
        return nullptr;
    };
    // If the thread cannot be created, this returns from the helper only and the calling test goes
    // on; its result variables then keep their starting values, which its own checks must not
    // accept.
    ASSERT_EQ(pthread_create(&thread, &attributes, run, &body), 0);
    // Waiting here keeps the body and the locals it refers to alive while the thread uses them,
    // and lets the caller read the results without a lock.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attributes);
}

// Each further " + k" makes the whole sum so far the left operand of a new addition, so the tree
// is about as deep as the chain is long. With k = 1 the value equals the number of terms.
TEST(Compiler, LongLeftLeaningChain)
{
    Snippet snippet("int k = 1;\n");
    const int terms = 100000;
    std::string text = "k";
    for (int i = 1; i < terms; ++i)
        text += " + k";
    const ORKA::expression_t sum = snippet.parse(text);
    ASSERT_FALSE(sum.empty());
    int value = 0;
    std::set<const Variable*> reads;
    // One GiB of stack, because compiling and collecting the reads both descend through the whole
    // tree.
    onLargeStack(std::size_t(1) << 30, [&] {
        GlobalState* state = snippet.state();
        value = snippet.compiler->compileValue(sum)->evaluate(state);
        ExpressionAnalyser(*snippet.interpreter, snippet.root).collectReads(sum, reads);
    });
    EXPECT_EQ(value, terms);
    // The same variable is read 100000 times, but the set holds it once.
    EXPECT_EQ(Snippet::names(reads), std::vector<std::string>{"k"});
}

// A sum of n ones, nesting n levels deep.
ORKA::expression_t sumOfOnes(int n)
{
    const ORKA::position_t at(1, 1, 1, 2);
    ORKA::expression_t e = ORKA::expression_t::createConstant(at, 1);
    // The constant is itself one level, so n levels take n - 1 additions: for n = 3 the tree is (1
    // + 1) + 1, with the value 3.
    for (int i = 1; i < n; ++i)
        e = ORKA::expression_t::createBinary(at, ORKA::Constants::PLUS, e,
                                             ORKA::expression_t::createConstant(at, 1),
                                             ORKA::type_t::INT);
    return e;
}

// Tests the limit from inside: a tree of exactly maxNesting levels must still pass both the
// compiler and the analyser.
TEST(Compiler, NestingUpToTheLimitCompiles)
{
    Snippet snippet("int k = 1;\n");
    const ORKA::expression_t deepest = sumOfOnes(NestingGuard::maxNesting);
    int value = 0;
    // Starts at 1 because the expected count is 0; if the body did not run, the check would fail
    // and not pass by accident.
    std::size_t reads = 1;
    // The cast comes before the shift because 4 << 30 does not fit an int.
    onLargeStack(std::size_t(4) << 30, [&] {
        value = snippet.compiler->compileValue(deepest)->evaluate(snippet.state());
        std::set<const Variable*> read;
        ExpressionAnalyser(*snippet.interpreter, snippet.root).collectReads(deepest, read);
        reads = read.size();
    });
    EXPECT_EQ(value, NestingGuard::maxNesting);
    EXPECT_EQ(reads, 0u);
}

TEST(Compiler, NestingBeyondTheLimitIsAnError)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reports a false stack overflow when a throw "
                    "unwinds this many frames";
#endif
    Snippet snippet("int k = 1;\n");
    // One level more than the test above accepts, on a stack of the same size, so it is the limit
    // that refuses it and not the stack.
    const ORKA::expression_t tooDeep = sumOfOnes(NestingGuard::maxNesting + 1);
    std::string compiled, analysed;
    onLargeStack(std::size_t(4) << 30, [&] {
        // The compiler and the analyser each have their own try block, so the second is tested
        // even though the first has thrown. A walk that does not throw leaves its text empty,
        // which fails the comparison at the end.
        try {
            snippet.compiler->compileValue(tooDeep);
        } catch (const RuntimeError& error) {
            compiled = error.what();
        }
        std::set<const Variable*> reads;
        try {
            ExpressionAnalyser(*snippet.interpreter, snippet.root).collectReads(tooDeep, reads);
        } catch (const RuntimeError& error) {
            analysed = error.what();
        }
    });
    EXPECT_EQ(compiled, "Expression is too deeply nested");
    EXPECT_EQ(analysed, "Expression is too deeply nested");
}

} // namespace

namespace {

// The nesting that a 4 GiB stack holds (above) is refused on a small one,
// before the stack runs out; the walks then work on as before.
TEST(Compiler, NestingBeyondTheStackIsAnError)
{
    Snippet snippet("int k = 1;\n");
    // This depth is within maxNesting and compiles on the larger stack, so only the 32 MiB given
    // here can be the reason for refusing it.
    const ORKA::expression_t deep = sumOfOnes(NestingGuard::maxNesting);
    const ORKA::expression_t shallow = sumOfOnes(1000);
    std::string compiled, analysed;
    int afterwards = 0;
    onLargeStack(std::size_t(32) << 20, [&] {
        try {
            snippet.compiler->compileValue(deep);
        } catch (const RuntimeError& error) {
            compiled = error.what();
        }
        std::set<const Variable*> reads;
        try {
            ExpressionAnalyser(*snippet.interpreter, snippet.root).collectReads(deep, reads);
        } catch (const RuntimeError& error) {
            analysed = error.what();
        }
        // The same compiler is used again after its walk was broken off. Neither the depth it had
        // reached nor the code it had already emitted may affect this sum of 1000 ones.
        afterwards = snippet.compiler->compileValue(shallow)->evaluate(snippet.state());
    });
    EXPECT_EQ(compiled, "Expression is too deeply nested");
    EXPECT_EQ(analysed, "Expression is too deeply nested");
    EXPECT_EQ(afterwards, 1000);
}

} // namespace
