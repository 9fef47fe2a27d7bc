/*
 * Builds timed automata networks through TimedAutomataSystem and checks the records, indices,
 * names and messages that result. Names live in frames of symbols, and the data of a symbol points
 * back to the record that declares it, so many checks compare addresses and symbols instead of
 * names. The adders are first tried one call at a time from a table of cases, then together in a
 * larger network, then in bulk to show that records don't move as the network grows. The last
 * tests cover the order in which a visitor is led through a network and the destruction of
 * function bodies along with their system.
 */
#include "modellang/system.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "modellang/statement.h"
#include "modellang/tests/expression_fixture.h"

using namespace ORKA;
using fixture::num;

namespace {

// The constant prefix is what makes a variable count as a constant: the cases below expect a
// global or template variable of this type in getConstants and getConstantValuation, and a plain
// INT one to stay out of them.
const type_t CONST_INT = type_t::INT.setPrefix(true, prefix::CONSTANT);

// Makes a fresh frame without a parent and gives each name an INT symbol that has no record behind
// it, hence the nullptr. Symbols are compared by identity in these tests, so a caller that wants
// to check or map a parameter later must keep this frame or read the template's parameters.
frame_t parameters(std::vector<const char*> names)
{
    frame_t frame = frame_t::createFrame();
    for (const char* name : names) {
        frame.addSymbol(name, type_t::INT, nullptr);
    }
    return frame;
}

// Resolves a name from the global frame, so where a name was added twice it yields the symbol that
// holds the name now. A name that isn't found fails the test but still returns a default symbol,
// because the fatal ASSERT macros can't be used in a function that returns a value.
symbol_t lookup(TimedAutomataSystem& system, const std::string& name)
{
    symbol_t found;
    EXPECT_TRUE(system.getGlobals().frame.resolve(name, found)) << name;
    return found;
}

// A new network already holds six global symbols: five type names and the clock t(0). Tests that
// count global variables must therefore allow for one that they didn't add.
TEST(Network, NewNetwork)
{
    TimedAutomataSystem system;
    const frame_t globals = system.getGlobals().frame;
    EXPECT_FALSE(globals.hasParent());
    // Fatal, because the indexing below relies on these six entries: 0 to 4 are the type names and
    // 5 is the clock.
    ASSERT_EQ(globals.getSize(), 6);
    const char* names[] = {"bool", "int", "chan", "clock", "void"};
    const type_t named[] = {type_t::BOOL, type_t::INT, type_t::CHANNEL, type_t::CLOCK,
                            type_t::VOID_TYPE};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(globals[k].getName(), names[k]);
        // A type name is a symbol whose type is NTYPE wrapped around the type it stands for. It
        // has no variable record, so its data is null, unlike that of the clock at index 5.
        EXPECT_EQ(globals[k].getType().getBase(), type_t::NTYPE);
        EXPECT_EQ(globals[k].getType().getSub(), named[k]);
        EXPECT_EQ(globals[k].getData(), nullptr);
    }
    EXPECT_EQ(globals[5].getName(), "t(0)");
    EXPECT_EQ(globals[5].getType(), type_t::CLOCK);
    ASSERT_EQ(system.getGlobals().variables.size(), 1u);
    // Must be a reference: the check on getData below compares the address of the stored record,
    // and a copy would have another one.
    const variable_t& clock = system.getGlobals().variables.front();
    EXPECT_EQ(clock.symbol, globals[5]);
    EXPECT_EQ(globals[5].getData(), &clock);
    EXPECT_TRUE(clock.initialiser.empty());
    EXPECT_TRUE(system.getGlobals().functions.empty());
    EXPECT_TRUE(system.getConstants().empty());
    EXPECT_TRUE(system.getConstantValuation().empty());
    EXPECT_TRUE(system.getTemplates().empty());
    EXPECT_TRUE(system.getProcesses().empty());
    EXPECT_TRUE(system.getBeforeUpdate().empty());
    EXPECT_TRUE(system.getAfterUpdate().empty());
}

// One adder call on a network prepared by `setup`, the message it must throw
// ("" for none) and what must hold afterwards, thrown or not.
struct AdderCase
{
    // Shown by SCOPED_TRACE with each failure, which is how a failing case is told apart from the
    // others in the shared loop.
    const char* what;
    // Runs outside the try block, so a setup must not throw; the call under test belongs in `act`.
    std::function<void(TimedAutomataSystem&)> setup;
    std::function<void(TimedAutomataSystem&)> act;
    std::string message;
    std::function<void(TimedAutomataSystem&)> check;
};

// Needs a network with at least one template, since front() on an empty container is undefined.
// Returns a reference so that cases can add to the stored template and compare its address.
template_t& first(TimedAutomataSystem& s)
{
    return s.getTemplates().front();
}

TEST(Network, Adders)
{
    auto nothing = [](TimedAutomataSystem&) {};
    auto withTemplate = [](TimedAutomataSystem& s) { s.addTemplate("T", parameters({"p"})); };
    // Long enough to show that messages are cut at 255 characters: the fixed text before the name
    // takes 35, so 220 of the 300 letters are expected to remain. The lambdas capture this string
    // by reference, which works because it outlives the loop that calls them.
    const std::string longName(300, 'n');

    const AdderCase cases[] = {
        {"global variable", nothing,
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), type_t::INT, "x", num(3)); },
         "",
         [](TimedAutomataSystem& s) {
             const variable_t& x = s.getGlobals().variables.back();
             EXPECT_EQ(x.symbol.getName(), "x");
             EXPECT_EQ(x.initialiser.getValue(), 3);
             // The symbol must point to the stored record itself, which is why x is bound by
             // reference above.
             EXPECT_EQ(x.symbol.getData(), &x);
             EXPECT_TRUE(s.getConstants().empty());
         }},
        {"duplicate global constant",
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), CONST_INT, "x", num(1)); },
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), CONST_INT, "x", num(2)); },
         "Duplicate definition of identifier x",
         [](TimedAutomataSystem& s) {
             auto& variables = s.getGlobals().variables;
             ASSERT_EQ(variables.size(), 3u); // t(0), x, x
             // The record is appended even though the call throws, but without its initialiser:
             // the 2 passed in `act` is gone, while the first x keeps its 1.
             const variable_t& duplicate = variables.back();
             EXPECT_TRUE(duplicate.initialiser.empty());
             // Constants are keyed by symbol and not by name, so the second x can be missing here
             // while the first one is still found with its value.
             EXPECT_EQ(s.getConstants().count(duplicate.symbol), 0u);
             EXPECT_EQ(s.getConstantValuation().count(duplicate.symbol), 0u);
             EXPECT_EQ(s.getConstants().size(), 1u);
             EXPECT_EQ(s.getConstantValuation().at(variables[1].symbol).getValue(), 1);
             EXPECT_EQ(lookup(s, "x"), duplicate.symbol); // the later one took the name
         }},
        {"global named like a type name", nothing,
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), type_t::INT, "clock", {}); },
         "Duplicate definition of identifier clock",
         [](TimedAutomataSystem& s) { EXPECT_EQ(s.getGlobals().variables.size(), 2u); }},
        {"long duplicate name",
         [&longName](TimedAutomataSystem& s) {
             s.addVariable(&s.getGlobals(), type_t::INT, longName, {});
         },
         [&longName](TimedAutomataSystem& s) {
             s.addVariable(&s.getGlobals(), type_t::INT, longName, {});
         },
         ("Duplicate definition of identifier " + longName).substr(0, 255),
         [](TimedAutomataSystem& s) { EXPECT_EQ(s.getGlobals().variables.size(), 3u); }},
        {"template variable named like a type name", withTemplate,
         [](TimedAutomataSystem& s) { s.addVariable(&first(s), type_t::INT, "clock", {}); }, "",
         [](TimedAutomataSystem& s) { EXPECT_EQ(first(s).variables.size(), 1u); }},
        {"template variable named like a global",
         [](TimedAutomataSystem& s) {
             // Only names in the same frame clash. The template's frame has the global frame as
             // its parent, so a template variable may hide the global g or the type name clock
             // without a message, whereas parameters sit in the template's own frame and p is
             // refused.
             s.addVariable(&s.getGlobals(), type_t::INT, "g", {});
             s.addTemplate("T", frame_t::createFrame());
         },
         [](TimedAutomataSystem& s) { s.addVariable(&first(s), type_t::INT, "g", {}); }, "",
         nothing},
        {"template variable named like a parameter", withTemplate,
         [](TimedAutomataSystem& s) { s.addVariable(&first(s), type_t::INT, "p", {}); },
         "Duplicate definition of identifier p",
         [](TimedAutomataSystem& s) { EXPECT_EQ(first(s).variables.size(), 1u); }},
        {"template constant", withTemplate,
         [](TimedAutomataSystem& s) { s.addVariable(&first(s), CONST_INT, "k", num(4)); }, "",
         [](TimedAutomataSystem& s) {
             // Constants of a template are recorded in the same system-wide maps as global ones,
             // so the symbol is needed as the key.
             const symbol_t k = first(s).variables.back().symbol;
             EXPECT_EQ(s.getConstants().count(k), 1u);
             EXPECT_EQ(s.getConstantValuation().at(k).getValue(), 4);
         }},
        {"duplicate location",
         [](TimedAutomataSystem& s) { s.addTemplate("T", parameters({}))->addLocation("L", {}); },
         [](TimedAutomataSystem& s) { first(s).addLocation("L", num(7)); },
         "Duplicate definition of L",
         [](TimedAutomataSystem& s) {
             // As with variables, the duplicate is stored before the exception leaves the call,
             // but a location keeps the expression it was given: the invariant is still 7. Its
             // index is 1, its position among the template's locations.
             const state_t& second = first(s).states.back();
             EXPECT_EQ(first(s).states.size(), 2u);
             EXPECT_EQ(second.index, 1);
             EXPECT_EQ(second.invariant.getValue(), 7);
             EXPECT_EQ(second.symbol.getType(), type_t::LOCATION);
             EXPECT_EQ(second.symbol.getData(), &second);
         }},
        {"location named like a parameter", withTemplate,
         [](TimedAutomataSystem& s) { first(s).addLocation("p", {}); }, "Duplicate definition of p",
         nothing},
        {"one location name in two templates",
         [](TimedAutomataSystem& s) { s.addTemplate("T", parameters({}))->addLocation("L", {}); },
         [](TimedAutomataSystem& s) { s.addTemplate("U", parameters({}))->addLocation("L", {}); },
         "", nothing},
        {"duplicate function",
         [](TimedAutomataSystem& s) {
             function_t* f = nullptr;
             EXPECT_TRUE(s.getGlobals().addFunction(type_t::VOID_TYPE, "f", f));
             EXPECT_EQ(f, &s.getGlobals().functions.back());
         },
         [](TimedAutomataSystem& s) {
             // addFunction reports a duplicate by returning false instead of throwing, which is
             // why the expected message is empty. It still appends a record and points f at it, so
             // a caller gets a usable function either way.
             function_t* f = nullptr;
             EXPECT_FALSE(s.getGlobals().addFunction(type_t::VOID_TYPE, "f", f));
             EXPECT_EQ(f, &s.getGlobals().functions.back());
             EXPECT_EQ(f->symbol.getData(), f);
             EXPECT_EQ(f->body, nullptr);
         },
         "", [](TimedAutomataSystem& s) { EXPECT_EQ(s.getGlobals().functions.size(), 2u); }},
        {"function named like a variable",
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), type_t::INT, "f", {}); },
         [](TimedAutomataSystem& s) {
             // Functions and variables share one frame, so a function clashes with a variable of
             // the same name too.
             function_t* f = nullptr;
             EXPECT_FALSE(s.getGlobals().addFunction(type_t::VOID_TYPE, "f", f));
         },
         "", nothing},
        {"function local constant and duplicate",
         [](TimedAutomataSystem& s) {
             function_t* f = nullptr;
             s.getGlobals().addFunction(type_t::VOID_TYPE, "f", f);
             // The body's frame is a child of the global one, and k goes into it before the block
             // is built from it. `act` then reaches the same k through the block's frame, which is
             // what makes its own k a duplicate.
             frame_t body = frame_t::createFrame(s.getGlobals().frame);
             s.addVariableToFunction(f, body, CONST_INT, "k", num(1));
             f->body = new BlockStatement(body);
         },
         [](TimedAutomataSystem& s) {
             function_t& f = s.getGlobals().functions.back();
             s.addVariableToFunction(&f, f.body->frame, type_t::INT, "k", num(2));
         },
         "Duplicate definition of identifier k",
         [](TimedAutomataSystem& s) {
             // Both locals end up in the function's own list, and as with globals the duplicate
             // loses its initialiser: 1 stays, 2 is dropped.
             const function_t& f = s.getGlobals().functions.back();
             ASSERT_EQ(f.variables.size(), 2u);
             EXPECT_EQ(f.variables.front().initialiser.getValue(), 1);
             EXPECT_TRUE(f.variables.back().initialiser.empty());
             EXPECT_EQ(f.variables.back().symbol.getData(), &f.variables.back());
             EXPECT_TRUE(s.getConstants().empty()); // locals never are constants of the network
             EXPECT_TRUE(s.getConstantValuation().empty());
         }},
        {"process of a template without parameters",
         [](TimedAutomataSystem& s) { s.addTemplate("T", parameters({})); },
         [](TimedAutomataSystem& s) { s.addProcess(lookup(s, "T")); }, "",
         [](TimedAutomataSystem& s) {
             // The process gets a symbol of its own that takes the template's name but has the
             // type PROCESS, with the template's frame inside. From then on the name leads to the
             // process, so the template has to be reached by its own symbol.
             const process_t& p = s.getProcesses().front();
             EXPECT_EQ(p.templ, &first(s));
             EXPECT_TRUE(p.mapping.empty());
             EXPECT_EQ(p.index, 0);
             EXPECT_EQ(p.symbol.getName(), "T");
             EXPECT_EQ(p.symbol.getData(), &p);
             EXPECT_EQ(p.symbol.getType().getBase(), type_t::PROCESS);
             EXPECT_EQ(p.symbol.getType().getFrame(), first(s).frame);
             EXPECT_EQ(lookup(s, "T"), p.symbol); // the process took over the name
         }},
        {"process of a template with a parameter", withTemplate,
         [](TimedAutomataSystem& s) { s.addProcess(lookup(s, "T")); },
         "Invalid use of parameterised template: T",
         [](TimedAutomataSystem& s) {
             // The refusal comes before anything is added, unlike with duplicates: no process
             // record is left and T still names the template.
             EXPECT_TRUE(s.getProcesses().empty());
             EXPECT_EQ(lookup(s, "T"), first(s).symbol);
         }},
        {"process of a variable",
         [](TimedAutomataSystem& s) { s.addVariable(&s.getGlobals(), type_t::INT, "x", {}); },
         [](TimedAutomataSystem& s) { s.addProcess(lookup(s, "x")); }, "Not a template: x",
         [](TimedAutomataSystem& s) { EXPECT_TRUE(s.getProcesses().empty()); }},
        {"process of an instantiation",
         [](TimedAutomataSystem& s) {
             template_t* t = s.addTemplate("T", parameters({"p", "q"}));
             instance_t* i = s.addInstance("I", t);
             // addInstance leaves the mapping empty, so the caller fills in the arguments, keyed
             // by the symbols of the template's own parameters: p gets 5 and q gets 6.
             i->mapping[t->parameters[0]] = num(5);
             i->mapping[t->parameters[1]] = num(6);
         },
         [](TimedAutomataSystem& s) { s.addProcess(lookup(s, "I")); }, "",
         [](TimedAutomataSystem& s) {
             // The process refers to the template T and not to the instance, but carries the
             // instance's name and arguments; the second parameter, q, still maps to 6.
             const process_t& p = s.getProcesses().front();
             EXPECT_EQ(p.templ, &first(s));
             ASSERT_EQ(p.mapping.size(), 2u);
             EXPECT_EQ(p.mapping.at(first(s).parameters[1]).getValue(), 6);
             EXPECT_EQ(p.symbol.getName(), "I");
             EXPECT_EQ(p.symbol.getType().getFrame(), first(s).frame);
         }},
    };
    for (const AdderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new network for each case, so that names and records left by one can't cause clashes
        // or change counts in the next.
        TimedAutomataSystem system;
        c.setup(system);
        std::string thrown;
        try {
            c.act(system);
        } catch (const TypeException& e) {
            thrown = e.what();
        }
        // `thrown` stays empty if nothing is thrown, so one comparison covers both outcomes. It is
        // not fatal, so `check` still runs after a wrong message; a fatal failure inside `check`
        // leaves just that lambda, and the loop goes on.
        EXPECT_EQ(thrown, c.message);
        c.check(system);
    }
}

TEST(Network, TemplatesEdgesInstancesAndIndices)
{
    TimedAutomataSystem system;
    // Kept in a variable because the checks below and the instance's mapping need these very
    // symbols; a second call with the same names would make different ones.
    const frame_t params = parameters({"p", "q"});
    template_t* t = system.addTemplate("T", params);
    template_t* u = system.addTemplate("U", parameters({}));
    EXPECT_EQ(t->index, 0);
    EXPECT_EQ(u->index, 1);
    EXPECT_EQ(t->parameters, params);
    EXPECT_EQ(t->symbol.getType().getBase(), type_t::TEMPLATE);
    EXPECT_EQ(t->symbol.getType().getParameters(), params);
    EXPECT_EQ(t->symbol.getData(), t);
    // A default symbol stands for an initial location that hasn't been set; adding a template
    // doesn't choose one.
    EXPECT_TRUE(t->initialLocation == symbol_t());
    ASSERT_TRUE(t->frame.hasParent());
    EXPECT_EQ(t->frame.getParent(), system.getGlobals().frame);
    ASSERT_EQ(t->frame.getSize(), 2);
    // The template's frame starts with the parameter symbols themselves, not with new ones of the
    // same name.
    EXPECT_EQ(t->frame[0], params[0]);
    EXPECT_EQ(t->frame.getIndexOf("q"), 1);

    state_t* a = t->addLocation("A", {});
    state_t* b = t->addLocation("B", num(1));
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    // Two ways of counting meet here. The index of a location counts the template's locations, so
    // B has 1, while its place in the frame comes after p, q and A, so it is 3.
    EXPECT_EQ(t->frame.getIndexOf("B"), 3);
    // Edges have no names, so several between the same two locations are accepted and simply
    // numbered 0, 1 and 2.
    for (int k = 0; k < 3; ++k) {
        edge_t* e = t->addEdge(a->symbol, b->symbol);
        EXPECT_EQ(e->index, k);
        EXPECT_EQ(e->source, a);
        EXPECT_EQ(e->target, b);
        EXPECT_EQ(e->select, frame_t());
        EXPECT_TRUE(e->guard.empty());
        EXPECT_TRUE(e->assignment.empty());
        EXPECT_TRUE(e->sync.empty());
    }
    // Edge numbers are counted per template: u starts at 0 although t already has three.
    EXPECT_EQ(u->addEdge(a->symbol, a->symbol)->index, 0);

    instance_t* i = system.addInstance("I", t);
    EXPECT_EQ(i->templ, t);
    EXPECT_EQ(i->symbol.getType(), type_t::INSTANCE);
    EXPECT_EQ(i->symbol.getData(), i);
    EXPECT_TRUE(i->mapping.empty());
    i->mapping[params[0]] = num(1);
    i->mapping[params[1]] = num(2);
    instance_t* again = system.addInstance("I", t); // no duplicate check
    EXPECT_NE(again, i);
    EXPECT_EQ(lookup(system, "I").getData(), again);

    EXPECT_EQ(system.addProcess(i->symbol)->index, 0);
    // One template can give several processes, each with the next index. The symbol is passed
    // rather than looked up, since after the first of these calls the name U belongs to the
    // process.
    EXPECT_EQ(system.addProcess(u->symbol)->index, 1);
    EXPECT_EQ(system.addProcess(u->symbol)->index, 2);

    // Progress measures are stored with the declarations they are added to, global or of a
    // template, and the guard may be empty.
    system.addProgressMeasure(&system.getGlobals(), expression_t(), num(1));
    system.addProgressMeasure(t, num(2), num(3));
    ASSERT_EQ(system.getGlobals().progress.size(), 1u);
    EXPECT_TRUE(system.getGlobals().progress[0].guard.empty());
    EXPECT_EQ(t->progress[0].guard.getValue(), 2);
    EXPECT_EQ(t->progress[0].measure.getValue(), 3);

    system.setBeforeUpdate(num(8));
    system.setAfterUpdate(num(9));
    EXPECT_EQ(system.getBeforeUpdate().getValue(), 8);
    EXPECT_EQ(system.getAfterUpdate().getValue(), 9);
}

// Symbols hold plain pointers to their records, so a record must keep its address while others are
// added. A container that moves its elements when it grows, as std::vector does, would leave these
// pointers dangling; a thousand additions of each kind make such a move show up.
TEST(Network, RecordAddressesStayWhileTheNetworkGrows)
{
    const int count = 1000;
    TimedAutomataSystem system;
    declarations_t& globals = system.getGlobals();
    // Added before the loop, so Big is template 0 and T0, T1 and so on follow from index 1; the
    // last loop relies on this offset.
    template_t* big = system.addTemplate("Big", parameters({}));
    std::vector<std::pair<symbol_t, const void*>> named; // symbol and its record as added
    for (int k = 0; k < count; ++k) {
        const std::string n = std::to_string(k);
        variable_t* v = system.addVariable(&globals, type_t::INT, "v" + n, num(k));
        named.emplace_back(v->symbol, v);
        function_t* f = nullptr;
        globals.addFunction(type_t::VOID_TYPE, "f" + n, f);
        named.emplace_back(f->symbol, f);
        state_t* s = big->addLocation("L" + n, {});
        named.emplace_back(s->symbol, s);
        variable_t* local = system.addVariable(big, type_t::INT, "w" + n, {});
        named.emplace_back(local->symbol, local);
        template_t* t = system.addTemplate("T" + n, parameters({}));
        named.emplace_back(t->symbol, t);
        instance_t* i = system.addInstance("I" + n, t);
        named.emplace_back(i->symbol, i);
        // The process takes over the name of T<k>, but t->symbol still belongs to the template, so
        // both records can be checked separately.
        process_t* p = system.addProcess(t->symbol);
        named.emplace_back(p->symbol, p);
    }
    // Joins neighbouring locations, so edge number k - 1 runs from location k - 1 to location k.
    // This makes 999 edges, and edge 5, for example, must still point to locations 5 and 6 at the
    // end.
    for (int k = 1; k < count; ++k) {
        big->addEdge(big->states[k - 1].symbol, big->states[k].symbol);
    }
    // Compares with the addresses noted when the records were added. The loops after it start from
    // the containers instead, and so also cover the clock t(0) and the edges, which aren't in
    // `named`.
    for (const auto& [symbol, record] : named) {
        ASSERT_EQ(symbol.getData(), record) << symbol.getName();
    }
    for (const variable_t& v : globals.variables) {
        EXPECT_EQ(v.symbol.getData(), &v);
    }
    for (const state_t& s : big->states) {
        EXPECT_EQ(s.symbol.getData(), &s);
        EXPECT_EQ(s.symbol.getName(), "L" + std::to_string(s.index));
    }
    for (const edge_t& e : big->edges) {
        EXPECT_EQ(e.source, &big->states[e.index]);
        EXPECT_EQ(e.target, &big->states[e.index + 1]);
    }
    int k = 0;
    for (const process_t& p : system.getProcesses()) {
        EXPECT_EQ(p.index, k);
        // The offset of one skips Big: process 0 belongs to T0, which is template 1.
        EXPECT_EQ(p.templ, &system.getTemplates()[k + 1]);
        EXPECT_EQ(p.templ->symbol.getData(), p.templ);
        ++k;
    }
}

// Logs every visit; refuses the templates named in `skip`.
class Recorder : public SystemVisitor
{
public:
    std::vector<std::string> log;
    // Must be set before accept is called; the name is compared with that of each template as the
    // walk reaches it.
    std::string skip;
    void visitSystemBefore(TimedAutomataSystem*) override { log.push_back("system before"); }
    void visitSystemAfter(TimedAutomataSystem*) override { log.push_back("system after"); }
    void visitVariable(variable_t& v) override { log.push_back("var " + v.symbol.getName()); }
    bool visitTemplateBefore(template_t& t) override
    {
        log.push_back("template " + t.symbol.getName());
        // Returning false makes the walk pass over the template's contents and its
        // visitTemplateAfter. The entry is logged first, so a refused template still appears once.
        return t.symbol.getName() != skip;
    }
    void visitTemplateAfter(template_t& t) override
    {
        log.push_back("after " + t.symbol.getName());
    }
    void visitState(state_t& s) override { log.push_back("state " + s.symbol.getName()); }
    void visitEdge(edge_t& e) override { log.push_back("edge " + std::to_string(e.index)); }
    void visitInstance(instance_t& i) override { log.push_back("instance " + i.symbol.getName()); }
    void visitProcess(process_t& p) override { log.push_back("process " + p.symbol.getName()); }
    void visitFunction(function_t& f) override { log.push_back("function " + f.symbol.getName()); }
};

// The walk goes by kind and not by order of addition, so the network is deliberately filled in
// another order: gf is added before g, and locations before variables, yet variables and then
// functions are expected first.
TEST(Network, VisitOrder)
{
    TimedAutomataSystem system;
    function_t* f = nullptr;
    system.getGlobals().addFunction(type_t::VOID_TYPE, "gf", f);
    system.addVariable(&system.getGlobals(), type_t::INT, "g", {});
    // Neither this measure nor the before-update expression set below leaves an entry in the
    // expected log.
    system.addProgressMeasure(&system.getGlobals(), {}, num(1));
    for (const char* name : {"A", "B", "C"}) {
        template_t* t = system.addTemplate(name, parameters({"p"}));
        const std::string n = name;
        t->addLocation(n + "0", {});
        t->addLocation(n + "1", {});
        t->addEdge(t->states[0].symbol, t->states[1].symbol);
        system.addVariable(t, type_t::INT, n + "v", {});
        t->addFunction(type_t::VOID_TYPE, n + "f", f);
    }
    // A has a parameter, so a process made straight from its symbol would be refused; going
    // through an instance is accepted, even with the mapping left empty.
    system.addInstance("I", &system.getTemplates()[0]);
    system.addProcess(lookup(system, "I"));
    system.setBeforeUpdate(num(1));

    Recorder recorder;
    recorder.skip = "B";
    system.accept(recorder);
    // B has one line and no "after B" because it is refused. "edge 0" occurs twice since A and C
    // each number their own edges, and the parameter p yields no "var" entry.
    const std::vector<std::string> expected = {
        "system before", "var t(0)",   "var g",       "function gf", "template A", "var Av",
        "function Af",   "state A0",   "state A1",    "edge 0",      "after A",    "template B",
        "template C",    "var Cv",     "function Cf", "state C0",    "state C1",   "edge 0",
        "after C",       "instance I", "process I",   "system after"};
    EXPECT_EQ(recorder.log, expected);

    // The defaults do nothing and let every template through.
    SystemVisitor defaults;
    system.accept(defaults);
}

// A statement that counts its own destruction in a counter owned by the test, so that the test can
// see when a body is freed.
class Tracked : public EmptyStatement
{
public:
    explicit Tracked(int& deleted) : deleted(deleted) { }
    ~Tracked() override { ++deleted; }

private:
    // A reference, so the counter has to outlive the statement.
    int& deleted;
};

TEST(Network, DestroysFunctionBodies)
{
    // Declared outside the inner block so that it still exists when the system, and with it the
    // statements, is destroyed at the closing brace.
    int deleted = 0;
    {
        TimedAutomataSystem system;
        function_t* f = nullptr;
        system.getGlobals().addFunction(type_t::VOID_TYPE, "f", f);
        // Ownership passes along with the raw pointers: the block belongs to the function and the
        // statement to the block, so the test deletes neither.
        f->body = new BlockStatement(frame_t::createFrame(system.getGlobals().frame));
        f->body->push_stat(new Tracked(deleted));
        template_t* t = system.addTemplate("T", parameters({}));
        // Reuses f for the second function; the body of the first one is now reachable only
        // through the system, which has to free it.
        t->addFunction(type_t::VOID_TYPE, "g", f);
        f->body = new BlockStatement(frame_t::createFrame(t->frame));
        f->body->push_stat(new Tracked(deleted));
        f->body->push_stat(new Tracked(deleted));
        EXPECT_EQ(deleted, 0);
    }
    // One statement from the global function and two from the template's function make 3. A lower
    // count would mean that one of the two kinds of function leaks its body.
    EXPECT_EQ(deleted, 3);
}

} // namespace
