/*
 * Checks what a builder does that overrides none of the AbstractBuilder callbacks. A table pairs
 * each refused callback with its message, and one test runs every row and compares the text of the
 * exception. Two more tests cover the calls that do not throw: the queries that answer no, the
 * ignored ones, and the setters whose values stay readable. The last test goes through parseQOL,
 * to show that a refusal leaves the parser as the same exception.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modellang/abstractbuilder.h"
#include "modellang/parser.h"

using namespace ORKA;
using namespace ORKA::Constants;

namespace {

// Exposes the protected fields to check what the defaults keep.
class PlainBuilder : public AbstractBuilder
{
public:
    // Returns the stored pointer itself, so the tests can tell by address which handler is set.
    const ErrorHandler* handler() const { return errorHandler; }
    // A reference to the live field: read again after setPosition, it shows the new position.
    const position_t& where() const { return position; }
};

struct Refusal
{
    // Points to a string literal, so the row owns nothing that needs freeing.
    const char* message;
    // Wraps a call with fixed arguments, so callbacks with different signatures fit into one
    // table. The builder is passed in, which leaves each row free of state.
    std::function<void(AbstractBuilder&)> call;
};

// Every callback the defaults refuse, with the message each gives.
const std::vector<Refusal>& refusals()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A message reworded in the builder has to be reworded here as well, since the whole
    // text is compared.
    static const std::vector<Refusal> table = {
        {"typeName is not supported", [](AbstractBuilder& b) { b.typeName(0, "int", 0); }},
        {"typeStruct is not supported", [](AbstractBuilder& b) { b.typeStruct(0, 1); }},
        {"structField is not supported", [](AbstractBuilder& b) { b.structField("f", 0); }},
        {"structFieldEnd is not supported", [](AbstractBuilder& b) { b.structFieldEnd(); }},
        {"declTypeDef is not supported", [](AbstractBuilder& b) { b.declTypeDef("T", 0); }},
        {"declTypeDefEnd is not supported", [](AbstractBuilder& b) { b.declTypeDefEnd(); }},
        {"declVar is not supported", [](AbstractBuilder& b) { b.declVar("x", 0, false); }},
        {"declVarEnd is not supported", [](AbstractBuilder& b) { b.declVarEnd(); }},
        {"declInitialieserList is not supported",
         [](AbstractBuilder& b) { b.declInitialiserList(2); }},
        {"declFieldInit is not supported", [](AbstractBuilder& b) { b.declFieldInit(""); }},
        {"declProgress is not supported", [](AbstractBuilder& b) { b.declProgress(true); }},
        {"declParameter is not supported",
         [](AbstractBuilder& b) { b.declParameter("p", true, 0); }},
        {"declParameterEnd is not supported", [](AbstractBuilder& b) { b.declParameterEnd(); }},
        {"declFuncBegin is not supported", [](AbstractBuilder& b) { b.declFuncBegin("f", 0); }},
        {"declFuncEnd is not supported", [](AbstractBuilder& b) { b.declFuncEnd(); }},
        {"procBegin is not supported", [](AbstractBuilder& b) { b.procBegin("P", 0); }},
        {"procEnd is not supported", [](AbstractBuilder& b) { b.procEnd(); }},
        {"procState is not supported", [](AbstractBuilder& b) { b.procState("a", false); }},
        {"procStateCommit is not supported", [](AbstractBuilder& b) { b.procStateCommit("a"); }},
        {"procStateUrgent is not supported", [](AbstractBuilder& b) { b.procStateUrgent("a"); }},
        {"procStateInit is not supported", [](AbstractBuilder& b) { b.procStateInit("a"); }},
        {"procEdgeBegin is not supported", [](AbstractBuilder& b) { b.procEdgeBegin("a", "b"); }},
        {"procEdgeEnd is not supported", [](AbstractBuilder& b) { b.procEdgeEnd("a", "b"); }},
        {"procSelect is not supported", [](AbstractBuilder& b) { b.procSelect("i"); }},
        {"procGuard is not supported", [](AbstractBuilder& b) { b.procGuard(); }},
        {"procSync is not supported", [](AbstractBuilder& b) { b.procSync(SYNC_SEND); }},
        {"procUpdate is not supported", [](AbstractBuilder& b) { b.procUpdate(); }},
        {"procBegin is not supported", [](AbstractBuilder& b) { b.blockBegin(); }},
        {"procEnd is not supported", [](AbstractBuilder& b) { b.blockEnd(); }},
        {"emptyStatement is not supported", [](AbstractBuilder& b) { b.emptyStatement(); }},
        {"forBegin is not supported", [](AbstractBuilder& b) { b.forBegin(); }},
        {"forEnd is not supported", [](AbstractBuilder& b) { b.forEnd(); }},
        {"iterationBegin is not supported", [](AbstractBuilder& b) { b.iterationBegin("i"); }},
        {"iterationEnd is not supported", [](AbstractBuilder& b) { b.iterationEnd("i"); }},
        {"whileBegin is not supported", [](AbstractBuilder& b) { b.whileBegin(); }},
        {"whileEnd is not supported", [](AbstractBuilder& b) { b.whileEnd(); }},
        {"doWhileBegin is not supported", [](AbstractBuilder& b) { b.doWhileBegin(); }},
        {"doWhileEnd is not supported", [](AbstractBuilder& b) { b.doWhileEnd(); }},
        {"ifBegin is not supported", [](AbstractBuilder& b) { b.ifBegin(); }},
        {"ifElse is not supported", [](AbstractBuilder& b) { b.ifElse(); }},
        {"ifEnd is not supported", [](AbstractBuilder& b) { b.ifEnd(true); }},
        {"breakStatement is not supported", [](AbstractBuilder& b) { b.breakStatement(); }},
        {"continueStatement is not supported", [](AbstractBuilder& b) { b.continueStatement(); }},
        {"switchStatement is not supported", [](AbstractBuilder& b) { b.switchBegin(); }},
        {"switchEnd is not supported", [](AbstractBuilder& b) { b.switchEnd(); }},
        {"caseBegin is not supported", [](AbstractBuilder& b) { b.caseBegin(); }},
        {"caseEnd is not supported", [](AbstractBuilder& b) { b.caseEnd(); }},
        {"defaultBegin is not supported", [](AbstractBuilder& b) { b.defaultBegin(); }},
        {"defaultEnd is not supported", [](AbstractBuilder& b) { b.defaultEnd(); }},
        {"exprStatement is not supported", [](AbstractBuilder& b) { b.exprStatement(); }},
        {"returnStatement is not supported", [](AbstractBuilder& b) { b.returnStatement(false); }},
        {"exprFalse is not supported", [](AbstractBuilder& b) { b.exprFalse(); }},
        {"exprTrue is not supported", [](AbstractBuilder& b) { b.exprTrue(); }},
        {"exprId is not supported", [](AbstractBuilder& b) { b.exprId("x"); }},
        {"exprNar is not supported", [](AbstractBuilder& b) { b.exprNat(1); }},
        {"exprCallBegin is not supported", [](AbstractBuilder& b) { b.exprCallBegin("f"); }},
        {"exprCallEnd is not supported", [](AbstractBuilder& b) { b.exprCallEnd(0); }},
        {"exprArg is not supported", [](AbstractBuilder& b) { b.exprArg(0); }},
        {"exprArray is not supported", [](AbstractBuilder& b) { b.exprArray(); }},
        {"exprPostIncrement is not supported", [](AbstractBuilder& b) { b.exprPostIncrement(); }},
        {"exprPreIncrement is not supported", [](AbstractBuilder& b) { b.exprPreIncrement(); }},
        {"exprPostDecrement is not supported", [](AbstractBuilder& b) { b.exprPostDecrement(); }},
        {"exprPreDecrement is not supported", [](AbstractBuilder& b) { b.exprPreDecrement(); }},
        {"exprAssignment is not supported", [](AbstractBuilder& b) { b.exprAssignment(ASSIGN); }},
        {"exprUnary is not supported", [](AbstractBuilder& b) { b.exprUnary(NOT); }},
        {"exprBinary is not supported", [](AbstractBuilder& b) { b.exprBinary(PLUS); }},
        {"exprInlineIf is not supported", [](AbstractBuilder& b) { b.exprInlineIf(); }},
        {"exprComma is not supported", [](AbstractBuilder& b) { b.exprComma(); }},
        {"exprDot is not supported", [](AbstractBuilder& b) { b.exprDot("m"); }},
        {"exprDeadlock is not supported", [](AbstractBuilder& b) { b.exprDeadlock(); }},
        {"instantiationBegin is not supported",
         [](AbstractBuilder& b) { b.instantiationBegin("P", "T"); }},
        {"instantiationEnd is not supported",
         [](AbstractBuilder& b) { b.instantiationEnd("P", "T", 0); }},
        {"process is not supported", [](AbstractBuilder& b) { b.process("P"); }},
        {"property", [](AbstractBuilder& b) { b.property(EF, 1); }},
        {"beforeUpdate", [](AbstractBuilder& b) { b.beforeUpdate(); }},
        {"afterUpdate", [](AbstractBuilder& b) { b.afterUpdate(); }},
        {"afterUpdate", [](AbstractBuilder& b) { b.lowPriority("a"); }},
        {"afterUpdate", [](AbstractBuilder& b) { b.samePriority("a"); }},
        {"afterUpdate", [](AbstractBuilder& b) { b.higherPriority("a"); }},
    };
    return table;
}

TEST(AbstractBuilder, RefusesEveryModelCallbackWithItsMessage)
{
    // 84 callbacks less setErrorHandler, setPosition, isType, done and quit.
    ASSERT_EQ(refusals().size(), 79u);
    // The size check above looks only at the table. A new callback that refuses is not noticed by
    // itself: it needs a row here and a higher count.
    for (const Refusal& refusal : refusals()) {
        // A new builder for each row, so no result depends on what an earlier call left behind.
        PlainBuilder builder;
        // Written out instead of using EXPECT_THROW because the message has to be checked too. A
        // callback that returns normally reaches ADD_FAILURE, which records the failure and lets
        // the remaining rows run. An exception of another type is not caught here and ends the
        // test.
        try {
            refusal.call(builder);
            ADD_FAILURE() << "no exception for " << refusal.message;
        } catch (const NotSupportedException& e) {
            // Compares the characters; EXPECT_EQ would compare two pointers.
            EXPECT_STREQ(e.what(), refusal.message);
        }
    }
}

TEST(AbstractBuilder, AnswersNoAndIgnoresDoneAndQuit)
{
    PlainBuilder builder;
    // The names of built-in types and the empty string are asked on purpose: the defaults answer
    // no for these as well as for an unknown name.
    for (const char* name : {"int", "bool", "x", ""}) {
        EXPECT_FALSE(builder.isType(name)) << name;
        EXPECT_FALSE(builder.isLocation(name)) << name;
    }
    // Neither call needs a handler or a position, as none has been set on this builder.
    EXPECT_NO_THROW(builder.done());
    EXPECT_NO_THROW(builder.quit());
}

TEST(AbstractBuilder, KeepsHandlerAndPositionUntilReplaced)
{
    PlainBuilder builder;
    // Two handlers, because replacing one by itself could not be told from keeping it.
    ErrorHandler first, second;
    builder.setErrorHandler(&first);
    builder.setPosition(position_t(3, 5, 3, 9));
    EXPECT_EQ(builder.handler(), &first);
    EXPECT_EQ(builder.where().first_line, 3);
    EXPECT_EQ(builder.where().first_column, 5);
    EXPECT_EQ(builder.where().last_line, 3);
    EXPECT_EQ(builder.where().last_column, 9);
    builder.setErrorHandler(&second);
    // Four different numbers settle that: a first column of 2 and a last line of 4 can come only
    // from the second and third argument. They also differ from the earlier 5 and 3, so a position
    // that was not replaced fails.
    builder.setPosition(position_t(1, 2, 4, 7));
    EXPECT_EQ(builder.handler(), &second);
    EXPECT_EQ(builder.where().first_column, 2);
    EXPECT_EQ(builder.where().last_line, 4);
}

TEST(AbstractBuilder, ParseFailsOnTheFirstRefusedCallback)
{
    struct Case
    {
        const char* text;
        qol_part_t part;
        const char* message;
    };
    // Each text stops at the first callback it triggers. For "x + 1" that is the operand x, so
    // exprId refuses before the addition is reported; for "5" as a guard it is the number, before
    // procGuard. The instantiation already fails at its begin callback, not at its end.
    const Case cases[] = {
        {"system P;", PART_SYSTEM_TEXT, "process is not supported"},
        {"P = T();", PART_INSTANTIATION, "instantiationBegin is not supported"},
        {"x + 1", PART_EXPRESSION, "exprId is not supported"},
        {"5", PART_GUARD, "exprNar is not supported"},
    };
    for (const Case& c : cases) {
        // Builder and handler are new for each case, so an error recorded for one text cannot fail
        // the check of the next.
        PlainBuilder builder;
        ErrorHandler handler;
        try {
            // The builder is given no handler by the test itself, so the address check below
            // proves that parseQOL passed this one on.
            parseQOL(c.text, &builder, &handler, true, c.part);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const NotSupportedException& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
        // The handler was handed over before the first callback; the refusal
        // is no error of the model.
        EXPECT_EQ(builder.handler(), &handler);
        EXPECT_FALSE(handler.hasErrors()) << c.text;
    }
}

} // namespace
