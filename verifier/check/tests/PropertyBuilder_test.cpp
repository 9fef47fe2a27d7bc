// Property texts turned into records or the first error, over one model.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "verifier/check/PropertyBuilder.h"
#include "verifier/check/deadlock/DeadlockAtoms.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/compiler/DeadlockAtomHook.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"

namespace {

namespace Constants = ORKA::Constants;

// type is 0 for A[], 1 for E<>, 2 for E[], 3 for A<> and 4 for leads-to. number counts the
// properties of one text from 0, line counts its lines from 1. The defaulted comparison lets a
// whole vector be checked at once, order included.
struct Record
{
    int type;
    int number;
    int line;
    std::string formula;   // as model text
    std::string condition; // class of the compiled root
    bool operator==(const Record&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Record& r)
{
    return out << "{" << r.type << ", " << r.number << ", " << r.line << ", \"" << r.formula
               << "\", " << r.condition << "}";
}

// records are those expected to remain even when firstError is set: an error ends the list but
// keeps what was built before it. name becomes part of the test's name, so it has to be unique and
// made of letters, digits or underscores.
struct Case
{
    const char* name;
    const char* text;
    std::vector<Record> records;
    const char* firstError; // null: no error expected
};

std::ostream& operator<<(std::ostream& out, const Case& c)
{
    return out << c.name;
}

// Proc is an instance of P, so the properties speak of Proc.A and Proc.B. f is there for the text
// with a broken call.
std::string model()
{
    XmlTemplate p;
    p.name = "P";
    p.locations = {{"A", "x <= 5"}, {"B", ""}};
    p.edges = {{"A", "B", "x >= 2", "", "i = 1, x = 0"}};
    return xmlModel("clock x; int i; int f(int a) { return a; }", {p}, "system Proc;",
                    "Proc = P();");
}

// Asks for one class after another and returns at the first match. A null condition matches none,
// since dynamic_cast of null gives null, and comes out as "other".
std::string rootClass(TCTLExpression* e)
{
    if (dynamic_cast<OrExpr*>(e))
        return "or";
    if (dynamic_cast<AndExpr*>(e))
        return "and";
    if (dynamic_cast<ClockExpr*>(e))
        return "clock";
    if (dynamic_cast<TCTLExpressionAdaptor*>(e))
        return "integer";
    if (dynamic_cast<CDDDeadlockExpr*>(e))
        return "deadlock";
    if (dynamic_cast<NotDeadlockExpr*>(e))
        return "not deadlock";
    return "other";
}

class PropertyBuilderFixture : public ModelFixture
{
protected:
    void SetUp() override
    {
        ModelFixture::SetUp();
        system = activate(model());
        ASSERT_NE(system, nullptr);
        builder = system->getPropertyBuilder();
    }
    void TearDown() override
    {
        builder = nullptr;
        ModelFixture::TearDown();
    }

    std::vector<Record> records() const
    {
        std::vector<Record> out;
        for (const PropInfo& info : builder->getProperties()) {
            out.push_back({info.type, info.number, info.line, info.formula.toString(false),
                           rootClass(info.condition.get())});
        }
        return out;
    }

    TavrinSystem* system = nullptr;
    base::Pointer<PropertyBuilder> builder;
};

class PropertyTexts : public PropertyBuilderFixture, public ::testing::WithParamInterface<Case>
{ };

TEST_P(PropertyTexts, GiveRecordsOrTheFirstError)
{
    const Case& c = GetParam();
    builder->parse(c.text);
    if (c.firstError == nullptr) {
        // The streamed message is evaluated only when the expectation fails, so front() is not
        // called on an empty list of errors.
        EXPECT_FALSE(builder->hasErrors()) << builder->getErrors().getErrors().front();
    } else {
        ASSERT_TRUE(builder->hasErrors());
        EXPECT_EQ(builder->getErrors().getErrors().front().msg, c.firstError);
    }
    // Checked after an error too: the properties before the bad one must be there and those after
    // it must not.
    EXPECT_EQ(records(), c.records);
    // Nothing is left between properties or after the text.
    EXPECT_TRUE(builder->getExpressions().empty());
}

// Each row gives the text, the records and the first error. In ErrorAfterAGoodProperty the middle
// line fails, so the first property keeps its record with number 0 and the third gets none,
// although it is correct by itself.
INSTANTIATE_TEST_SUITE_P(
    Table, PropertyTexts,
    ::testing::Values(
        Case{"Empty", "", {}, nullptr},
        Case{"TwoInTextOrder",
             "E<> Proc.B\nA[] i <= 1\n",
             {{1, 0, 1, "Proc.B", "integer"}, {0, 1, 2, "i <= 1", "integer"}},
             nullptr},
        Case{"EveryQuantifier",
             "E<> i == 1\nE[] i == 1\nA<> i == 1\nA[] i == 1\n",
             {{1, 0, 1, "i == 1", "integer"},
              {2, 1, 2, "i == 1", "integer"},
              {3, 2, 3, "i == 1", "integer"},
              {0, 3, 4, "i == 1", "integer"}},
             nullptr},
        Case{"ClockCondition", "A[] x <= 3", {{0, 0, 1, "x <= 3", "clock"}}, nullptr},
        Case{
            "Conjunction", "E<> x <= 3 && i == 0", {{1, 0, 1, "x <= 3 && i == 0", "and"}}, nullptr},
        // The keyword compiles to the deadlock atom; its negation to the other.
        Case{"Deadlock",
             "E<> deadlock\nA[] !deadlock\n",
             {{1, 0, 1, "deadlock", "deadlock"}, {0, 1, 2, "!deadlock", "not deadlock"}},
             nullptr},
        Case{"TypeErrorDropsEveryLaterProperty",
             "E<> j == 1\nE<> i == 0\n",
             {},
             "Unknown identifier: j"},
        Case{"ErrorAfterAGoodProperty",
             "E<> i == 0\nE<> j == 1\nE<> i == 1\n",
             {{1, 0, 1, "i == 0", "integer"}},
             "Unknown identifier: j"},
        Case{"LeadsToLeftSideError", "j == 1 --> i == 0", {}, "Unknown identifier: j"},
        Case{"LeadsToRightSideError", "i == 0 --> k == 0", {}, "Unknown identifier: k"},
        // The left side is checked first, so its error comes first.
        Case{"LeadsToChecksLeftFirst", "(i = 1) --> Proc", {}, "Property must be side effect free"},
        Case{"LeadsToChecksRightToo", "i == 1 --> Proc", {}, "Property must be a constraint"},
        Case{"SideEffect", "A[] i = 1", {}, "Property must be side effect free"},
        Case{"NotAConstraint", "E<> Proc", {}, "Property must be a constraint"},
        Case{"BrokenCall", "E<> f(1, +)", {}, "syntax error, unexpected ')'"}),
    [](const auto& info) { return std::string(info.param.name); });

// The condition is the state formula as written: A[] p is not negated.
TEST_F(PropertyBuilderFixture, ConditionIsNotNegated)
{
    // i and x start at 0, so the four answers are true, false, true, false. A condition negated
    // for A[] would give the opposite row.
    builder->parse("A[] i == 0\nA[] i == 1\nA[] x <= 3\nA[] x > 3");
    ASSERT_EQ(builder->getProperties().size(), 4u);
    std::vector<bool> answers;
    for (const PropInfo& info : builder->getProperties()) {
        // A fresh initial state for each condition, so that no answer depends on what an earlier
        // evaluation did to the state; it goes back to the system right after.
        GlobalState* initial = system->getInitial(); // i == 0, x == 0
        answers.push_back(info.condition->evaluate(initial));
        system->deallocate(initial);
    }
    EXPECT_EQ(answers, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PropertyBuilderFixture, LeadsToHoldsBothSides)
{
    builder->parse("i == 0 --> Proc.B");
    ASSERT_FALSE(builder->hasErrors());
    ASSERT_EQ(builder->getProperties().size(), 1u);
    const PropInfo& info = builder->getProperties().front();
    EXPECT_EQ(info.type, 4);
    // The two sides stay apart in the formula as children 0 and 1, while the record has a single
    // condition, whose root is an or.
    ASSERT_EQ(info.formula.getKind(), Constants::LEADSTO);
    ASSERT_EQ(info.formula.getSize(), 2u);
    EXPECT_EQ(info.formula[0].toString(false), "i == 0");
    EXPECT_EQ(info.formula[1].toString(false), "Proc.B");
    ASSERT_NE(dynamic_cast<OrExpr*>(info.condition.get()), nullptr);
    EXPECT_TRUE(builder->getExpressions().empty());
}

TEST_F(PropertyBuilderFixture, QuitIsSeen)
{
    EXPECT_FALSE(builder->didQuit());
    // quit is a command and no property: it sets the flag and leaves neither a record nor an
    // error.
    builder->parse("quit\n");
    EXPECT_TRUE(builder->didQuit());
    EXPECT_FALSE(builder->hasErrors());
    EXPECT_TRUE(builder->getProperties().empty());
}

TEST_F(PropertyBuilderFixture, SecondParseKeepsNothingOfTheFirst)
{
    builder->parse("E<> j == 1");
    ASSERT_TRUE(builder->hasErrors());
    // Number and line start again at 0 and 1, so the counters are reset along with the errors.
    builder->parse("E<> i == 1\nA[] i == 0");
    EXPECT_FALSE(builder->hasErrors());
    EXPECT_EQ(
        records(),
        (std::vector<Record>{{1, 0, 1, "i == 1", "integer"}, {0, 1, 2, "i == 0", "integer"}}));
}

// A compile exception reaches the caller; the builder serves the next text.
TEST_F(PropertyBuilderFixture, CompileExceptionPassesThrough)
{
    resetDeadlockAtomFactory(); // the deadlock predicate then cannot compile
    // The exception leaves parse() in the middle of a property, after i == 1 was already read. The
    // next parse() must not meet leftovers of it, and its record has number 0 again.
    EXPECT_THROW(builder->parse("E<> i == 1 && deadlock\n"), Bug);
    builder->parse("E<> i == 2");
    EXPECT_FALSE(builder->hasErrors());
    EXPECT_EQ(records(), (std::vector<Record>{{1, 0, 1, "i == 2", "integer"}}));
    EXPECT_TRUE(builder->getExpressions().empty());
}

TEST_F(PropertyBuilderFixture, KindsOutsideTheQuantifiersAreBugs)
{
    // Calls property() directly instead of through a text. The constant gives it an operand, so
    // that the kind alone is to blame for the first exception.
    builder->getExpressions().push_back(builder->makeConstant(1));
    EXPECT_THROW(builder->property(Constants::PLUS, 1), Bug);
    // Emptied by hand, because the second call is about a stack without an operand, whatever the
    // first one left behind.
    builder->getExpressions().clear();
    // An empty stack without a recorded error cannot come from the parser.
    EXPECT_THROW(builder->property(Constants::EF, 1), Bug);
    EXPECT_TRUE(builder->getExpressions().empty());
}

// A location reference reads where a process is: a property that writes
// one is refused by the type checker instead of reaching the compiled
// condition, which cannot write it.
TEST_F(PropertyBuilderFixture, LocationsAreNoAssignmentTargets)
{
    // Plain assignment, increment, compound assignment inside a comparison, decrement, and a
    // conditional whose branches are both locations: these forms have to end in the same message.
    for (const char* text : {"E<> Proc.B = 1", "E<> Proc.B++", "A[] (Proc.B += 1) == 0",
                             "E<> --Proc.B", "E<> (i == 0 ? Proc.A : Proc.B) = 1"}) {
        builder->parse(text);
        ASSERT_TRUE(builder->hasErrors()) << text;
        EXPECT_EQ(builder->getErrors().getErrors().front().msg, "Left hand side value expected")
            << text;
        EXPECT_TRUE(records().empty()) << text;
    }
    // Reading a location stays a property.
    builder->parse("E<> Proc.B == 1");
    EXPECT_FALSE(builder->hasErrors());
}

} // namespace
