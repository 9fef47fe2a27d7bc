/*
 * Checks the handles to types, symbols and frames, and integer ranges. Handles refer to shared
 * nodes: a change through one copy of a symbol shows in the others, and equality asks for the same
 * node rather than equal content, so the tests compare handles to tell sharing from the making of
 * a new node. A frame lists symbols by position and finds them by name, going on to its parent
 * when it resolves, while types wrap other types, frames and expressions. Text output,
 * self-assignment and the release of very deep types are covered as well.
 */
#include "modellang/symbols.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "modellang/tests/expression_fixture.h"

using namespace ORKA;
using fixture::num;

namespace {

// Built while this unit's statics are initialised: the base constants must
// already be usable whatever the order of units.
const type_t earlyArray = type_t::createArray(num(2), type_t::INT);

TEST(BaseTypes, UsableDuringStaticInitialisation)
{
    EXPECT_EQ(earlyArray.getBase(), type_t::ARRAY);
    // Holds only if the constant used during initialisation is the very node seen now; a constant
    // set up again later would compare unequal.
    EXPECT_EQ(earlyArray.getSub(), type_t::INT);
    EXPECT_EQ(earlyArray.toString(), "int[2]");
}

TEST(BaseTypes, EachIsItsOwnDistinctBase)
{
    const type_t bases[] = {
        type_t::UNKNOWN,  type_t::VOID_TYPE, type_t::CLOCK,     type_t::INT,      type_t::BOOL,
        type_t::LOCATION, type_t::CHANNEL,   type_t::TEMPLATE,  type_t::INSTANCE, type_t::FUNCTION,
        type_t::ARRAY,    type_t::RECORD,    type_t::PROCESS,   type_t::NTYPE,    type_t::INVARIANT,
        type_t::GUARD,    type_t::DIFF,      type_t::CONSTRAINT};
    // Comparing each base with those before it covers each pair once: 18 bases make 153 pairs.
    for (size_t i = 0; i < std::size(bases); ++i) {
        EXPECT_EQ(bases[i].getBase(), bases[i]) << i;
        for (size_t j = 0; j < i; ++j) {
            EXPECT_NE(bases[i], bases[j]) << i << " " << j;
        }
    }
    // A default handle has no type, yet getBase answers UNKNOWN for it instead of failing.
    EXPECT_EQ(type_t().getBase(), type_t::UNKNOWN);
}

TEST(Frame, Resolution)
{
    frame_t parent = frame_t::createFrame();
    frame_t child = frame_t::createFrame(parent);
    const symbol_t outerX = parent.addSymbol("x", type_t::INT, nullptr);
    const symbol_t onlyOuter = parent.addSymbol("y", type_t::INT, nullptr);
    // x is declared in both frames and z twice in the child, so shadowing between frames and
    // hiding within one frame are tested apart.
    const symbol_t innerX = child.addSymbol("x", type_t::BOOL, nullptr);
    const symbol_t firstZ = child.addSymbol("z", type_t::INT, nullptr);
    const symbol_t secondZ = child.addSymbol("z", type_t::CLOCK, nullptr);
    const symbol_t unnamed = child.addSymbol("", type_t::INT, nullptr);

    struct Case
    {
        frame_t frame;
        const char* name;
        bool found;
        symbol_t expected;
        // Position in this frame alone, or -1 when the name is not found there.
        int indexHere;
    };
    const Case cases[] = {
        {child, "x", true, innerX, 0},      // the child's declaration shadows
        {parent, "x", true, outerX, 0},     // the parent still sees its own
        {child, "y", true, onlyOuter, -1},  // resolve sees the parent, getIndexOf not
        {child, "z", true, secondZ, 2},     // the later of two equal names
        {child, "", false, symbol_t(), -1}, // empty names are never indexed
        {child, "w", false, symbol_t(), -1},
        {parent, "z", false, symbol_t(), -1}, // the parent does not see the child
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        symbol_t out = unnamed; // must stay as it is on failure
        EXPECT_EQ(c.frame.resolve(c.name, out), c.found);
        // unnamed is a symbol that no lookup by name can find, so seeing it again shows that a
        // failed resolve left out alone.
        EXPECT_EQ(out, c.found ? c.expected : unnamed);
        EXPECT_EQ(c.frame.getIndexOf(c.name), c.indexHere);
    }
    // Size counts positions, not names: x, both z and the unnamed symbol make 4.
    EXPECT_EQ(child.getSize(), 4);
    EXPECT_EQ(parent.getSize(), 2);
    EXPECT_EQ(child[1], firstZ); // the earlier symbol stays reachable by position
    EXPECT_EQ(child.getSymbol(2), secondZ);
    EXPECT_EQ(child[3], unnamed);
    EXPECT_EQ(child[3].getFrame(), child);
    EXPECT_EQ(frame_t().getSize(), 0);
}

TEST(Frame, ParentLinks)
{
    frame_t root = frame_t::createFrame();
    frame_t child = frame_t::createFrame(root);
    EXPECT_FALSE(root.hasParent());
    EXPECT_THROW(root.getParent(), NoParentException);
    // ASSERT rather than EXPECT, because getParent on a frame without a parent throws.
    ASSERT_TRUE(child.hasParent());
    EXPECT_EQ(child.getParent(), root);
    EXPECT_NE(frame_t::createFrame(), frame_t::createFrame());
}

TEST(Frame, AddSharesSymbolsAndIndexesTheirNames)
{
    frame_t parameters = frame_t::createFrame();
    const symbol_t p = parameters.addSymbol("p", type_t::INT, nullptr);
    const symbol_t q = parameters.addSymbol("q", type_t::INT, nullptr);
    parameters.addSymbol("", type_t::INT, nullptr);
    frame_t body = frame_t::createFrame();
    const symbol_t earlierP = body.addSymbol("p", type_t::BOOL, nullptr);
    // Appends p, q and the unnamed symbol at positions 1 to 3, after earlierP at 0. The name p
    // then leads to the later symbol, while earlierP stays reachable by position.
    body.add(parameters);
    EXPECT_EQ(body.getSize(), 4);
    EXPECT_EQ(body[1], p);
    EXPECT_EQ(body[2], q);
    EXPECT_EQ(body.getIndexOf("p"), 1);
    EXPECT_EQ(body.getIndexOf("q"), 2);
    EXPECT_EQ(body[0], earlierP);
    EXPECT_EQ(p.getFrame(), parameters); // the symbol keeps its own frame

    // Adding a frame to itself doubles its symbols.
    parameters.add(parameters);
    // Three symbols become six, and q, first at 1, is now found at its second place, 3 + 1 = 4.
    // Copying has to stop after the original three, or the frame would go on growing.
    EXPECT_EQ(parameters.getSize(), 6);
    EXPECT_EQ(parameters.getIndexOf("q"), 4);
}

TEST(Symbol, AccessorsAndSharedNode)
{
    frame_t frame = frame_t::createFrame();
    int record = 0;
    symbol_t s = frame.addSymbol("v", type_t::INT, &record);
    // Copying the handle does not copy the symbol: below, the type is set through copy and read
    // through s, the data the other way round.
    symbol_t copy = s;
    EXPECT_EQ(copy.getName(), "v");
    EXPECT_EQ(copy.getData(), &record);
    copy.setType(type_t::BOOL);
    EXPECT_EQ(s.getType(), type_t::BOOL);
    int other = 0;
    s.setData(&other);
    // The cast makes the call go through a const handle, unlike the earlier check of getData.
    EXPECT_EQ(static_cast<const symbol_t&>(copy).getData(), &other);
    EXPECT_NE(frame.addSymbol("v", type_t::INT, nullptr), s); // equal names, distinct symbols
}

TEST(Symbol, OrderFollowsCreation)
{
    // Sets and maps of symbols must come out in creation order whatever the
    // heap does; create many and interleave frames.
    std::vector<symbol_t> created;
    frame_t a = frame_t::createFrame();
    frame_t b = frame_t::createFrame();
    for (int i = 0; i < 200; ++i) {
        // Symbols 0, 3, 6 and so on go to b and the others to a, so the order has to hold across
        // frames, not just within one.
        created.push_back((i % 3 == 0 ? b : a).addSymbol("s", type_t::INT, nullptr));
    }
    // Inserted from last to first, so the order that comes out is due to the comparison and not to
    // the insertion.
    std::set<symbol_t> set(created.rbegin(), created.rend());
    EXPECT_TRUE(std::equal(set.begin(), set.end(), created.begin()));
    // A null symbol sorts before a created one and is not less than itself; std::set needs an
    // ordering in which nothing precedes itself.
    EXPECT_TRUE(symbol_t() < created.front());
    EXPECT_FALSE(created.front() < symbol_t());
    EXPECT_FALSE(symbol_t() < symbol_t());
    EXPECT_EQ(symbol_t(), symbol_t());
}

TEST(Handles, AssignmentTakesTheNewNodeFirst)
{
    // `t = t.getSub()` and `s = s` where the handle holds the last count of
    // the old node: the new node must survive the release (ASan run).
    type_t t = type_t::createArray(num(3), type_t::createArray(num(4), type_t::INT));
    // The outer array, held by t alone, in turn holds the inner one. Unless the inner node is
    // counted first, letting go of the outer node can free it before t refers to it.
    t = t.getSub();
    EXPECT_EQ(t.toString(), "int[4]");
    const type_t& sameType = t;
    t = sameType;
    EXPECT_EQ(t.getBase(), type_t::ARRAY);
    // The same situation with another kind of node: the type name wraps a record that has no other
    // named handle here.
    type_t named = type_t::createTypeName(type_t::createRecord(frame_t::createFrame()));
    named = named.getSub();
    EXPECT_EQ(named.getBase(), type_t::RECORD);

    frame_t frame = frame_t::createFrame();
    symbol_t s = frame.addSymbol("x", type_t::INT, nullptr);
    const symbol_t& sameSymbol = s;
    s = sameSymbol;
    EXPECT_EQ(s.getName(), "x");
    const frame_t& sameFrame = frame;
    frame = sameFrame;
    EXPECT_EQ(frame.getSize(), 1);
    frame = s.getFrame(); // the frame's only handle, replaced by itself
    // Reading the symbol back shows that the frame still has its contents.
    EXPECT_EQ(frame[0], s);
}

TEST(Handles, DeepArrayTypeIsReleasedWithoutRecursion)
{
    type_t t = type_t::INT;
    for (int i = 0; i < 200000; ++i) {
        // Each array holds the one before it as its sub type, so t ends up as the one outside
        // handle to a chain of 200000 arrays.
        t = type_t::createArray(num(1), t);
    }
    EXPECT_EQ(t.getBase(), type_t::ARRAY);
    // A release that called itself for the sub type would go 200000 calls deep and could exhaust
    // the stack.
    t = type_t(); // releases the whole chain
    EXPECT_EQ(t, type_t());
}

TEST(Type, PrefixAlwaysMakesANewNode)
{
    // The prefix is put on a new node, since changing the shared INT constant would change the
    // type of whatever else uses it. getBase still answers INT.
    const type_t c = type_t::INT.setPrefix(true, prefix::CONSTANT);
    EXPECT_NE(c, type_t::INT);
    EXPECT_EQ(c.getBase(), type_t::INT);
    EXPECT_TRUE(c.hasPrefix(prefix::CONSTANT));
    EXPECT_FALSE(c.hasPrefix(prefix::REFERENCE));
    // Setting a prefix that is already set makes a new node as well.
    const type_t again = c.setPrefix(true, prefix::CONSTANT);
    EXPECT_NE(again, c);
    EXPECT_TRUE(again.hasPrefix(prefix::CONSTANT));
    const type_t both = again.setPrefix(true, prefix::REFERENCE);
    EXPECT_TRUE(both.hasPrefix(prefix::CONSTANT));
    EXPECT_TRUE(both.hasPrefix(prefix::REFERENCE));
    // Clears just the prefix named, so REFERENCE has to survive.
    const type_t cleared = both.setPrefix(false, prefix::CONSTANT);
    EXPECT_FALSE(cleared.hasPrefix(prefix::CONSTANT));
    EXPECT_TRUE(cleared.hasPrefix(prefix::REFERENCE));
    EXPECT_FALSE(type_t::INT.hasPrefix(prefix::CONSTANT)); // the constant is untouched

    // The fields are shared with the original.
    frame_t fields = frame_t::createFrame();
    const expression_t size = num(5);
    const type_t array = type_t::createArray(size, type_t::BOOL);
    const type_t urgentArray = array.setPrefix(true, prefix::URGENT);
    EXPECT_EQ(urgentArray.getArraySize(), size);
    EXPECT_EQ(urgentArray.getSub(), type_t::BOOL);
    EXPECT_EQ(urgentArray.getBase(), type_t::ARRAY);
    const type_t record = type_t::createRecord(fields).setPrefix(true, prefix::META);
    EXPECT_EQ(record.getRecordFields(), fields);
    const expression_t lo = num(0), hi = num(9);
    // Clearing a prefix that was not set still has to keep both bounds.
    const type_t ranged = type_t::createInteger(lo, hi).setPrefix(false, prefix::CONSTANT);
    EXPECT_EQ(ranged.getRange().first, lo);
    EXPECT_EQ(ranged.getRange().second, hi);
}

TEST(Type, Factories)
{
    frame_t frame = frame_t::createFrame();
    const expression_t lo = num(0), hi = num(3), size = num(2);
    // What the getters must answer for one type. A field left empty in the table means that the
    // getter answers an empty handle for this kind of type, not that the check is skipped.
    struct Case
    {
        type_t type;
        type_t base;
        type_t sub;
        frame_t frame;
        expression_t size, lower, upper;
    };
    const Case cases[] = {
        {type_t::createInteger(lo, hi), type_t::INT, {}, {}, {}, lo, hi},
        {type_t::createRecord(frame), type_t::RECORD, {}, frame, {}, {}, {}},
        {type_t::createTypeName(type_t::BOOL), type_t::NTYPE, type_t::BOOL, {}, {}, {}, {}},
        {type_t::createArray(size, type_t::CLOCK), type_t::ARRAY, type_t::CLOCK, {}, size, {}, {}},
        {type_t::createFunction(frame, type_t::VOID_TYPE),
         type_t::FUNCTION,
         type_t::VOID_TYPE,
         frame,
         {},
         {},
         {}},
        {type_t::createProcess(frame), type_t::PROCESS, {}, frame, {}, {}, {}},
        {type_t::createTemplate(frame), type_t::TEMPLATE, {}, frame, {}, {}, {}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(c.type.getBase(), c.base);
        // A type from a factory shares its base with the constant but is a node of its own.
        EXPECT_NE(c.type, c.base);
        // getSub and getReturnType must agree, and so must the three frame getters that follow.
        // For a function they give the return type and the frame; for an array, the element type
        // and an empty frame.
        EXPECT_EQ(c.type.getSub(), c.sub);
        EXPECT_EQ(c.type.getReturnType(), c.sub);
        EXPECT_EQ(c.type.getFrame(), c.frame);
        EXPECT_EQ(c.type.getParameters(), c.frame);
        EXPECT_EQ(c.type.getRecordFields(), c.frame);
        EXPECT_EQ(c.type.getArraySize(), c.size);
        EXPECT_EQ(c.type.getRange().first, c.lower);
        EXPECT_EQ(c.type.getRange().second, c.upper);
        for (prefix::prefix_t bit : {prefix::URGENT, prefix::COMMITTED, prefix::CONSTANT,
                                     prefix::BROADCAST, prefix::REFERENCE, prefix::META}) {
            EXPECT_FALSE(c.type.hasPrefix(bit));
        }
    }
    // Built alike, still different.
    EXPECT_NE(type_t::createInteger(lo, hi), type_t::createInteger(lo, hi));
    // The plain constant has no bounds, unlike a type from createInteger.
    EXPECT_TRUE(type_t::INT.getRange().first.empty());
}

TEST(Type, Text)
{
    frame_t fields = frame_t::createFrame();
    // The range does not appear in the text: x, limited to 0 to 3, is printed as int x.
    fields.addSymbol("x", type_t::createInteger(num(0), num(3)), nullptr);
    fields.addSymbol("b", type_t::BOOL, nullptr);
    frame_t nested = frame_t::createFrame();
    nested.addSymbol("r", type_t::createRecord(fields), nullptr);
    nested.addSymbol("a", type_t::createArray(num(2), type_t::CLOCK), nullptr);

    struct Case
    {
        type_t type;
        const char* text;
    };
    // Nested arrays list the outer size first, so two arrays of int[3] give int[2][3]. Inside a
    // record the size stays with the type, as in clock[2] a. LOCATION, VOID_TYPE and type names
    // have no text of their own and give unknown, and a null handle gives null. Of the two
    // prefixes tried, CONSTANT shows as const and URGENT not at all.
    const Case cases[] = {
        {type_t(), "null"},
        {type_t::INT, "int"},
        {type_t::BOOL, "bool"},
        {type_t::CLOCK, "clock"},
        {type_t::CHANNEL, "channel"},
        {type_t::INVARIANT, "invariant"},
        {type_t::GUARD, "guard"},
        {type_t::DIFF, "diff"},
        {type_t::CONSTRAINT, "constraint"},
        {type_t::LOCATION, "unknown"},
        {type_t::VOID_TYPE, "unknown"},
        {type_t::createTypeName(type_t::INT), "unknown"},
        {type_t::createArray(num(3), type_t::INT), "int[3]"},
        {type_t::createArray(num(2), type_t::createArray(num(3), type_t::INT)), "int[2][3]"},
        {type_t::createRecord(fields), "struct { int x; bool b; }"},
        {type_t::createRecord(nested), "struct { struct { int x; bool b; } r; clock[2] a; }"},
        {type_t::createArray(num(4), type_t::createRecord(fields)), "struct { int x; bool b; }[4]"},
        {type_t::INT.setPrefix(true, prefix::CONSTANT), "const int"},
        {type_t::CHANNEL.setPrefix(true, prefix::URGENT), "channel"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.type.toString(), c.text);
        // Streaming a type has to give the same text as toString.
        std::ostringstream out;
        out << c.type;
        EXPECT_EQ(out.str(), c.text);
    }
}

TEST(Range, Operations)
{
    // The default range is neutral for join: its lower bound is the largest int and its upper
    // bound the smallest, so taking the minimum and maximum with another range gives that range
    // back.
    const range_t empty;
    EXPECT_EQ(empty.lower, 2147483647);
    EXPECT_EQ(empty.upper, -2147483648);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.contains(5));
    EXPECT_FALSE(empty.contains(0));

    struct Case
    {
        range_t a, b;
        range_t joined, intersected;
        bool aContainsB;
    };
    // join covers the gap between its operands, so 0..4 and 6..9 give 0..9, which includes 5.
    // intersect takes the larger lower and the smaller upper bound and keeps them even when they
    // cross: the same pair gives max(0, 6) = 6 and min(4, 9) = 4. Bounds are inclusive, so -5..5
    // and -6..-5 still share -5.
    const Case cases[] = {
        {empty, range_t(3, 5), range_t(3, 5), empty, false},
        {range_t(0, 4), range_t(6, 9), range_t(0, 9), range_t(6, 4), false},
        {range_t(0, 10), range_t(2, 12), range_t(0, 12), range_t(2, 10), false},
        {range_t(0, 10), range_t(2, 8), range_t(0, 10), range_t(2, 8), true},
        {range_t(7), range_t(std::make_pair(7, 7)), range_t(7, 7), range_t(7, 7), true},
        {range_t(-5, 5), range_t(-6, -5), range_t(-6, 5), range_t(-5, -5), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a.join(c.b), c.joined);
        EXPECT_EQ(c.a.intersect(c.b), c.intersected);
        EXPECT_EQ(c.a.contains(c.b), c.aContainsB);
    }
    // Crossed bounds count as empty although they differ from those of the default range, so
    // emptiness cannot be tested by comparing with range_t().
    EXPECT_TRUE(range_t(0, 4).intersect(range_t(6, 9)).isEmpty());
    EXPECT_TRUE(range_t(-3, 3).contains(-3));
    EXPECT_TRUE(range_t(-3, 3).contains(3));
    EXPECT_FALSE(range_t(-3, 3).contains(4));
    // The first pair differs only in the upper bound and the next only in the lower, so the
    // comparison has to look at both.
    EXPECT_NE(range_t(1, 2), range_t(1, 3));
    EXPECT_NE(range_t(0, 2), range_t(1, 2));
}

} // namespace
