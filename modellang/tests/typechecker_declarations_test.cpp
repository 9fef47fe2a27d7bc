/*
 * Checks which errors TypeChecker reports for declared types and initialisers, and what it leaves
 * in the system afterwards. Systems are built in memory through the Network fixture. In the two
 * table tests each row adds declarations to a fresh Network and returns the records it expects;
 * check then runs the checker, and describe brings the reported errors into the same text form.
 * The vectors are compared element by element, so the order of the errors counts as well as their
 * text. The other tests cover very long and very deep declarations and look at rebuilt
 * initialisers and constant values.
 */
#include "modellang/typechecker.h"

#include <functional>

#include <gtest/gtest.h>

#include "modellang/tests/network_fixture.h"

using namespace network;

namespace {

// Paths at which errors are expected. Each row declares at most one template, hence the fixed
// index 1. A fault in a parameter's type is expected at the parameter and not at the template's
// declaration.
const std::string GLOBAL = "/nta/declaration";
const std::string IN_T = "/nta/template[1]/declaration";
const std::string PARAMS = "/nta/template[1]/parameter";

// Rows use this to declare constants and constant parameters; the same type without the prefix
// declares something the checker refuses as a size or bound.
type_t constant(type_t t)
{
    return Network::with(t, prefix::CONSTANT);
}

// Call this after all declarations have been added. The checker itself is dropped on return, but
// its results stay in net: the errors in the handler, and the initialisers and constant values in
// the system.
void check(Network& net)
{
    TypeChecker checker(&net.system, &net.handler);
    net.system.accept(checker);
}

// The text is only a label shown when a row fails; it is never parsed, so build must be kept in
// step with it by hand.
struct Row
{
    const char* text;
    // Builds the declarations and answers the records expected, in order.
    std::function<std::vector<std::string>(Network&)> build;
};

// An empty expectation means that the declaration must be accepted. Several rows come in such
// pairs, where one small change turns an accepted declaration into a refused one.
TEST(TypeCheckerDeclarations, DeclaredTypes)
{
    const char* RANGE = "Invalid integer range";
    const char* IN_RECORD = "Parameterised types not allowed in records.";
    const char* CONSTANT = "Constant expression expected";
    const std::vector<Row> rows = {
        {"int[5,3]",
         [&](Network& n) {
             // The type is kept in a variable because the expected records are made from its own
             // bound expressions. As 5 is greater than 3, the same message is expected twice,
             // first for the lower bound and then for the upper.
             const type_t t = n.range(5, 3);
             n.global(t, "v");
             return std::vector<std::string>{expected(RANGE, GLOBAL, t.getRange().first),
                                             expected(RANGE, GLOBAL, t.getRange().second)};
         }},
        {"int[0,N] with N a constant",
         [&](Network& n) {
             // N has the literal value 10, so the range is 0 to 10 and nothing is reported.
             const symbol_t N = n.global(constant(type_t::INT), "N", n.lit(10));
             n.global(n.range(n.lit(0), n.id(N)), "v");
             return std::vector<std::string>{};
         }},
        {"int[0,n] with n a constant parameter",
         [&](Network& n) {
             // The parameter has no value here, yet a constant parameter is accepted as a bound
             // outside a record.
             template_t& t = n.templ("T", {{"n", constant(type_t::INT)}});
             n.variable(t, n.range(n.lit(0), n.id(Network::parameter(t, "n"))), "v");
             return std::vector<std::string>{};
         }},
        {"struct { int[0,n] f; } with n a constant parameter",
         [&](Network& n) {
             // The same range as in the row before, now inside a record. Both bounds are reported,
             // even though the lower one is the plain literal 0.
             template_t& t = n.templ("T", {{"n", constant(type_t::INT)}});
             const type_t field = n.range(n.lit(0), n.id(Network::parameter(t, "n")));
             n.variable(t, Network::record({{"f", field}}), "v");
             return std::vector<std::string>{expected(IN_RECORD, IN_T, field.getRange().first),
                                             expected(IN_RECORD, IN_T, field.getRange().second)};
         }},
        {"struct { int f[n]; } with n a constant parameter",
         [&](Network& n) {
             // An array size is a single expression, so this yields one record where the range
             // above yields two.
             template_t& t = n.templ("T", {{"n", constant(type_t::INT)}});
             const type_t field = n.array(n.id(Network::parameter(t, "n")), n.defaultInt());
             n.variable(t, Network::record({{"f", field}}), "v");
             return std::vector<std::string>{expected(IN_RECORD, IN_T, field.getArraySize())};
         }},
        {"int[0,n] with n a non-constant parameter",
         [&](Network& n) {
             // Without the constant prefix only the bound that uses n is at fault; the literal 0
             // is not reported.
             template_t& t = n.templ("T", {{"n", n.defaultInt()}});
             const type_t type = n.range(n.lit(0), n.id(Network::parameter(t, "n")));
             n.variable(t, type, "v");
             return std::vector<std::string>{expected(CONSTANT, IN_T, type.getRange().second)};
         }},
        {"int a[s] with s a constant reference parameter",
         [&](Network& n) {
             // The reference prefix makes the difference: a constant parameter without it is
             // accepted in a bound, but this one does not count as constant.
             template_t& t =
                 n.templ("T", {{"s", constant(Network::with(type_t::INT, prefix::REFERENCE))}});
             const type_t type = n.array(n.id(Network::parameter(t, "s")), n.defaultInt());
             n.variable(t, type, "v");
             return std::vector<std::string>{expected(CONSTANT, IN_T, type.getArraySize())};
         }},
        {"parameter type int[3,1]",
         [&](Network& n) {
             // No variable uses the parameter, so the error has to come from checking the
             // parameter's type itself.
             const type_t type = n.range(3, 1);
             n.templ("T", {{"p", type}});
             return std::vector<std::string>{expected(RANGE, PARAMS, type.getRange().first),
                                             expected(RANGE, PARAMS, type.getRange().second)};
         }},
        {"int a[0]",
         [&](Network& n) {
             // Zero is already refused as a size, not just negative values.
             const type_t type = n.array(0, n.defaultInt());
             n.global(type, "a");
             return std::vector<std::string>{
                 expected("Invalid array size", GLOBAL, type.getArraySize())};
         }},
        {"int a[x] with x a clock",
         [&](Network& n) {
             // The clock is not a constant either, but only the message about the integer type is
             // expected, so one bad size gives one error.
             const symbol_t x = n.global(type_t::CLOCK, "x");
             const type_t type = n.array(n.id(x), n.defaultInt());
             n.global(type, "a");
             return std::vector<std::string>{
                 expected("Integer expression expected", GLOBAL, type.getArraySize())};
         }},
        {"int a[i] with i a variable",
         [&](Network& n) {
             // An integer variable has the right type for a size, so here the constant check is
             // the one that fails.
             const symbol_t i = n.global(n.defaultInt(), "i");
             const type_t type = n.array(n.id(i), n.defaultInt());
             n.global(type, "a");
             return std::vector<std::string>{expected(CONSTANT, GLOBAL, type.getArraySize())};
         }},
        {"int[5,3] a[0]: the size, then the element, then the size's value",
         [&](Network& n) {
             // Three records are expected: the element's bounds 5 and 3, and then the size's
             // literal 0.
             const type_t element = n.range(5, 3);
             const type_t type = n.array(n.lit(0), element);
             n.global(type, "a");
             return std::vector<std::string>{
                 expected(RANGE, GLOBAL, element.getRange().first),
                 expected(RANGE, GLOBAL, element.getRange().second),
                 expected("Invalid array size", GLOBAL, type.getArraySize())};
         }},
        // Sizes and bounds the compiled model could not evaluate.
        {"int a[g()]",
         [&](Network& n) {
             // A call is not accepted as a size even though g returns an integer and takes no
             // arguments.
             const symbol_t g = n.function("g", type_t::INT, {}).symbol();
             const type_t type = n.array(n.call(g, {}), n.defaultInt());
             n.global(type, "a");
             return std::vector<std::string>{expected(CONSTANT, GLOBAL, type.getArraySize())};
         }},
        {"int a[M] with const int M = g()",
         [&](Network& n) {
             // M has the constant prefix, but its initialiser is a call, so the checker must look
             // behind the name. The error is expected at the size only; the declaration of M
             // itself is accepted.
             const symbol_t g = n.function("g", type_t::INT, {}).symbol();
             const symbol_t M = n.global(constant(type_t::INT), "M", n.call(g, {}));
             const type_t type = n.array(n.id(M), n.defaultInt());
             n.global(type, "a");
             return std::vector<std::string>{expected(CONSTANT, GLOBAL, type.getArraySize())};
         }},
        {"int a[M] with const int M = N + 1",
         [&](Network& n) {
             // Here the initialiser leads to literals only: M is 2 + 1 = 3, a valid size.
             const symbol_t N = n.global(constant(type_t::INT), "N", n.lit(2));
             const symbol_t M = n.global(constant(type_t::INT), "M", n.op(PLUS, n.id(N), n.lit(1)));
             n.global(n.array(n.id(M), n.defaultInt()), "a");
             return std::vector<std::string>{};
         }},
        {"int a[M] with a template constant M = n, n a constant parameter",
         [&](Network& n) {
             // M gets its value from a constant parameter, so it counts as constant although its
             // value is not known yet.
             template_t& t = n.templ("T", {{"n", constant(type_t::INT)}});
             const symbol_t M =
                 n.variable(t, constant(type_t::INT), "M", n.id(Network::parameter(t, "n")));
             n.variable(t, n.array(n.id(M), n.defaultInt()), "a");
             return std::vector<std::string>{};
         }},
    };
    for (const Row& row : rows) {
        // A new Network for each row keeps declarations and errors of one row out of the next.
        Network net;
        const std::vector<std::string> expectation = row.build(net);
        check(net);
        EXPECT_EQ(describe(net.handler.getErrors()), expectation) << row.text;
        // Warnings are kept apart from errors, so an unexpected one would not show up in the
        // comparison above.
        EXPECT_TRUE(net.handler.getWarnings().empty()) << row.text;
    }
}

TEST(TypeCheckerDeclarations, LongChainOfConstantsIsCheckedQuickly)
{
    // Each constant uses the previous one twice; a size at the end of the
    // chain must neither recurse down the chain nor double its work.
    Network net;
    symbol_t previous = net.global(constant(type_t::INT), "c0", net.lit(1));
    for (int n = 1; n < 20000; ++n) {
        // The value stays the same along the chain, 1 + 1 - 1 = 1, so nothing overflows. The
        // previous constant is named three times, so following each use separately would multiply
        // the work at every link.
        const expression_t init =
            net.op(MINUS, net.op(PLUS, net.id(previous), net.id(previous)), net.id(previous));
        previous = net.global(constant(type_t::INT), "c" + std::to_string(n), init);
    }
    // The last constant is also 1, a valid size, so no error may appear.
    net.global(net.array(net.id(previous), net.defaultInt()), "a");
    check(net);
    // The message is evaluated only when the expectation fails, that is, when there is a first
    // error to read.
    EXPECT_TRUE(net.handler.getErrors().empty()) << describe(net.handler.getErrors().at(0));
}

TEST(TypeCheckerDeclarations, ManyArrayLevelsAreCheckedInOrder)
{
    // int[2,1] a[1][0][1]...[1]: the sizes' messages come innermost first
    // after the element's, whatever the number of levels.
    Network net;
    const type_t element = net.range(2, 1);
    type_t type = element;
    std::vector<expression_t> sizes;
    // Level 0 wraps the element and is the innermost. With 100000 levels, a walk that recursed
    // once per level could exhaust the stack.
    for (int level = 0; level < 100000; ++level) {
        // Each level gets its own literal, kept in sizes so that the expected record can point at
        // the faulty one. Only level 1 has size 0.
        sizes.push_back(net.lit(level == 1 ? 0 : 1));
        type = net.array(sizes.back(), type);
    }
    net.global(type, "a");
    check(net);
    // The element's range 2 to 1 gives two records and the zero size one; the other 99999 sizes
    // must add nothing.
    EXPECT_EQ(describe(net.handler.getErrors()),
              (std::vector<std::string>{
                  expected("Invalid integer range", GLOBAL, element.getRange().first),
                  expected("Invalid integer range", GLOBAL, element.getRange().second),
                  expected("Invalid array size", GLOBAL, sizes[1])}));
}

// The faulty expression is kept in a variable in these rows, since the expected record must refer
// to that same expression. Unlike DeclaredTypes, this test does not look at warnings.
TEST(TypeCheckerDeclarations, Initialisers)
{
    const type_t R = Network::record({{"a", type_t::INT}, {"b", type_t::INT}});
    const std::vector<Row> rows = {
        {"int[0,3] v = 4",
         [&](Network& n) {
             // 4 lies just above the upper bound 3, and the error belongs to the initialiser, not
             // to the type.
             const expression_t init = n.lit(4);
             n.global(n.range(0, 3), "v", init);
             return std::vector<std::string>{expected("Initialiser is out of range", GLOBAL, init)};
         }},
        {"int[0,3] v = N - 1 with N = 5",
         [&](Network& n) {
             // The checker has to compute 5 - 1 = 4 to see that it is above 3. The error is
             // reported for the whole subtraction, not for N.
             const symbol_t N = n.global(constant(type_t::INT), "N", n.lit(5));
             const expression_t init = n.op(MINUS, n.id(N), n.lit(1));
             n.global(n.range(0, 3), "v", init);
             return std::vector<std::string>{expected("Initialiser is out of range", GLOBAL, init)};
         }},
        {"bool v = 5",
         [&](Network& n) {
             // A bool accepts any integer here: 5 raises no range error.
             n.global(type_t::BOOL, "v", n.lit(5));
             return std::vector<std::string>{};
         }},
        {"int a[3] = {1, 2}",
         [&](Network& n) {
             // Two elements for three places: there is no single element to blame, so the error is
             // on the list.
             const expression_t init = n.list({n.lit(1), n.lit(2)});
             n.global(n.array(3, n.defaultInt()), "a", init);
             return std::vector<std::string>{
                 expected("Missing fields in initialiser", GLOBAL, init)};
         }},
        {"int a[3] = {1, 2, 3, 4}",
         [&](Network& n) {
             // Four elements for three places give one error on the whole list, whereas a record's
             // surplus element is reported on the element itself.
             const expression_t init = n.list({n.lit(1), n.lit(2), n.lit(3), n.lit(4)});
             n.global(n.array(3, n.defaultInt()), "a", init);
             return std::vector<std::string>{
                 expected("Excess elements in array initialiser", GLOBAL, init)};
         }},
        {"int a[3] = {x: 1, 2, 3}",
         [&](Network& n) {
             // Array elements have no field names, so the named one is reported at its value; the
             // other two raise nothing.
             const expression_t first = n.lit(1);
             n.global(n.array(3, n.defaultInt()), "a",
                      n.list({{"x", first}, {"", n.lit(2)}, {"", n.lit(3)}}));
             return std::vector<std::string>{
                 expected("Unknown field specified in initialiser", GLOBAL, first)};
         }},
        {"int a[3] = 5",
         [&](Network& n) {
             const expression_t init = n.lit(5);
             n.global(n.array(3, n.defaultInt()), "a", init);
             return std::vector<std::string>{expected("Invalid array initialiser", GLOBAL, init)};
         }},
        {"R r = {a: 1, a: 2}",
         [&](Network& n) {
             // Two errors follow from one slip: the second value for a is reported at that value,
             // and since b never gets one, the list as a whole is incomplete.
             const expression_t second = n.lit(2);
             const expression_t init = n.list({{"a", n.lit(1)}, {"a", second}});
             n.global(R, "r", init);
             return std::vector<std::string>{
                 expected("Multiple initialisers for field", GLOBAL, second),
                 expected("Incomplete initialiser", GLOBAL, init)};
         }},
        {"R r = {c: 1}",
         [&](Network& n) {
             // The unknown name fills no field, so a and b both lack a value and the list is
             // reported as incomplete after the element.
             const expression_t element = n.lit(1);
             const expression_t init = n.list({{"c", element}});
             n.global(R, "r", init);
             return std::vector<std::string>{expected("Unknown field", GLOBAL, element),
                                             expected("Incomplete initialiser", GLOBAL, init)};
         }},
        {"R r = {1, 2, 3}",
         [&](Network& n) {
             // Both fields are filled by the first two values, so only the third is reported.
             const expression_t third = n.lit(3);
             n.global(R, "r", n.list({n.lit(1), n.lit(2), third}));
             return std::vector<std::string>{
                 expected("Excess elements in intialiser", GLOBAL, third)};
         }},
        {"R r = 5",
         [&](Network& n) {
             const expression_t init = n.lit(5);
             n.global(R, "r", init);
             return std::vector<std::string>{
                 expected("Invalid initialiser for struct", GLOBAL, init)};
         }},
        {"R r = cr, cr a constant of R",
         [&](Network& n) {
             // The constant prefix on cr does not stop it from initialising a variable of plain
             // type R.
             const symbol_t cr = n.global(constant(R), "cr", n.list({n.lit(1), n.lit(2)}));
             n.global(R, "r", n.id(cr));
             return std::vector<std::string>{};
         }},
        {"int v = cr, cr a constant of R",
         [&](Network& n) {
             // The list for cr is valid, so the one error comes from using a record as the value
             // of an integer.
             const symbol_t cr = n.global(constant(R), "cr", n.list({n.lit(1), n.lit(2)}));
             const expression_t init = n.id(cr);
             n.global(n.defaultInt(), "v", init);
             return std::vector<std::string>{expected("Invalid initialiser", GLOBAL, init)};
         }},
        {"const int K = i, i a variable",
         [&](Network& n) {
             const symbol_t i = n.global(n.defaultInt(), "i");
             const expression_t init = n.id(i);
             n.global(constant(type_t::INT), "K", init);
             return std::vector<std::string>{
                 expected("Constant expression expected", GLOBAL, init)};
         }},
        {"int v = i + c, c a channel: typing fails first",
         [&](Network& n) {
             // The channel operand makes the sum impossible to type, and only that error is
             // expected; later checks must not add a second one for the same initialiser.
             const symbol_t c = n.global(Network::channel(), "c");
             const expression_t init = n.op(PLUS, n.lit(1), n.id(c));
             n.global(n.defaultInt(), "v", init);
             return std::vector<std::string>{
                 expected("Invalid operands to binary operator", GLOBAL, init)};
         }},
        {"template int w = g(), g writing a global",
         [&](Network& n) {
             const symbol_t i = n.global(n.defaultInt(), "i");
             Function g = n.function("g", type_t::INT, {});
             // This assignment to the global i is what gives the call its side effect, so it must
             // be in the body before the check runs.
             g.body().push_stat(new ExprStatement(n.op(ASSIGN, n.id(i), n.lit(1))));
             template_t& t = n.templ("T");
             const expression_t init = n.call(g.symbol(), {});
             n.variable(t, n.defaultInt(), "w", init);
             return std::vector<std::string>{
                 expected("Initialiser must not have side effects", IN_T, init)};
         }},
        {"int w = s, s a constant reference parameter",
         [&](Network& n) {
             template_t& t =
                 n.templ("T",
                         {{"s", constant(Network::with(type_t::INT, prefix::REFERENCE))},
                          {"q", constant(type_t::INT)}});
             // w and z differ only in the parameter they read: s, a constant reference, is
             // refused, while q, a plain constant parameter, passes without an error.
             const expression_t init = n.id(Network::parameter(t, "s"));
             n.variable(t, n.defaultInt(), "w", init);
             n.variable(t, n.defaultInt(), "z", n.id(Network::parameter(t, "q")));
             return std::vector<std::string>{expected("Constant expression expected", IN_T, init)};
         }},
        {"int a[n] = {1}, n a constant parameter",
         [&](Network& n) {
             // The size depends on n, so the number of elements cannot be compared with it, and
             // even a list with one element is refused.
             template_t& t = n.templ("T", {{"n", constant(type_t::INT)}});
             const expression_t init = n.list({n.lit(1)});
             n.variable(t, n.array(n.id(Network::parameter(t, "n")), n.defaultInt()), "a", init);
             return std::vector<std::string>{
                 expected("Arrays with parameterized size cannot have an initialiser", IN_T, init)};
         }},
    };
    for (const Row& row : rows) {
        Network net;
        const std::vector<std::string> expectation = row.build(net);
        check(net);
        EXPECT_EQ(describe(net.handler.getErrors()), expectation) << row.text;
    }
}

TEST(TypeCheckerDeclarations, ArrayInitialiserIsRebuiltAndConstantIsValued)
{
    // A valid array initialiser is replaced by a new list that carries the declared type but keeps
    // the element expressions.
    Network net;
    const expression_t three = net.lit(3);
    const symbol_t c = net.global(constant(type_t::INT), "c", three);
    const expression_t first = net.id(c), second = net.lit(4);
    const expression_t written = net.list({first, second});
    const type_t type = net.array(2, net.defaultInt());
    // Added directly to the system because the test needs the variable itself, whose initialiser
    // the check replaces.
    variable_t& a = *net.system.addVariable(&net.system.getGlobals(), type, "a", written);
    check(net);

    EXPECT_FALSE(net.handler.hasErrors());
    EXPECT_TRUE(a.initialiser != written);
    EXPECT_EQ(a.initialiser.getKind(), LIST);
    EXPECT_TRUE(a.initialiser.getType() == type);
    ASSERT_EQ(a.initialiser.getSize(), 2u);
    // The element is still the reference to c, not its value 3, so rebuilding does not fold
    // constants.
    EXPECT_TRUE(a.initialiser[0] == first);
    EXPECT_TRUE(a.initialiser[1] == second);
    EXPECT_TRUE(net.system.getConstantValuation().at(c) == three);
}

TEST(TypeCheckerDeclarations, RecordInitialiserIsRebuiltInFieldOrder)
{
    Network net;
    const type_t R = Network::record({{"a", type_t::INT}, {"f", type_t::BOOL}});
    const expression_t f = net.lit(1), a = net.lit(3);
    // Written with f before a, the reverse of the declaration, so a list left in written order can
    // be told from a rebuilt one.
    const expression_t written = net.list({{"f", f}, {"a", a}});
    const symbol_t cr = net.global(constant(R), "cr", written);
    // The size reads the rebuilt constant: cr.a is 3 only in field order.
    const type_t sized = net.array(net.dot(net.id(cr), "a"), net.defaultInt());
    // Three zeros fit only if the size is 3. Had the list stayed in written order, the first place
    // would hold 1 and the array would have excess elements.
    variable_t& v = *net.system.addVariable(&net.system.getGlobals(), sized, "v",
                                            net.list({net.lit(0), net.lit(0), net.lit(0)}));
    check(net);

    // Comparing with an empty list prints the messages when the test fails, which a plain check
    // for errors would not.
    EXPECT_EQ(describe(net.handler.getErrors()), std::vector<std::string>{});
    const expression_t rebuilt = net.system.getConstantValuation().at(cr);
    EXPECT_TRUE(rebuilt != written);
    EXPECT_TRUE(rebuilt.getType() == cr.getType());
    ASSERT_EQ(rebuilt.getSize(), 2u);
    // The value written second now comes first, since a is the first field of R.
    EXPECT_TRUE(rebuilt[0] == a);
    EXPECT_TRUE(rebuilt[1] == f);
    EXPECT_EQ(v.initialiser.getKind(), LIST);
    EXPECT_TRUE(v.initialiser.getType() == sized);
}

TEST(TypeCheckerDeclarations, NestedFaultIsReportedOnceAndInitialiserKept)
{
    Network net;
    const type_t R = Network::record({{"a", net.range(0, 3)}, {"b", type_t::BOOL}});
    // 7 is outside 0 to 3 and sits in field a of the second record, two levels inside the array's
    // initialiser.
    const expression_t bad = net.lit(7);
    const expression_t written =
        net.list({net.list({net.lit(1), net.lit(0)}), net.list({bad, net.lit(1)})});
    variable_t& v =
        *net.system.addVariable(&net.system.getGlobals(), net.array(2, R), "v", written);
    // Field a is 9 here, also out of range, so there is one fault in a variable and one in a
    // constant.
    const symbol_t k = net.global(constant(R), "K", net.list({net.lit(9), net.lit(1)}));
    check(net);

    // One error per fault: neither the record nor the array around the bad value adds its own. The
    // second position is read from the constant's stored value, where place 0 is the literal 9.
    EXPECT_EQ(describe(net.handler.getErrors()),
              (std::vector<std::string>{expected("Initialiser is out of range", GLOBAL, bad),
                                        expected("Initialiser is out of range", GLOBAL,
                                                 net.system.getConstantValuation().at(k)[0])}));
    // One bad element is enough to keep the whole list as written, although the first record in it
    // is valid.
    EXPECT_TRUE(v.initialiser == written);
    // A constant whose initialiser had a fault keeps it as its value.
    EXPECT_TRUE(net.system.getConstantValuation().at(k).getType() != R);
}

TEST(TypeCheckerDeclarations, RebuiltInitialisersCheckAgainUnchanged)
{
    // A rebuilt list carries the declared type, not the designator record of
    // the written list: checking it again must read no designator from it.
    Network net;
    const type_t R = Network::record({{"a", type_t::INT}, {"b", type_t::INT}});
    const type_t array = net.array(2, R);
    // The first record names b before a, so rebuilding has to swap its values; the second is given
    // by position and keeps its order.
    variable_t& v =
        *net.system.addVariable(&net.system.getGlobals(), array, "v",
                                net.list({net.list({{"b", net.lit(2)}, {"a", net.lit(1)}}),
                                          net.list({net.lit(3), net.lit(4)})}));
    // Created here and not through check, because the same checker is called again below.
    TypeChecker checker(&net.system, &net.handler);
    net.system.accept(checker);
    // This has to stop the test: after an error the variable would still hold the written list,
    // and the second pass would prove nothing.
    ASSERT_FALSE(net.handler.hasErrors());
    const expression_t rebuilt = v.initialiser;
    const expression_t again = checker.checkInitialiser(array, rebuilt);
    EXPECT_FALSE(net.handler.hasErrors());
    ASSERT_EQ(again.getSize(), 2u);
    for (uint32_t e = 0; e < 2; ++e) {
        ASSERT_EQ(again[e].getSize(), 2u);
        for (uint32_t f = 0; f < 2; ++f) {
            // The same expressions must come back in the same places, for both records and both
            // fields.
            EXPECT_TRUE(again[e][f] == rebuilt[e][f]);
        }
    }
    // Field a of the first record was written second with value 1. If the second pass had applied
    // the old names again, 2 could stand here.
    EXPECT_EQ(again[0][0].getValue(), 1);
}

} // namespace
