/*
 * Checks how the expression builder turns parser callbacks into typed trees on a stack. Each test
 * makes a small system of declarations, puts a builder on it, and then either parses a text or
 * calls the builder's callbacks directly. The results are read from the builder's expression stack
 * and mostly compared as dumped text, together with the errors the handler has gathered. The
 * system and handler must outlive the builder's use, since it is given their addresses.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modellang/expressionbuilder.h"
#include "modellang/parser.h"
#include "networkdumper.h"
#include "parserfixture.h"

using namespace ORKA;
using namespace ORKA::Constants;

namespace {

using Lines = std::vector<std::string>;

// A builder whose scope a test can move, as the system builder does.
class ScopedBuilder : public ExpressionBuilder
{
public:
    using ExpressionBuilder::ExpressionBuilder;
    // Names looked up after this call resolve from the given scope. Expressions already on the
    // stack keep the symbols they were built with.
    void enter(const frame_t& scope) { frame = scope; }
};

// Globals: int[0,10] x; bool c; int[0,10] a[3]; struct { int a; bool b; } r;
// bool f(int, int); a template T with a variable v and a location l, made a
// process T; a template U declaring its own x.
struct Context
{
    TimedAutomataSystem system;
    ErrorHandler handler;
    // Two symbols named x, the global of type int[0,10] and the bool one in U. Only comparing the
    // symbols themselves tells which was found.
    symbol_t x, templateX;
    template_t* T = nullptr;
    template_t* U = nullptr;

    Context()
    {
        declarations_t& globals = system.getGlobals();
        const position_t none;
        // Makes a new int[0,10] on each call, so x and the elements of the array a do not share a
        // type object.
        auto ranged = [&] {
            return type_t::createInteger(expression_t::createConstant(none, 0),
                                         expression_t::createConstant(none, 10));
        };
        x = system.addVariable(&globals, ranged(), "x", expression_t())->symbol;
        system.addVariable(&globals, type_t::BOOL, "c", expression_t());
        system.addVariable(&globals,
                           type_t::createArray(expression_t::createConstant(none, 3), ranged()),
                           "a", expression_t());
        // The order gives the member indexes: a is 0 and b is 1, hence r.b dumps as DOT#1. The
        // member a has the same name as the global array.
        frame_t fields = frame_t::createFrame();
        fields.addSymbol("a", type_t::INT, nullptr);
        fields.addSymbol("b", type_t::BOOL, nullptr);
        system.addVariable(&globals, type_t::createRecord(fields), "r", expression_t());
        // The result type bool differs from that of the parameters, so a call typed by mistake
        // from an argument would be noticed.
        frame_t parameters = frame_t::createFrame();
        parameters.addSymbol("p", type_t::INT, nullptr);
        parameters.addSymbol("q", type_t::INT, nullptr);
        function_t* f = nullptr;
        globals.addFunction(type_t::createFunction(parameters, type_t::BOOL), "f", f);
        T = system.addTemplate("T", frame_t::createFrame());
        // The variable is declared before the location, which makes T.v member 0 and T.l member 1.
        system.addVariable(T, type_t::INT, "v", expression_t());
        T->addLocation("l", expression_t());
        // T.v and T.l are read through this process. U gets none, so the name U alone still means
        // a template and is refused as an operand.
        system.addProcess(T->symbol);
        U = system.addTemplate("U", frame_t::createFrame());
        templateX = system.addVariable(U, type_t::BOOL, "x", expression_t())->symbol;
    }
};

// One text with everything it should produce. In a tree, # is followed by the member index, and -1
// stands for a member that was not found. An error ends in its span, whose last column is one past
// the text: the single letter y at the start is 1.1-1.2.
struct ExprCase
{
    const char* name;
    const char* text;
    const char* tree;
    const char* type; // of the result
    Lines errors;
};

// googletest finds this through the namespace of the argument and prints the row's name in place
// of its raw bytes.
void PrintTo(const ExprCase& c, std::ostream* out)
{
    *out << c.name;
}

class ExpressionText : public ORKA::testing::ParserCaseTest<ExprCase>
{ };

TEST_P(ExpressionText, TreeTypeAndErrors)
{
    const ExprCase& c = GetParam();
    Context context;
    ExpressionBuilder builder(&context.system);
    parseQOL(c.text, &builder, &context.handler, true, PART_EXPRESSION);
    // One text must leave exactly one expression, also after an error. The assertion stops the
    // test here, because back() on an empty stack would not be valid.
    ASSERT_EQ(builder.getExpressions().size(), 1u);
    const expression_t result = builder.getExpressions().back();
    EXPECT_EQ(dump::tree(result), c.tree);
    EXPECT_EQ(dump::type(result.getType()), c.type);
    EXPECT_EQ(dump::errors(context.handler), c.errors);
}

// Arithmetic and logic come out with an unknown type; an assignment takes the type of its target,
// a conditional that of its second operand and a call the function's result. In f(f(1,), 2) the
// inner call loses the argument that was never pushed and keeps CONST 1, while the outer one still
// gets its 2, so a lost argument does not shift the operands around it.
INSTANTIATE_TEST_SUITE_P(
    Texts, ExpressionText,
    ::testing::Values(
        ExprCase{"MinusIsAnOperatorNotALiteral", "-5", "UNARY_MINUS(CONST 5)", "unknown", {}},
        ExprCase{"UnaryPlusMakesNoNode", "+x", "ID x", "int[0,10]", {}},
        ExprCase{"TrueIsOne", "true", "CONST 1", "int", {}},
        ExprCase{"FalseIsZero", "false", "CONST 0", "int", {}},
        ExprCase{"UnknownOperandBecomesZero",
                 "y + 1",
                 "PLUS(CONST 0, CONST 1)",
                 "unknown",
                 {"Unknown identifier: y @1.1-1.2"}},
        ExprCase{"UnknownCalleeBecomesZero",
                 "g(1)",
                 "CONST 0",
                 "int",
                 {"Unknown identifier: g @1.1-1.3"}},
        ExprCase{"CallOfAVariableIsVoid", "x(1)", "FUNCALL(ID x, CONST 1)", "void", {}},
        ExprCase{"CallTakesTheResultType", "f(x, 2)", "FUNCALL(ID f, ID x, CONST 2)", "bool", {}},
        ExprCase{"FunctionAsOperandIsRefusedButBuilt",
                 "f + 1",
                 "PLUS(ID f, CONST 1)",
                 "unknown",
                 {"Identifier of this type cannot be referenced in an expression @1.1-1.2"}},
        ExprCase{"TemplateAsOperandIsRefused",
                 "U",
                 "ID U",
                 "template()",
                 {"Identifier of this type cannot be referenced in an expression @1.1-1.2"}},
        ExprCase{"MemberOfAnInteger",
                 "x.a",
                 "DOT#-1(ID x)",
                 "unknown",
                 {"This is not a structure @1.1-1.4"}},
        ExprCase{"MissingMember",
                 "r.z",
                 "DOT#-1(ID r)",
                 "unknown",
                 {"r has no member named z @1.1-1.4"}},
        ExprCase{"RecordMember", "r.b", "DOT#1(ID r)", "bool", {}},
        ExprCase{"LocationOfAProcessIsAnInteger", "T.l", "DOT#1(ID T)", "int", {}},
        ExprCase{"VariableOfAProcess", "T.v", "DOT#0(ID T)", "int", {}},
        ExprCase{
            "SubscriptGivesTheElementType", "a[x]", "ARRAY_INDEX(ID a, ID x)", "int[0,10]", {}},
        ExprCase{"SubscriptOfAnInteger", "x[1]", "ARRAY_INDEX(ID x, CONST 1)", "unknown", {}},
        ExprCase{"ConditionalTypedAsThen",
                 "c ? x : 2",
                 "INLINEIF(ID c, ID x, CONST 2)",
                 "int[0,10]",
                 {}},
        ExprCase{"AssignmentTypedAsTarget", "x = c", "ASSIGN(ID x, ID c)", "int[0,10]", {}},
        ExprCase{"CompoundAssignment", "x += 2", "ASSPLUS(ID x, CONST 2)", "int[0,10]", {}},
        ExprCase{"Increments",
                 "x++ + --x",
                 "PLUS(POSTINCREMENT(ID x), PREDECREMENT(ID x))",
                 "unknown",
                 {}},
        ExprCase{"NegationAndRate",
                 "!c && x' > 1",
                 "AND(NOT(ID c), GT(RATE(ID x), CONST 1))",
                 "unknown",
                 {}},
        ExprCase{"ImplyIsNotOr", "c imply x", "OR(NOT(ID c), ID x)", "unknown", {}},
        ExprCase{"LostLastArgument",
                 "f(1,)",
                 "FUNCALL(ID f, CONST 1)",
                 "bool",
                 {"syntax error, unexpected ')' @1.5-1.6",
                  "one more argument expression expected @1.5-1.6"}},
        ExprCase{"LostArgumentUnderAnAssignment",
                 "x = f(1,)",
                 "ASSIGN(ID x, FUNCALL(ID f, CONST 1))",
                 "int[0,10]",
                 {"syntax error, unexpected ')' @1.9-1.10",
                  "one more argument expression expected @1.9-1.10"}},
        ExprCase{"LostArgumentOfANestedCall",
                 "f(f(1,), 2)",
                 "FUNCALL(ID f, FUNCALL(ID f, CONST 1), CONST 2)",
                 "bool",
                 {"syntax error, unexpected ')' @1.7-1.8",
                  "one more argument expression expected @1.7-1.8"}}),
    [](const ::testing::TestParamInfo<ExprCase>& info) { return std::string(info.param.name); });

class ExpressionBuilderTest : public ORKA::testing::ParserTest
{ };

TEST_F(ExpressionBuilderTest, InnermostScopeWins)
{
    Context context;
    ScopedBuilder builder(&context.system);
    parseQOL("x", &builder, &context.handler, true, PART_EXPRESSION);
    // The first x stays on the stack, so the second parse adds to it: index 0 is the lookup from
    // the globals, index 1 the one from U.
    builder.enter(context.U->frame);
    parseQOL("x", &builder, &context.handler, true, PART_EXPRESSION);
    ASSERT_EQ(builder.getExpressions().size(), 2u);
    EXPECT_EQ(builder.getExpressions()[0].getSymbol(), context.x);
    EXPECT_EQ(builder.getExpressions()[1].getSymbol(), context.templateX);
    EXPECT_EQ(builder.getExpressions()[1].getType(), type_t::BOOL);
    EXPECT_FALSE(context.handler.hasErrors());
}

// Lines and columns count from 1 and the end column is exclusive.
TEST_F(ExpressionBuilderTest, NodesCarryTheirConstructsPosition)
{
    Context context;
    ExpressionBuilder builder(&context.system);
    parseQOL("x +\n  f(1, 2)", &builder, &context.handler, true, PART_EXPRESSION);
    ASSERT_EQ(builder.getExpressions().size(), 1u);
    const expression_t sum = builder.getExpressions()[0];
    auto span = [](const expression_t& e) {
        const position_t p = e.getPosition();
        return std::to_string(p.first_line) + "." + std::to_string(p.first_column) + "-" +
            std::to_string(p.last_line) + "." + std::to_string(p.last_column);
    };
    // The second line is indented by two, so f is in column 3 and the closing parenthesis in
    // column 9, which ends the call and with it the sum at 2.10. The last argument, 2, is in
    // column 8.
    EXPECT_EQ(span(sum), "1.1-2.10");
    EXPECT_EQ(span(sum[0]), "1.1-1.2");
    EXPECT_EQ(span(sum[1]), "2.3-2.10");   // the call
    EXPECT_EQ(span(sum[1][0]), "2.3-2.5"); // the callee, made at "f("
    EXPECT_EQ(span(sum[1][2]), "2.8-2.9");
}

// Answers depend on the current scope, so the same name is asked about before and after entering
// the template.
TEST_F(ExpressionBuilderTest, Queries)
{
    Context context;
    ScopedBuilder builder(&context.system);
    // int and clock count as types although the context declares neither; x is declared but is a
    // variable.
    EXPECT_TRUE(builder.isType("int"));
    EXPECT_TRUE(builder.isType("clock"));
    EXPECT_FALSE(builder.isType("x"));
    EXPECT_FALSE(builder.isType("nothing"));
    EXPECT_FALSE(builder.isLocation("l")); // not visible from the globals
    builder.enter(context.T->frame);
    EXPECT_TRUE(builder.isLocation("l"));
    EXPECT_FALSE(builder.isLocation("v"));
    // A marked location has a type of its own, no longer LOCATION itself.
    symbol_t l = context.T->states.front().symbol;
    // Setting the type through this handle changes the symbol that the lookup by name finds, which
    // is why the next answer differs.
    l.setType(l.getType().setPrefix(true, prefix::COMMITTED));
    EXPECT_FALSE(builder.isLocation("l"));
    EXPECT_FALSE(builder.allowProcessReferences());
}

// Callbacks made directly, as a reader that lost operands to a syntax error
// would make them: the stack is never read past its bottom.
struct StackCase
{
    const char* name;
    // Receives a builder whose stack is empty and whose scope is the globals.
    std::function<void(ExpressionBuilder&)> callbacks;
    Lines stack; // bottom first
};

// Shows the name of the case, as a function object has no useful printed form.
void PrintTo(const StackCase& c, std::ostream* out)
{
    *out << c.name;
}

class MissingOperands : public ::testing::TestWithParam<StackCase>
{ };

TEST_P(MissingOperands, StackKeepsItsShape)
{
    Context context;
    ExpressionBuilder builder(&context.system);
    // No parser runs here to supply the handler, so it is set before the first callback.
    builder.setErrorHandler(&context.handler);
    GetParam().callbacks(builder);
    Lines stack;
    for (const expression_t& e : builder.getExpressions()) {
        stack.push_back(dump::tree(e));
    }
    EXPECT_EQ(stack, GetParam().stack);
    // Missing operands are filled in without a report of their own.
    EXPECT_FALSE(context.handler.hasErrors());
}

// An operand that is not there is replaced by CONST 0, and each construct still leaves one
// expression. A call end on an empty stack has not even a callee and leaves a single CONST 0.
INSTANTIATE_TEST_SUITE_P(
    Callbacks, MissingOperands,
    ::testing::Values(StackCase{"BinaryOnEmptyStack",
                                [](ExpressionBuilder& b) { b.exprBinary(PLUS); },
                                {"PLUS(CONST 0, CONST 0)"}},
                      StackCase{"ConditionalWithOneOperand",
                                [](ExpressionBuilder& b) {
                                    // Three operands are needed and one is there. The zeros go in
                                    // below it, so x becomes the last operand and not the
                                    // condition.
                                    b.exprId("x");
                                    b.exprInlineIf();
                                },
                                {"INLINEIF(CONST 0, CONST 0, ID x)"}},
                      StackCase{"UnaryAndAssignmentOnEmptyStack",
                                [](ExpressionBuilder& b) {
                                    // The unary callback takes MINUS and builds UNARY_MINUS. Its
                                    // result is then the lone operand of the assignment and ends
                                    // up on the right.
                                    b.exprUnary(MINUS);
                                    b.exprAssignment(ASSIGN);
                                },
                                {"ASSIGN(CONST 0, UNARY_MINUS(CONST 0))"}},
                      StackCase{"CallAnnouncingMoreArgumentsThanPushed",
                                [](ExpressionBuilder& b) {
                                    // c lies below the call and must survive. The end announces
                                    // three arguments but just one was pushed after the callee;
                                    // taking three by count would reach down to c.
                                    b.exprId("c");
                                    b.exprCallBegin("f");
                                    b.exprNat(7);
                                    b.exprArg(0);
                                    b.exprCallEnd(3);
                                },
                                {"ID c", "FUNCALL(ID f, CONST 7)"}},
                      StackCase{"CallEndWithoutCallee",
                                [](ExpressionBuilder& b) { b.exprCallEnd(2); },
                                {"CONST 0"}},
                      StackCase{"CallEndWithoutMarkReadsWithinTheStack",
                                [](ExpressionBuilder& b) {
                                    // Without a call begin nothing marks the callee. The announced
                                    // 4 is cut down to what the stack holds, so x becomes the
                                    // callee with no arguments.
                                    b.exprId("x");
                                    b.exprCallEnd(4);
                                },
                                {"FUNCALL(ID x)"}},
                      StackCase{"OpenCallOfAnEarlierTextIsForgotten",
                                [](ExpressionBuilder& b) {
                                    // This call is never ended and its callee is popped again, so
                                    // its mark points at a place that CONST 1 takes over. The
                                    // second call must go by its own mark, or the 1 would be drawn
                                    // into it.
                                    b.exprCallBegin("f");
                                    b.getExpressions().pop(1);
                                    b.exprNat(1);
                                    b.exprCallBegin("f");
                                    b.exprNat(2);
                                    b.exprArg(0);
                                    b.exprNat(3);
                                    b.exprArg(1);
                                    b.exprCallEnd(2);
                                },
                                {"CONST 1", "FUNCALL(ID f, CONST 2, CONST 3)"}},
                      StackCase{"PopMoreThanThere",
                                [](ExpressionBuilder& b) {
                                    b.exprNat(1);
                                    b.exprNat(2);
                                    // Asks for five of two. The stack ends up empty and stays
                                    // usable, as the next push shows.
                                    b.getExpressions().pop(5);
                                    b.exprDeadlock();
                                },
                                {"DEADLOCK"}}),
    [](const ::testing::TestParamInfo<StackCase>& info) { return std::string(info.param.name); });

// The comma joins update lists, which an expression text cannot hold.
TEST_F(ExpressionBuilderTest, CommaTypedAsRight)
{
    Context context;
    ExpressionBuilder builder(&context.system);
    builder.setErrorHandler(&context.handler);
    // x is int[0,10] and c is bool, so the type of the result shows which side it came from.
    builder.exprId("x");
    builder.exprId("c");
    builder.exprComma();
    ASSERT_EQ(builder.getExpressions().size(), 1u);
    EXPECT_EQ(dump::tree(builder.getExpressions()[0]), "COMMA(ID x, ID c)");
    EXPECT_EQ(builder.getExpressions()[0].getType(), type_t::BOOL);
}

// The call to the unknown g is dropped with its arguments, including the complete inner call f(1,
// 2), and one CONST 0 takes its place. Arguments left behind would become the operands of the sum
// instead of c. There is one error, spanning "g(" in columns 5 to 7.
TEST_F(ExpressionBuilderTest, UnknownCalleeWithArgumentsLeavesOneZero)
{
    Context context;
    ExpressionBuilder builder(&context.system);
    parseQOL("c + g(x, f(1, 2), 3)", &builder, &context.handler, true, PART_EXPRESSION);
    ASSERT_EQ(builder.getExpressions().size(), 1u);
    EXPECT_EQ(dump::tree(builder.getExpressions()[0]), "PLUS(ID c, CONST 0)");
    EXPECT_EQ(dump::errors(context.handler), Lines{"Unknown identifier: g @1.5-1.7"});
}

} // namespace
