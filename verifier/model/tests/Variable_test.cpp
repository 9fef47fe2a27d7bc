/*
 * Exercises the kinds of variables a model can hold, from constants, integers and meta variables
 * to clocks and locations, and how each reads from or writes to a state. Integers and meta
 * variables keep their values in the state's tables, static variables in the object itself, and
 * clocks act on the zone. The later tests cover the table that numbers the variables and the scope
 * tree used for symbol lookup. The fixture supplies the table, its root entry and helpers that
 * register variables; tests needing a state register their variables first and call state()
 * afterwards.
 */
#include "modelstate.h"

#include <climits>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"

namespace {

using Variables = ModelState;

// Every store a Variable may refuse: the result, the value read back and,
// for state variables, that a refusal leaves the state as it was.
TEST_F(Variables, StoresInAndOutOfRange)
{
    RegularVariable* a = integer("a", 0, 3);
    RegularVariable* wide = integer("wide", INT_MIN, INT_MAX);
    MetaVariable* m = meta("m", -2, 2);
    StaticVariable* s = table->addStaticVariable(root, symbol("s"), "s", -5, 5);
    // A temporary has neither symbol nor name and spans the full integer range, so no store to it
    // can be refused.
    StaticVariable* full = table->addStaticVariable(root, {}, "", INT_MIN, INT_MAX);
    GlobalState* st = state();

    struct Case
    {
        const char* name;
        Variable* variable;
        int before;
        // The store is deferred so that the loop can put the value "before" in place first. It
        // captures the variables of this test by reference and must not outlive them.
        std::function<bool()> store;
        bool stored;
        int after;
    };
    // An increment wraps at 32 bits first and is checked against the range afterwards: INT_MAX + 1
    // becomes INT_MIN, which lies within the range of wide and is stored. For a, 3 + 1 = 4 exceeds
    // the maximum 3 and is refused. For s, 4 - 9 = -5 hits the minimum exactly and is accepted.
    // The store of -6 passes no state at all, which a static variable does not need.
    const Case cases[] = {
        {"a := 3", a, 1, [&] { return a->setValue(st, 3); }, true, 3},
        {"a := 4", a, 1, [&] { return a->setValue(st, 4); }, false, 1},
        {"a := -1", a, 1, [&] { return a->setValue(st, -1); }, false, 1},
        {"a at max += 1", a, 3, [&] { return a->increment(st, 1); }, false, 3},
        {"a at min += -1", a, 0, [&] { return a->increment(st, -1); }, false, 0},
        {"a += 2", a, 1, [&] { return a->increment(st, 2); }, true, 3},
        {"wide at INT_MAX += 1 wraps", wide, INT_MAX, [&] { return wide->increment(st, 1); }, true,
         INT_MIN},
        {"m := -2", m, 0, [&] { return m->setValue(st, -2); }, true, -2},
        {"m := 3", m, 1, [&] { return m->setValue(st, 3); }, false, 1},
        {"m at max += 1", m, 2, [&] { return m->increment(st, 1); }, false, 2},
        {"s := 5", s, 0, [&] { return s->setValue(st, 5); }, true, 5},
        {"s := 6", s, 4, [&] { return s->setValue(st, 6); }, false, 4},
        {"s := -6", s, 4, [&] { return s->setValue(nullptr, -6); }, false, 4},
        {"s += -9", s, 4, [&] { return s->increment(st, -9); }, true, -5},
        {"temporary at INT_MIN += -1 wraps", full, INT_MIN, [&] { return full->increment(st, -1); },
         true, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The starting value goes through the same range check, so it must itself be legal.
        ASSERT_TRUE(c.variable->setValue(st, c.before));
        // Both tables are copied whole, after the starting value is in and before the store runs,
        // so a refused store that touched a neighbouring entry is noticed too.
        std::vector<int32_t> integers(st->getIntegerReference(),
                                      st->getIntegerReference() + integerInfo.getCount());
        std::vector<int32_t> metas(st->getMetaReference(),
                                   st->getMetaReference() + metaInfo.getCount());
        EXPECT_EQ(c.store(), c.stored);
        EXPECT_EQ(c.variable->getValue(st), c.after);
        if (!c.stored) {
            EXPECT_EQ(std::vector<int32_t>(st->getIntegerReference(),
                                           st->getIntegerReference() + integerInfo.getCount()),
                      integers);
            EXPECT_EQ(std::vector<int32_t>(st->getMetaReference(),
                                           st->getMetaReference() + metaInfo.getCount()),
                      metas);
        }
    }
    // Values live where the registries say: a in the integer table, m in
    // the meta table, s in the object.
    ASSERT_TRUE(a->setValue(st, 2));
    ASSERT_TRUE(m->setValue(st, -1));
    EXPECT_EQ(st->getIntegerReference()[a->getOffset()], 2);
    EXPECT_EQ(st->getMetaReference()[m->getOffset()], -1);
}

TEST_F(Variables, ClockStoresResetTheClock)
{
    ClockVariable* x = clock("x");
    ClockVariable* y = clock("y");
    GlobalState* st = state();
    const UnpackedRegion* zone = st->getZone();

    // A clock's value is its index in the zone matrix, not a time. Index 0 belongs to the
    // reference clock, so the first clock is 1, and no state is needed to answer.
    EXPECT_EQ(x->getValue(nullptr), 1);
    EXPECT_EQ(y->getValue(nullptr), 2);
    // Storing 7 pins the clock with two bounds: 7 in the cell (1, 0) and -7 in the cell (0, 1).
    ASSERT_TRUE(x->setValue(st, 7));
    EXPECT_EQ(zone->at(1, 0), dbm_bound2raw(7, false));  // x <= 7
    EXPECT_EQ(zone->at(0, 1), dbm_bound2raw(-7, false)); // x >= 7
    ASSERT_TRUE(y->setValue(st, 0));
    EXPECT_EQ(zone->at(2, 0), dbm_bound2raw(0, false));

    // Refused: negative values and values beyond the clock-constant range,
    // which would wrap the raw bound; the zone stays.
    const std::vector<int32_t> cells(zone->getMatrix(), zone->getMatrix() + 9);
    // 1 << 28 is the smallest refused value above the range; the check after the loop accepts the
    // value just below it.
    for (int refused : {-1, INT_MIN, (1 << 28), INT_MAX}) {
        EXPECT_FALSE(x->setValue(st, refused)) << refused;
        EXPECT_EQ(std::vector<int32_t>(zone->getMatrix(), zone->getMatrix() + 9), cells);
    }
    EXPECT_TRUE(x->setValue(st, (1 << 28) - 1));
    EXPECT_EQ(zone->at(1, 0), dbm_bound2raw((1 << 28) - 1, false));

    // A state without a zone records the reset instead.
    RecordingView view(st);
    EXPECT_TRUE(x->setValue(&view, 3));
    // Exactly one reset is recorded, for the store through the view; the earlier stores went to
    // the state directly and do not count.
    EXPECT_EQ(view.resets, 1);
}

TEST_F(Variables, LocationsAnswerWhetherTheirProcessIsThere)
{
    Location* pa = table->addLocation(root, symbol("A"), 0, locations[0]);
    Location* pb = table->addLocation(root, symbol("B"), 0, locations[1]);
    Location* qc = table->addLocation(root, symbol("C"), 1, locations[2]);
    GlobalState* st = state(); // P in P.A, Q in Q.C
    // The view is laid over st and reads locations through it, so the later setLocation on st must
    // be visible in both.
    RecordingView view(st);
    // The casts give both pointers one type, which the braced list needs.
    for (PublicState* s : {static_cast<PublicState*>(st), static_cast<PublicState*>(&view)}) {
        EXPECT_EQ(pa->getValue(s), 1);
        EXPECT_EQ(pb->getValue(s), 0);
        EXPECT_EQ(qc->getValue(s), 1);
    }
    st->setLocation(0, locations[1]);
    for (PublicState* s : {static_cast<PublicState*>(st), static_cast<PublicState*>(&view)}) {
        EXPECT_EQ(pa->getValue(s), 0);
        EXPECT_EQ(pb->getValue(s), 1);
    }
}

// Turns the message of a thrown Bug into a string that can be compared. Any other exception passes
// through and fails the test.
template <class F>
std::string bugOf(F f)
{
    try {
        f();
    } catch (const Bug& bug) {
        return bug.what();
    }
    return "no Bug";
}

TEST_F(Variables, AccessesThatMustNotHappen)
{
    ConstantVariable* constant = table->addConstant(root, symbol("N"), 7);
    Location* location = table->addLocation(root, symbol("A"), 0, locations[0]);
    Variable plain;
    GlobalState* st = state();
    const std::string get = "Variable::getValue() should never be called.";
    const std::string set = "Variable::setValue() should never be called.";
    EXPECT_EQ(bugOf([&] { plain.getValue(st); }), get);
    EXPECT_EQ(bugOf([&] { plain.setValue(st, 0); }), set);
    // Which message appears tells how increment works: it reads before it writes. The plain
    // variable already fails on the read, while the constant can be read and fails on the write.
    EXPECT_EQ(bugOf([&] { plain.increment(st, 1); }), get);
    // Refused even though 7 is the value it already has.
    EXPECT_EQ(bugOf([&] { constant->setValue(st, 7); }), set);
    EXPECT_EQ(bugOf([&] { constant->increment(st, 1); }), set);
    EXPECT_EQ(bugOf([&] { location->setValue(st, 1); }), set);
    EXPECT_EQ(constant->getValue(nullptr), 7);
}

TEST_F(Variables, NamesAndPrintedForms)
{
    RegularVariable* a = integer("P.a", 0, 1);
    MetaVariable* m = meta("m", 0, 1);
    ClockVariable* x = clock("x");
    ConstantVariable* n = table->addConstant(root, symbol("N"), -4);
    // Symbol and name differ on purpose, to show that the name wins.
    StaticVariable* s = table->addStaticVariable(root, symbol("sym"), "own name", 0, 1);
    Location* loc = table->addLocation(root, symbol("B"), 0, locations[1]);
    // Without a parent and without a symbol the name must come out empty instead of failing.
    ConstantVariable* orphan = table->addConstant(nullptr, {}, 9);

    // State kinds take the registry's name, clocks the clock registry's,
    // locations their control state's, static variables their own.
    struct Case
    {
        Variable* variable;
        std::string name;
    };
    const Case cases[] = {
        {root, ""}, {a, "P.a"},      {m, "m"},     {x, "x"},
        {n, "N"},   {s, "own name"}, {loc, "P.B"}, {orphan, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.variable->getName(), c.name) << c.variable->getIndex();

    auto printed = [](const Variable* v) {
        std::ostringstream out;
        v->print(out);
        return out.str();
    };
    // The root is a constant with value 0 and an empty name, hence the two spaces in a row.
    EXPECT_EQ(printed(root), "0: const  = 0"); // no name
    // Constants print their value as well; the other kinds printed here give only index and name.
    EXPECT_EQ(printed(n), std::to_string(n->getIndex()) + ": const N = -4");
    EXPECT_EQ(printed(a), std::to_string(a->getIndex()) + ": P.a");
    EXPECT_EQ(printed(s), std::to_string(s->getIndex()) + ": own name");
}

TEST_F(Variables, TableNumbersAndTreeLinks)
{
    const ORKA::symbol_t g = symbol("g"), h = symbol("h");
    // The tree built here is root with P and g, P with f and h, and f with its own g. The table
    // order is the order of the calls: root, P, g, f, f.g, P.h, temporary.
    ConstantVariable* process = table->addConstant(root, symbol("P"), 0);
    RegularVariable* globalG = table->addVariable(root, g, 0);
    ConstantVariable* function = table->addConstant(process, symbol("f"), 40);
    StaticVariable* localG = table->addStaticVariable(function, g, "f.g", 0, 1);
    StaticVariable* localH = table->addStaticVariable(process, h, "P.h", 0, 1);
    // A null parent puts the variable in the table, where it gets an index, but in no scope.
    StaticVariable* temporary = table->addStaticVariable(nullptr, {}, "", INT_MIN, INT_MAX);

    // Positions are indices; the root is entry 0.
    ASSERT_EQ(table->size(), 7u);
    for (unsigned i = 0; i < table->size(); ++i)
        EXPECT_EQ((*table)[i]->getIndex(), i);
    EXPECT_EQ((*table)[0], root);
    EXPECT_EQ(temporary->getParent(), nullptr);
    EXPECT_EQ(root->size(), 2);

    // Children in the order added, by position and by link.
    EXPECT_EQ(process->size(), 2);
    EXPECT_EQ(process->getChild(0u), function);
    EXPECT_EQ(process->getChild(1u), localH);
    // A position past the last child gives null rather than an error.
    EXPECT_EQ(process->getChild(2u), nullptr);
    EXPECT_EQ(localG->getChild(0u), nullptr);
    EXPECT_EQ(process->getFirstChild(), function);
    EXPECT_EQ(function->getNextSibling(), localH);
    EXPECT_EQ(localH->getNextSibling(), nullptr);
    EXPECT_EQ(localG->getParent(), function);
    EXPECT_EQ(process->getChild(h), localH);
    // getChild looks only at direct children, so P finds neither the g of f below it nor the
    // global one above it.
    EXPECT_EQ(process->getChild(g), nullptr);

    // Lookup runs outward: f's own g shadows the global one, P's h is found
    // from two levels down, the global g from P's scope.
    EXPECT_EQ(root->getChild(g), globalG);
    EXPECT_EQ(localG->resolve(g), localG);
    EXPECT_EQ(function->resolve(g), localG);
    EXPECT_EQ(function->resolve(h), localH);
    EXPECT_EQ(process->resolve(g), globalG);
    EXPECT_EQ(localG->resolve(symbol("nowhere")), nullptr);
    // With no children and no parent there is no scope to search.
    EXPECT_EQ(temporary->resolve(g), nullptr);

    // Clearing drops the root entry as well, so the size is 0 and not 1.
    table->clear();
    EXPECT_EQ(table->size(), 0u);
}

// A scope of many symbols answers as a short one: the first child of each
// symbol, also for children appended after the first lookup, and none for
// a symbol it does not hold; the links stay in order.
TEST_F(Variables, ManyChildrenAreFoundByTheirFirstSymbol)
{
    // The same answers are demanded of a scope with few children and of one with hundreds, so a
    // lookup that works differently for large scopes may not change what is found.
    for (unsigned n : {3u, 17u, 200u}) {
        SCOPED_TRACE(n);
        // Each round hangs a new scope under the root, so the counts below concern this scope
        // alone.
        ConstantVariable* scope = table->addConstant(root, symbol("S"), 0);
        std::vector<ORKA::symbol_t> symbols;
        std::vector<Variable*> first;
        for (unsigned i = 0; i < n; ++i) {
            symbols.push_back(symbol("v" + std::to_string(i)));
            first.push_back(table->addConstant(scope, symbols.back(), static_cast<int>(i)));
        }
        // A second child of v0, and elements without a symbol.
        table->addConstant(scope, symbols[0], -1);
        Variable* unnamed = table->addConstant(scope, {}, -2);
        table->addConstant(scope, {}, -3);
        for (unsigned i = 0; i < n; ++i)
            EXPECT_EQ(scope->getChild(symbols[i]), first[i]);
        // An empty symbol is a valid key: it finds the first child that was added without one.
        EXPECT_EQ(scope->getChild(ORKA::symbol_t()), unnamed);
        // Appended after the lookups: found, and the earlier child stays.
        const ORKA::symbol_t late = symbol("late");
        Variable* lateChild = table->addConstant(scope, late, 1);
        // A second child for v1 arrives after v1 has been looked up, and must not replace the
        // answer.
        table->addConstant(scope, symbols[1], -4);
        EXPECT_EQ(scope->getChild(late), lateChild);
        EXPECT_EQ(scope->getChild(symbols[1]), first[1]);
        EXPECT_EQ(scope->getChild(symbol("v0")), nullptr); // another symbol of that name
        // v0 has no children, so the search moves out to its scope and finds the late child there.
        EXPECT_EQ(first[0]->resolve(late), lateChild);
        // The five extra children are the second v0, two without a symbol, late and the second v1.
        EXPECT_EQ(scope->size(), static_cast<int>(n) + 5);
        int linked = 0;
        // Walks the sibling links and compares each step with the lookup by position, so both
        // views must agree in order and in length.
        for (Variable* v = scope->getFirstChild(); v != nullptr; v = v->getNextSibling())
            EXPECT_EQ(v, scope->getChild(static_cast<unsigned>(linked++)));
        EXPECT_EQ(linked, scope->size());
    }
}

TEST_F(Variables, ExtractOffsetsAndClocksByExactKind)
{
    // The padding pushes the wanted integer to offset 4, and the meta variables below do the same
    // in their own table. The constant's value is 4 too, so several kinds share one number.
    integer("pad", 0, 1);
    integer("pad2", 0, 1);
    integer("pad3", 0, 1);
    integer("pad4", 0, 1);
    RegularVariable* four = integer("four", 0, 1);
    meta("m0", 0, 1);
    meta("m1", 0, 1);
    meta("m2", 0, 1);
    meta("m3", 0, 1);
    MetaVariable* metaFour = meta("m4", 0, 1);
    ClockVariable* x = clock("x");
    ClockVariable* y = clock("y");
    ConstantVariable* constant = table->addConstant(root, symbol("N"), 4);
    StaticVariable* s = table->addStaticVariable(root, symbol("s"), "s", 0, 9);
    ASSERT_EQ(four->getOffset(), 4);
    ASSERT_EQ(metaFour->getOffset(), 4);

    const std::set<const Variable*> mixed = {four, metaFour, x, constant, s};
    EXPECT_EQ(table->extractVariables(mixed), std::set<unsigned>{4});
    // The clock contributes its matrix index, 1 for x, and the other kinds contribute nothing.
    EXPECT_EQ(table->extractClocks(mixed), std::set<unsigned>{1});
    EXPECT_EQ(table->extractClocks({x, y, four}), (std::set<unsigned>{1, 2}));
    EXPECT_EQ(table->extractVariables({}), std::set<unsigned>{});
    // Offset 4 and value 4 would both vanish in the {4} expected of the mixed set, so these two
    // kinds are asked for alone and must yield nothing.
    EXPECT_EQ(table->extractVariables({metaFour, constant}), std::set<unsigned>{});
}

} // namespace
