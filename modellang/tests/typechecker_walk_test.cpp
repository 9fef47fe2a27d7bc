/*
 * Builds small networks in memory, without any model text, runs TypeChecker over them and compares
 * the records left in the handler with a list of expected ones. A test makes symbols, functions,
 * templates, edges and instances through the Network fixture, then hands the checker to
 * system.accept, which walks the finished network; properties are given to visitProperty
 * separately. Expected records are made from the same expression objects that were put into the
 * network, so a match fixes the message, the path and the expression reported. The lists are
 * compared in order, so they also fix the order of the walk. Functions gather the set of variables
 * they change during that walk, and later checks for side effects depend on it.
 */
#include "modellang/typechecker.h"

#include <functional>

#include <gtest/gtest.h>

#include "modellang/tests/network_fixture.h"

using namespace network;

namespace {

type_t constant(type_t t)
{
    return Network::with(t, prefix::CONSTANT);
}

// The two helpers can be nested: constant(ref(t)) gives a type with both prefixes, which
// InstanceArguments uses for its parameter s.
type_t ref(type_t t)
{
    return Network::with(t, prefix::REFERENCE);
}

// Both indices count from 1, in the order in which templates and their edges were created. The
// second edge of the first template, asked for its guard, gives /nta/template[1]/transition[2]
// followed by the guard label. Inserting an edge in a test therefore shifts the numbers of those
// after it.
std::string edgePath(int t, int e, const char* kind)
{
    return "/nta/template[" + std::to_string(t) + "]/transition[" + std::to_string(e) +
        "]/label[@kind=\"" + kind + "\"]";
}

std::string locationPath(int t, int l)
{
    return "/nta/template[" + std::to_string(t) + "]/location[" + std::to_string(l) +
        "]/label[@kind=\"invariant\"]";
}

// One network holds a fault for many of the checker's rules, each followed at once by the record
// it should cause. The code is laid out in the order of the checker's walk: update expressions,
// global variables, functions, templates in turn, then instances. Moving a declaration without its
// error call, or adding one out of walk order, makes the comparison at the end fail even when the
// same records are reported.
TEST(TypeCheckerWalk, GoldenNetworkWithManyFaults)
{
    Network n;
    std::vector<std::string> errors, warnings;
    // Appends to the expected errors at the moment of the call, so the expression must already be
    // built and assigned; an edge's guard, for instance, is set before it is passed here. Warnings
    // go to their own list because the handler keeps them apart from errors.
    auto error = [&](const char* m, const std::string& path, const expression_t& e) {
        errors.push_back(expected(m, path, e));
    };
    const std::string GLOBAL = "/nta/declaration";

    const symbol_t x = n.global(type_t::CLOCK, "x");
    const symbol_t y = n.global(type_t::CLOCK, "y");
    const symbol_t i = n.global(n.range(0, 10), "i");
    const symbol_t a = n.global(n.array(3, n.defaultInt()), "a");
    const symbol_t c = n.global(Network::channel(), "c");
    const symbol_t uc = n.global(Network::channel(prefix::URGENT), "uc");
    const symbol_t bc = n.global(Network::channel(prefix::BROADCAST), "bc");
    const symbol_t ca = n.global(n.array(2, Network::channel()), "ca");
    const symbol_t N = n.global(constant(type_t::INT), "N", n.lit(3));

    // Typed first, with the empty path.
    const expression_t before = n.op(MULT, n.id(x), n.lit(2));
    // A clock cannot be multiplied, so x * 2 fails to type.
    n.system.setBeforeUpdate(before);
    error("Invalid operands to binary operator", "", before);
    const expression_t after = n.un(RATE, n.id(y));
    n.system.setAfterUpdate(after);
    error("Rate expressions are not supported", "", after);

    // Global variables, then global functions.
    const type_t badRange = n.range(5, 3);
    // With bounds 5 and 3 the range is empty, and the checker reports both bounds, the lower one
    // first. The select and parameter ranges below follow the same pattern of two records.
    n.global(badRange, "bad");
    error("Invalid integer range", GLOBAL, badRange.getRange().first);
    error("Invalid integer range", GLOBAL, badRange.getRange().second);

    // inc serves two purposes. Its body has faults of its own, and its assignment to i makes each
    // call of it a side effect, which the initialiser of w, the guard of e3 and the argument for m
    // rely on further down. Without that assignment those three records would vanish.
    Function inc = n.function("inc", type_t::INT, {});
    const expression_t five = n.lit(5);
    // The value 5 lies outside 0 to 3. Locals are checked before the statements of the body, so
    // this record comes ahead of the one for the if condition, although both belong to inc.
    n.local(inc, inc.frame, n.range(0, 3), "l", five);
    const expression_t clockCondition = n.id(x);
    inc.body().push_stat(new ExprStatement(n.op(ASSIGN, n.id(i), n.op(PLUS, n.id(i), n.lit(1)))));
    inc.body().push_stat(new IfStatement(clockCondition, new EmptyStatement(), nullptr));
    inc.body().push_stat(new ReturnStatement(n.id(i)));
    error("Initialiser is out of range", GLOBAL, five);
    error("Boolean expected here", GLOBAL, clockCondition);

    // Template A: parameters, variables, functions, locations, edges.
    const type_t pType = n.range(2, 1);
    // The three parameters differ in what they accept from an instance: p takes a value, r needs a
    // reference to one definite variable, and m takes a constant. Instance P below breaks one rule
    // for each of them.
    template_t& A =
        n.templ("A", {{"p", pType}, {"r", ref(n.defaultInt())}, {"m", constant(type_t::INT)}});
    error("Invalid integer range", "/nta/template[1]/parameter", pType.getRange().first);
    error("Invalid integer range", "/nta/template[1]/parameter", pType.getRange().second);

    // The record depends on inc's change set being filled by the time the template's variables are
    // checked, which holds because global functions are walked before templates.
    const expression_t wInit = n.call(inc.symbol(), {});
    n.variable(A, n.defaultInt(), "w", wInit);
    error("Initialiser must not have side effects", "/nta/template[1]/declaration", wInit);

    Function f = n.function(A, "f", type_t::VOID_TYPE, {});
    const expression_t channelStatement = n.id(c);
    f.body().push_stat(new ExprStatement(channelStatement));
    error("Invalid expression in function", "/nta/template[1]/declaration", channelStatement);

    // An invariant may bound a clock from above but not from below, so x >= 3 is refused while x
    // <= N in the next location passes.
    const expression_t lowerBound = n.op(GE, n.id(x), n.lit(3));
    state_t& l0 = n.location(A, "l0", lowerBound);
    error("Invalid invariant expression", locationPath(1, 1), lowerBound);
    state_t& l1 = n.location(A, "l1", n.op(LE, n.id(x), n.id(N)));
    // The comparison itself is an ordinary integer condition; only the increment inside it makes
    // the invariant unacceptable.
    const expression_t effect = n.op(LT, n.un(POSTINCREMENT, n.id(i)), n.lit(3));
    state_t& l2 = n.location(A, "l2", effect);
    error("Invariant must be side effect free", locationPath(1, 3), effect);

    // A fault in one label does not stop the checks of the others: this edge gives an error for
    // its guard, another for its channel and a warning for its update. The guard is refused
    // because it is a disjunction of two clock constraints.
    edge_t& e1 = n.edge(A, l0, l1);
    e1.guard = n.op(OR, n.op(LT, n.id(x), n.lit(5)), n.op(LT, n.id(y), n.lit(3)));
    error("Invalid guard", edgePath(1, 1, "guard"), e1.guard);
    const expression_t notChannel = n.id(i);
    e1.sync = n.sync(notChannel, SYNC_SEND);
    error("Channel expected", edgePath(1, 1, "synchronisation"), notChannel);
    e1.assignment = n.op(PLUS, n.id(i), n.lit(1));
    warnings.push_back(expected("Expression does not have any effect", edgePath(1, 1, "assignment"),
                                e1.assignment));

    // The guard x > 2 is valid by itself and keeps its type, as the assertion at the end confirms.
    // It is the combination with receiving on a broadcast channel that is refused, and the record
    // is placed on the synchronisation, not on the guard. Resetting x is an effect, so the update
    // gives no warning.
    edge_t& e2 = n.edge(A, l1, l2);
    e2.guard = n.op(GT, n.id(x), n.lit(2));
    e2.sync = n.sync(n.id(bc), SYNC_RECEIVE);
    error("Clock guards are not allowed on broadcast receivers.", edgePath(1, 2, "synchronisation"),
          e2.sync);
    e2.assignment = n.op(ASSIGN, n.id(x), n.lit(0));

    // The guard compares an integer result and no clock, so sending on the urgent channel adds no
    // record; the side effect is the edge's only error.
    edge_t& e3 = n.edge(A, l2, l0);
    e3.guard = n.op(GT, n.call(inc.symbol(), {}), n.lit(0));
    error("Guard must be side effect free", edgePath(1, 3, "guard"), e3.guard);
    e3.sync = n.sync(n.id(uc), SYNC_SEND);

    edge_t& e4 = n.edge(A, l0, l0);
    const type_t selectType = n.range(3, 1);
    n.select(e4, "s", selectType);
    error("Invalid integer range", edgePath(1, 4, "select"), selectType.getRange().first);
    error("Invalid integer range", edgePath(1, 4, "select"), selectType.getRange().second);
    e4.guard = n.op(GT, n.id(x), n.lit(1));
    e4.sync = n.sync(n.id(uc), SYNC_SEND);
    error("Clock guards are not allowed on urgent edges.", edgePath(1, 4, "synchronisation"),
          e4.sync);
    // A channel used as an update is reported twice, once as an error for its type and once as a
    // warning because it changes nothing.
    e4.assignment = n.id(c);
    error("Invalid assignment expression", edgePath(1, 4, "assignment"), e4.assignment);
    warnings.push_back(expected("Expression does not have any effect", edgePath(1, 4, "assignment"),
                                e4.assignment));

    // Template B: only its second edge is faulty.
    template_t& B = n.templ("B", {{"q", ref(type_t::INT)}});
    // No record is expected here: an integer other than 0 or 1 is accepted as the initialiser of a
    // bool.
    n.variable(B, type_t::BOOL, "bb", n.lit(2));
    state_t& b0 = n.location(B, "b0", n.op(LT, n.id(x), n.lit(1)));
    edge_t& b1 = n.edge(B, b0, b0);
    const symbol_t e = n.select(b1, "e", n.range(0, 1));
    b1.guard = n.op(EQ, n.id(e), n.lit(0));
    // The update writes through the reference parameter q, which counts as an effect, so no
    // warning is expected.
    b1.assignment = n.op(ASSIGN, n.id(Network::parameter(B, "q")), n.id(e));
    edge_t& b2 = n.edge(B, b0, b0);
    // The channel array is indexed by i++, so choosing the channel would itself change the state.
    b2.sync = n.sync(n.index(n.id(ca), n.un(POSTINCREMENT, n.id(i))), SYNC_SEND);
    error("Synchronisation must be side effect free", edgePath(2, 2, "synchronisation"), b2.sync);

    // Instances: bindings in parameter order.
    const expression_t byValue = n.id(i);
    const expression_t notUnique = n.index(n.id(a), n.id(i));
    const expression_t withEffect = n.call(inc.symbol(), {});
    // The variable i is no constant, so it cannot be given for p. The element a[i] changes with i
    // and so is no unique reference for r. The call of inc has the type m needs but writes i,
    // which gives the different message about side effects.
    n.instance("P", A, {{"p", byValue}, {"r", notUnique}, {"m", withEffect}});
    error("Incompatible argument", "/nta/instantiation", byValue);
    error("Incompatible argument", "/nta/instantiation", notUnique);
    error("Argument must be side effect free", "/nta/instantiation", withEffect);
    // The index N - 2 is 3 - 2 = 1, a constant, so a[1] names one fixed element and is accepted
    // for the reference q. This is the counterpart to a[i] in instance P.
    n.instance("Q", B, {{"q", n.index(n.id(a), n.op(MINUS, n.id(N), n.lit(2)))}});

    TypeChecker checker(&n.system, &n.handler);
    n.system.accept(checker);
    EXPECT_EQ(describe(n.handler.getErrors()), errors);
    EXPECT_EQ(describe(n.handler.getWarnings()), warnings);
    // What the compiled model relies on.
    EXPECT_EQ(inc.record->changes.count(i), 1u);
    // The guard has its type set although its edge was refused, and a guard that reads no clock is
    // typed as INT, not GUARD.
    EXPECT_TRUE(e2.guard.getType() == type_t::GUARD);
    EXPECT_TRUE(b1.guard.getType() == type_t::INT);
}

// The switch and its cases are built over f.frame, the same frame that holds a and z. If the
// checker treated the switch as a block with variables of its own, it would visit z's initialiser
// again and report the value 5 more than once; exactly one record is expected.
TEST(TypeCheckerWalk, SwitchDoesNotCheckItsEnclosingBlockAgain)
{
    // void f() { int a[2] = {1, 2}; int[0,3] z = 5; switch (i) { case 1: ; default: ; } }
    Network n;
    const symbol_t i = n.global(n.defaultInt(), "i");
    Function f = n.function("f", type_t::VOID_TYPE, {});
    const type_t pair = n.array(2, n.defaultInt());
    const symbol_t a = n.local(f, f.frame, pair, "a", n.list({n.lit(1), n.lit(2)}));
    const expression_t five = n.lit(5);
    n.local(f, f.frame, n.range(0, 3), "z", five);
    SwitchStatement* s = new SwitchStatement(f.frame, n.id(i));
    CaseStatement* one = new CaseStatement(f.frame, n.lit(1));
    one->push_stat(new EmptyStatement());
    DefaultStatement* other = new DefaultStatement(f.frame);
    other->push_stat(new EmptyStatement());
    s->push_stat(one);
    s->push_stat(other);
    f.body().push_stat(s);

    TypeChecker checker(&n.system, &n.handler);
    n.system.accept(checker);
    EXPECT_EQ(describe(n.handler.getErrors()),
              std::vector<std::string>{
                  expected("Initialiser is out of range", "/nta/declaration", five)});
    // After the check the list {1, 2} must carry the declared array type. The cast is valid
    // because a was declared as a variable, so the data of its symbol is a variable_t.
    const auto* record = static_cast<const variable_t*>(a.getData());
    EXPECT_TRUE(record->initialiser.getType() == pair);
}

// Shared starting network for the table tests: a clock, an integer, a channel, a record, a void
// function g with an empty body and an int function f whose body the rows fill. Each row gets a
// fresh Body, so records and change sets do not carry over from one row to the next.
struct Body : Network
{
    symbol_t x, i, c, r, g;
    Function f;
    Body()
    {
        x = global(type_t::CLOCK, "x");
        i = global(defaultInt(), "i");
        c = global(Network::channel(), "c");
        r = global(Network::record({{"a", defaultInt()}}), "r");
        g = function("g", type_t::VOID_TYPE, {}).symbol();
        f = function("f", type_t::INT, {{"n", defaultInt()}});
    }
    // The parameter is the first symbol in f's frame, ahead of locals that a row adds later, so
    // index 0 keeps naming it.
    symbol_t n() const { return f.frame[0]; }
};

TEST(TypeCheckerWalk, FaultyConstructsOfRejectedModelsDoNotCrash)
{
    // Calls of a variable and of a parameter (the change collection must not
    // take their records for functions), members that were not found (index
    // -1, as the builder leaves them) in places, arguments and conditionals,
    // and a synchronisation, which has no type, as a property.
    Network n;
    const symbol_t x = n.global(n.defaultInt(), "x");
    const symbol_t b = n.global(type_t::BOOL, "b");
    const symbol_t r = n.global(Network::record({{"a", n.defaultInt()}}), "r");
    const symbol_t c = n.global(Network::channel(), "c");
    Function f = n.function("f", type_t::VOID_TYPE, {{"p", n.defaultInt()}});
    const expression_t callOfVariable = n.call(x, {n.lit(1)});
    const expression_t callOfParameter = n.call(f.frame[0], {});
    f.body().push_stat(new ExprStatement(callOfVariable));
    f.body().push_stat(new ExprStatement(callOfParameter));
    Function g = n.function("g", type_t::VOID_TYPE, {{"v", ref(n.defaultInt())}});
    const expression_t missing = n.dot(n.id(r), "nosuch");
    // A precondition of the test: if the member were given a valid index, the checks below would
    // no longer meet the case they are meant for, so the test stops here.
    ASSERT_EQ(missing.getIndex(), -1);
    // The function g calls itself, with the missing member as the argument for a reference
    // parameter. The record must fall on the argument, since the callee is a proper function.
    g.body().push_stat(new ExprStatement(n.call(g.symbol(), {missing})));
    // Stands for (b ? r.nosuch : x) = 1. Only the conditional is reported; the assignment around
    // it adds no second record once its left side has failed.
    const expression_t choice =
        n.op(ASSIGN, n.cond(n.id(b), n.dot(n.id(r), "nosuch"), n.id(x)), n.lit(1));
    g.body().push_stat(new ExprStatement(choice));

    TypeChecker checker(&n.system, &n.handler);
    n.system.accept(checker);
    const expression_t sync = n.sync(n.id(c), SYNC_SEND);
    checker.visitProperty(sync);

    const expression_t unknownMember = n.op(EQ, n.dot(n.id(r), "nosuch"), n.lit(0));
    checker.visitProperty(unknownMember);

    const std::string P = "/nta/declaration";
    EXPECT_EQ(describe(n.handler.getErrors()),
              (std::vector<std::string>{
                  expected("A function name was expected here", P, callOfVariable[0]),
                  expected("A function name was expected here", P, callOfParameter[0]),
                  expected("Incompatible argument", P, missing),
                  expected("Incompatible arguments to inline if", P, choice[0]),
                  expected("Property must be a constraint", "", sync),
                  expected("Invalid operands to binary operator", "", unknownMember)}));
    // The place tests meet the member that was not found directly.
    EXPECT_FALSE(checker.isLHSValue(choice[0]));
    EXPECT_FALSE(checker.isUniqueReference(choice[0]));
    EXPECT_TRUE(checker.isSideEffectFree(missing));
    // Neither call in f names a function, so there is no callee whose changes could be added, and
    // f's own set stays empty.
    EXPECT_TRUE(f.record->changes.empty());
}

// Each row adds statements or locals to f and lists the records they should cause. The rows cover
// which expressions may stand as a condition, a statement, a return value, a size or a range bound
// inside a function.
TEST(TypeCheckerWalk, FunctionBodies)
{
    const std::string P = "/nta/declaration";
    struct Row
    {
        const char* text;
        // Returns the expected records as well as filling the body, because they refer to
        // expressions that exist only after the row has been built in its own network. The text
        // field only labels a failed comparison.
        std::function<std::vector<std::string>(Body&)> build;
    };
    const std::vector<Row> rows = {
        {"if (x < 3) ;",
         [&](Body& b) {
             // A comparison with a clock is a clock constraint, not a boolean, and cannot steer
             // control flow in a function.
             const expression_t cond = b.op(LT, b.id(b.x), b.lit(3));
             b.f.body().push_stat(new IfStatement(cond, new EmptyStatement(), nullptr));
             return std::vector<std::string>{expected("Boolean expected here", P, cond)};
         }},
        {"if (i < 3) ; else c;",
         [&](Body& b) {
             const expression_t bad = b.id(b.c);
             b.f.body().push_stat(new IfStatement(b.op(LT, b.id(b.i), b.lit(3)),
                                                  new EmptyStatement(), new ExprStatement(bad)));
             return std::vector<std::string>{expected("Invalid expression in function", P, bad)};
         }},
        {"x; g(); r; i = 1;",
         [&](Body& b) {
             // Statements without effect are accepted here, even a bare clock or record, and so is
             // the call of a void function. A bare channel is not, as the row above shows.
             b.f.body().push_stat(new ExprStatement(b.id(b.x)));
             b.f.body().push_stat(new ExprStatement(b.call(b.g, {})));
             b.f.body().push_stat(new ExprStatement(b.id(b.r)));
             b.f.body().push_stat(new ExprStatement(b.op(ASSIGN, b.id(b.i), b.lit(1))));
             return std::vector<std::string>{};
         }},
        {"while (x) ; do ; while (c);",
         [&](Body& b) {
             const expression_t first = b.id(b.x), second = b.id(b.c);
             b.f.body().push_stat(new WhileStatement(first, new EmptyStatement()));
             b.f.body().push_stat(new DoWhileStatement(new EmptyStatement(), second));
             return std::vector<std::string>{expected("Boolean expected here", P, first),
                                             expected("Boolean expected here", P, second)};
         }},
        {"for (c; x < 1; c) x;",
         [&](Body& b) {
             // All three parts of the loop header are checked independently and reported in the
             // order they are written; the body, a bare clock, is fine.
             const expression_t init = b.id(b.c), cond = b.op(LT, b.id(b.x), b.lit(1));
             const expression_t step = b.id(b.c);
             b.f.body().push_stat(new ForStatement(init, cond, step, new ExprStatement(b.id(b.x))));
             return std::vector<std::string>{expected("Invalid expression in function", P, init),
                                             expected("Boolean expected here", P, cond),
                                             expected("Invalid expression in function", P, step)};
         }},
        {"return x * 2;",
         [&](Body& b) {
             // Once typing of the value has failed, it is not compared with the result type, so
             // there is one record and no second one about incompatible types.
             const expression_t value = b.op(MULT, b.id(b.x), b.lit(2));
             b.f.body().push_stat(new ReturnStatement(value));
             return std::vector<std::string>{
                 expected("Invalid operands to binary operator", P, value)};
         }},
        {"return c; in an int function",
         [&](Body& b) {
             const expression_t value = b.id(b.c);
             b.f.body().push_stat(new ReturnStatement(value));
             return std::vector<std::string>{expected("Incompatible types", P, value)};
         }},
        {"{ int[0,3] v = 9; } c;  (the rest is still checked)",
         [&](Body& b) {
             // The variable v lives in a frame nested in f's, so its initialiser is reached
             // through the block. The fault found there must not keep the following statement from
             // being checked.
             frame_t inner = frame_t::createFrame(b.f.frame);
             const expression_t nine = b.lit(9);
             b.local(b.f, inner, b.range(0, 3), "v", nine);
             b.f.body().push_stat(new BlockStatement(inner));
             const expression_t bad = b.id(b.c);
             b.f.body().push_stat(new ExprStatement(bad));
             return std::vector<std::string>{expected("Initialiser is out of range", P, nine),
                                             expected("Invalid expression in function", P, bad)};
         }},
        {"int v = i, w = i++ (local initialisers may read and write state)",
         [&](Body& b) {
             b.local(b.f, b.f.frame, b.defaultInt(), "v", b.id(b.i));
             // The increment is allowed in a local initialiser, unlike in a template variable,
             // where the golden network expects a side effect to be refused.
             b.local(b.f, b.f.frame, b.defaultInt(), "w", b.un(POSTINCREMENT, b.id(b.i)));
             return std::vector<std::string>{};
         }},
        {"int v = x * 2 (checked against the type after failed typing)",
         [&](Body& b) {
             // Unlike a returned value, an initialiser that fails to type is still compared with
             // the declared type, so the same expression is reported twice.
             const expression_t init = b.op(MULT, b.id(b.x), b.lit(2));
             b.local(b.f, b.f.frame, b.defaultInt(), "v", init);
             return std::vector<std::string>{
                 expected("Invalid operands to binary operator", P, init),
                 expected("Invalid initialiser", P, init)};
         }},
        {"int a[n] with n a parameter of the function",
         [&](Body& b) {
             // The parameter n is known only when f is called, so it cannot size an array. The
             // record is placed on the size expression, not on the whole declaration.
             const type_t type = b.array(b.id(b.n()), b.defaultInt());
             b.local(b.f, b.f.frame, type, "a");
             return std::vector<std::string>{
                 expected("Constant expression expected", P, type.getArraySize())};
         }},
        {"for (k : int[0,n]) with n a parameter of the function",
         [&](Body& b) {
             frame_t scope = frame_t::createFrame(b.f.frame);
             const type_t type = b.range(b.lit(0), b.id(b.n()));
             const symbol_t k = b.local(b.f, scope, type, "k");
             b.f.body().push_stat(new IterationStatement(k, scope, new ExprStatement(b.id(k))));
             return std::vector<std::string>{
                 expected("Constant expression expected", P, type.getRange().second)};
         }},
        {"for (k : int[0,3]) k;",
         [&](Body& b) {
             // The loop variable must be declared in the same scope frame that is passed to the
             // statement. With the constant bounds 0 and 3 the loop is accepted, in contrast to
             // the row above, whose upper bound is n.
             frame_t scope = frame_t::createFrame(b.f.frame);
             const symbol_t k = b.local(b.f, scope, b.range(0, 3), "k");
             b.f.body().push_stat(new IterationStatement(k, scope, new ExprStatement(b.id(k))));
             return std::vector<std::string>{};
         }},
    };
    for (const Row& row : rows) {
        Body b;
        const std::vector<std::string> expectation = row.build(b);
        TypeChecker checker(&b.system, &b.handler);
        b.system.accept(checker);
        EXPECT_EQ(describe(b.handler.getErrors()), expectation) << row.text;
    }
}

// Three guards call functions that write state in ways a look at the guard does not reveal:
// through a reference argument, through a record member and through a further call. All three must
// be refused, which needs the change sets of the functions before the edges are checked.
TEST(TypeCheckerWalk, ChangeSetIsCompleteBeforeLaterEdgesAndFunctions)
{
    Network n;
    const symbol_t i = n.global(n.defaultInt(), "i");
    const type_t R = Network::record({{"a", n.defaultInt()}});
    const symbol_t r = n.global(R, "r");
    Function set = n.function("set", type_t::INT, {{"v", ref(n.defaultInt())}});
    // The function writes only its parameter v. What changes is decided by the argument at the
    // call, so the guard set(i) > 0 below writes i.
    set.body().push_stat(new ExprStatement(n.op(ASSIGN, n.id(set.frame[0]), n.lit(1))));
    Function member = n.function("member", type_t::INT, {});
    // Writing the member r.a counts as a change of the variable r.
    member.body().push_stat(new ExprStatement(n.op(ASSIGN, n.dot(n.id(r), "a"), n.lit(1))));
    // A later function calling one that writes i writes i too.
    Function outer = n.function("outer", type_t::INT, {});
    Function writer = n.function("writer", type_t::INT, {});
    writer.body().push_stat(new ExprStatement(n.un(PREINCREMENT, n.id(i))));
    // The body of outer is filled only now because it needs writer's symbol, but outer keeps its
    // earlier place in the declaration order. That order, not the order in which bodies are
    // filled, decides what outer sees of writer.
    outer.body().push_stat(new ReturnStatement(n.call(writer.symbol(), {})));
    Function later = n.function("later", type_t::INT, {});
    later.body().push_stat(new ReturnStatement(n.call(writer.symbol(), {})));

    template_t& t = n.templ("T");
    state_t& l = n.location(t, "l");
    edge_t& viaReference = n.edge(t, l, l);
    viaReference.guard = n.op(GT, n.call(set.symbol(), {n.id(i)}), n.lit(0));
    edge_t& viaMember = n.edge(t, l, l);
    viaMember.guard = n.op(GT, n.call(member.symbol(), {}), n.lit(0));
    edge_t& viaCallee = n.edge(t, l, l);
    viaCallee.guard = n.op(GT, n.call(later.symbol(), {}), n.lit(0));

    TypeChecker checker(&n.system, &n.handler);
    n.system.accept(checker);
    EXPECT_EQ(
        describe(n.handler.getErrors()),
        (std::vector<std::string>{
            expected("Guard must be side effect free", edgePath(1, 1, "guard"), viaReference.guard),
            expected("Guard must be side effect free", edgePath(1, 2, "guard"), viaMember.guard),
            expected("Guard must be side effect free", edgePath(1, 3, "guard"), viaCallee.guard)}));
    // Change sets are filled in declaration order: outer was checked before
    // the callee it names, so it saw an empty set; later saw writer's.
    EXPECT_EQ(outer.record->changes.count(i), 0u);
    EXPECT_EQ(later.record->changes.count(i), 1u);
    EXPECT_EQ(writer.record->changes.count(i), 1u);
}

// Tests how a guard, a channel's prefixes and the direction of synchronisation act together, and
// which updates draw the warning about having no effect. The first group of rows varies the
// channel with a harmless update; the second has no channel and varies the update.
TEST(TypeCheckerWalk, EdgeRules)
{
    struct Row
    {
        const char* text;
        int channelPrefixes; // -1: no synchronisation
        synchronisation_t direction;
        std::function<expression_t(Body&)> guard;
        std::function<expression_t(Body&)> update;
        std::vector<const char*> errors; // on the synchronisation
        bool warning;
    };
    const char* URGENT = "Clock guards are not allowed on urgent edges.";
    const char* RECEIVER = "Clock guards are not allowed on broadcast receivers.";
    auto clockGuard = [](Body& b) { return b.op(GT, b.id(b.x), b.lit(2)); };
    auto intGuard = [](Body& b) { return b.op(GT, b.id(b.i), b.lit(0)); };
    // The literal 1 acts as the empty update and draws no warning, whereas the row with the
    // literal 2 does.
    auto none = [](Body& b) { return b.lit(1); };
    // A clock guard is refused on an urgent channel in both directions but on a broadcast channel
    // only for the receiver. When both rules apply, as for a receiver on an urgent broadcast
    // channel, only the urgent message is expected. The call of g warns because g's change set is
    // empty.
    const std::vector<Row> rows = {
        {"urgent, integer guard", prefix::URGENT, SYNC_SEND, intGuard, none, {}, false},
        {"urgent, clock guard", prefix::URGENT, SYNC_RECEIVE, clockGuard, none, {URGENT}, false},
        {"broadcast sender, clock guard",
         prefix::BROADCAST,
         SYNC_SEND,
         clockGuard,
         none,
         {},
         false},
        {"broadcast receiver, integer guard",
         prefix::BROADCAST,
         SYNC_RECEIVE,
         intGuard,
         none,
         {},
         false},
        {"broadcast receiver, clock guard",
         prefix::BROADCAST,
         SYNC_RECEIVE,
         clockGuard,
         none,
         {RECEIVER},
         false},
        {"urgent broadcast receiver, clock guard",
         prefix::URGENT | prefix::BROADCAST,
         SYNC_RECEIVE,
         clockGuard,
         none,
         {URGENT},
         false},
        {"plain channel, clock guard", 0, SYNC_RECEIVE, clockGuard, none, {}, false},
        {"update i + 1",
         -1,
         SYNC_SEND,
         intGuard,
         [](Body& b) { return b.op(PLUS, b.id(b.i), b.lit(1)); },
         {},
         true},
        {"update 2", -1, SYNC_SEND, intGuard, [](Body& b) { return b.lit(2); }, {}, true},
        {"update g(), g writing nothing",
         -1,
         SYNC_SEND,
         intGuard,
         [](Body& b) { return b.call(b.g, {}); },
         {},
         true},
        {"update i = 1, x = 0",
         -1,
         SYNC_SEND,
         intGuard,
         [](Body& b) {
             return b.op(COMMA, b.op(ASSIGN, b.id(b.i), b.lit(1)),
                         b.op(ASSIGN, b.id(b.x), b.lit(0)));
         },
         {},
         false},
    };
    for (const Row& row : rows) {
        Body b;
        template_t& t = b.templ("T");
        state_t& l = b.location(t, "l");
        edge_t& e = b.edge(t, l, l);
        e.guard = row.guard(b);
        e.assignment = row.update(b);
        // Zero is a plain channel without prefixes and must still produce a synchronisation; only
        // a negative value leaves the edge without one.
        if (row.channelPrefixes >= 0) {
            const symbol_t ch = b.global(Network::channel(row.channelPrefixes), "ch");
            e.sync = b.sync(b.id(ch), row.direction);
        }
        TypeChecker checker(&b.system, &b.handler);
        b.system.accept(checker);
        std::vector<std::string> errors;
        for (const char* m : row.errors) {
            errors.push_back(expected(m, edgePath(1, 1, "synchronisation"), e.sync));
        }
        EXPECT_EQ(describe(b.handler.getErrors()), errors) << row.text;
        // Only the number of warnings is compared here; the golden network checks their message,
        // path and expression.
        EXPECT_EQ(b.handler.getWarnings().size(), row.warning ? 1u : 0u) << row.text;
    }
}

// Tests which arguments an instance may bind to value, reference, constant reference and constant
// parameters. Each row starts from a new network with one template.
TEST(TypeCheckerWalk, InstanceArguments)
{
    const char* OUTSIDE = "Range of argument is outside of the range of the formal parameter";
    const char* INCOMPATIBLE = "Incompatible argument";
    struct Vars : Network
    {
        symbol_t i, a, N;
        template_t* t;
        Vars()
        {
            i = global(defaultInt(), "i");
            a = global(array(3, defaultInt()), "a");
            N = global(constant(type_t::INT), "N", lit(2));
            // The parameters cover four ways of passing: v by value within 0 to 3, r by reference,
            // s by constant reference within 0 to 3, and q as a constant. The upper bound of w is
            // q itself, so q's symbol must exist before w can be added.
            t = &templ("T",
                       {{"v", range(0, 3)},
                        {"r", ref(defaultInt())},
                        {"s", constant(ref(range(0, 3)))},
                        {"q", constant(type_t::INT)}});
            // A parameter type may use an earlier parameter.
            t->parameters.addSymbol("w", range(lit(0), id(parameter(*t, "q"))), nullptr);
        }
    };
    struct Row
    {
        const char* text;
        // Arguments are given as functions because they use symbols of the row's own network,
        // which does not exist when the table is made.
        std::vector<std::pair<std::string, std::function<expression_t(Vars&)>>> bindings;
        const char* message; // on the last binding, or none
    };
    // For v, N + 1 is 2 + 1 = 3 and just fits, 5 is outside the range, and i is refused as not
    // constant. The reference r takes a[2] but not a[i] or a literal. The constant reference s
    // also takes the literal 2, but i is refused because its range is wider than 0 to 3. With q =
    // 3, w ranges over 0 to 3, so 3 is accepted and 5 is not, which shows that the bound is
    // evaluated with the instance's own argument.
    const std::vector<Row> rows = {
        {"v = 2", {{"v", [](Vars& v) { return v.lit(2); }}}, nullptr},
        {"v = N + 1", {{"v", [](Vars& v) { return v.op(PLUS, v.id(v.N), v.lit(1)); }}}, nullptr},
        {"v = 5", {{"v", [](Vars& v) { return v.lit(5); }}}, OUTSIDE},
        {"v = i", {{"v", [](Vars& v) { return v.id(v.i); }}}, INCOMPATIBLE},
        {"v = i++",
         {{"v", [](Vars& v) { return v.un(POSTINCREMENT, v.id(v.i)); }}},
         "Argument must be side effect free"},
        {"r = i", {{"r", [](Vars& v) { return v.id(v.i); }}}, nullptr},
        {"r = a[2]", {{"r", [](Vars& v) { return v.index(v.id(v.a), v.lit(2)); }}}, nullptr},
        {"r = a[i]", {{"r", [](Vars& v) { return v.index(v.id(v.a), v.id(v.i)); }}}, INCOMPATIBLE},
        {"r = 1", {{"r", [](Vars& v) { return v.lit(1); }}}, INCOMPATIBLE},
        {"s = 2", {{"s", [](Vars& v) { return v.lit(2); }}}, nullptr},
        {"s = 7", {{"s", [](Vars& v) { return v.lit(7); }}}, OUTSIDE},
        {"s = i", {{"s", [](Vars& v) { return v.id(v.i); }}}, OUTSIDE},
        {"s = a[i]", {{"s", [](Vars& v) { return v.index(v.id(v.a), v.id(v.i)); }}}, INCOMPATIBLE},
        {"q = 3, w = 3",
         {{"q", [](Vars& v) { return v.lit(3); }}, {"w", [](Vars& v) { return v.lit(3); }}},
         nullptr},
        {"q = 3, w = 5",
         {{"q", [](Vars& v) { return v.lit(3); }}, {"w", [](Vars& v) { return v.lit(5); }}},
         OUTSIDE},
    };
    for (const Row& row : rows) {
        Vars v;
        instance_t& instance = *v.system.addInstance("P", v.t);
        expression_t last;
        for (const auto& binding : row.bindings) {
            const frame_t params = v.t->parameters;
            last = binding.second(v);
            // The mapping is keyed by the parameter's symbol, found by name. Parameters a row
            // leaves out stay unmapped, and no record is expected for them. After the loop, last
            // holds the one argument that may be reported, so a faulty binding must come last in
            // its row.
            instance.mapping[params[params.getIndexOf(binding.first)]] = last;
        }
        TypeChecker checker(&v.system, &v.handler);
        v.system.accept(checker);
        std::vector<std::string> errors;
        if (row.message != nullptr) {
            errors.push_back(expected(row.message, "/nta/instantiation", last));
        }
        EXPECT_EQ(describe(v.handler.getErrors()), errors) << row.text;
    }
}

// Checks what may stand as a property: it must have no side effect and must be a constraint. Clock
// conditions are freer than in guards or invariants, so a negated comparison is accepted here.
TEST(TypeCheckerProperty, PropertyTable)
{
    struct Vars : Network
    {
        symbol_t x, i, c, inc;
        Vars()
        {
            x = global(type_t::CLOCK, "x");
            i = global(defaultInt(), "i");
            c = global(Network::channel(), "c");
            Function f = function("inc", type_t::INT, {});
            // The only write to i is inside the returned expression, so the property that calls
            // inc is refused only if return values count towards a function's changes.
            f.body().push_stat(new ReturnStatement(un(PREINCREMENT, id(i))));
            inc = f.symbol();
        }
    };
    const char* EFFECT = "Property must be side effect free";
    const char* CONSTRAINT = "Property must be a constraint";
    struct Row
    {
        const char* text;
        std::function<expression_t(Vars&)> build;
        // Every message is placed on the whole property, even when only one side of a leads-to is
        // at fault. Two faulty sides, as in c --> c, give one record. A side effect and a missing
        // constraint are separate faults and are both reported, the side effect first.
        std::vector<const char*> messages; // each on the property
    };
    // The checker sees the state formula of A[], E<>, E[] and A<> alike, and
    // the LEADSTO node of a leads-to property.
    const std::vector<Row> rows = {
        {"A[] i < 3", [](Vars& v) { return v.op(LT, v.id(v.i), v.lit(3)); }, {}},
        {"E<> x > 2", [](Vars& v) { return v.op(GT, v.id(v.x), v.lit(2)); }, {}},
        {"E[] x != 3", [](Vars& v) { return v.op(NEQ, v.id(v.x), v.lit(3)); }, {}},
        {"A<> !(x < 5)", [](Vars& v) { return v.un(NOT, v.op(LT, v.id(v.x), v.lit(5))); }, {}},
        {"E<> deadlock && x > 1",
         [](Vars& v) {
             return v.op(AND, expression_t::createDeadlock(v.next()),
                         v.op(GT, v.id(v.x), v.lit(1)));
         },
         {}},
        {"A[] i++ < 3",
         [](Vars& v) { return v.op(LT, v.un(POSTINCREMENT, v.id(v.i)), v.lit(3)); },
         {EFFECT}},
        {"E<> inc() > 0", [](Vars& v) { return v.op(GT, v.call(v.inc, {}), v.lit(0)); }, {EFFECT}},
        {"E<> x", [](Vars& v) { return v.id(v.x); }, {CONSTRAINT}},
        {"E<> (i = 1, x)",
         [](Vars& v) { return v.op(COMMA, v.op(ASSIGN, v.id(v.i), v.lit(1)), v.id(v.x)); },
         {EFFECT, CONSTRAINT}},
        {"i < 1 --> x > 2",
         [](Vars& v) {
             return v.op(LEADSTO, v.op(LT, v.id(v.i), v.lit(1)), v.op(GT, v.id(v.x), v.lit(2)));
         },
         {}},
        {"i < 1 --> c",
         [](Vars& v) { return v.op(LEADSTO, v.op(LT, v.id(v.i), v.lit(1)), v.id(v.c)); },
         {CONSTRAINT}},
        {"c --> c", [](Vars& v) { return v.op(LEADSTO, v.id(v.c), v.id(v.c)); }, {CONSTRAINT}},
        {"i++ --> x > 1",
         [](Vars& v) {
             return v.op(LEADSTO, v.un(POSTINCREMENT, v.id(v.i)), v.op(GT, v.id(v.x), v.lit(1)));
         },
         {EFFECT}},
    };
    for (const Row& row : rows) {
        Vars v;
        TypeChecker checker(&v.system, &v.handler);
        // The walk must come before the property: it fills inc's change set, without which the
        // call of inc would look free of side effects.
        v.system.accept(checker);
        // Whatever context the walk left, properties carry the empty path.
        checker.setContextDeclaration();
        const expression_t property = row.build(v);
        checker.visitProperty(property);
        std::vector<std::string> errors;
        for (const char* m : row.messages) {
            errors.push_back(expected(m, "", property));
        }
        EXPECT_EQ(describe(v.handler.getErrors()), errors) << row.text;
    }
}

TEST(TypeCheckerProperty, TypeFaultEndsTheCheck)
{
    Network n;
    const symbol_t x = n.global(type_t::CLOCK, "x");
    TypeChecker checker(&n.system, &n.handler);
    const expression_t product = n.op(MULT, n.id(x), n.lit(2));
    // The product of a clock fails to type, and the record names it rather than the comparison
    // around it. No further record about the property not being a constraint may follow. The
    // network has no functions, so the property can be checked without a walk beforehand.
    checker.visitProperty(n.op(LT, product, n.lit(3)));
    EXPECT_EQ(
        describe(n.handler.getErrors()),
        std::vector<std::string>{expected("Invalid operands to binary operator", "", product)});
}

} // namespace
