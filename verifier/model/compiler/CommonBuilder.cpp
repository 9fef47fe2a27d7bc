/*
 * Builds the executable System from a parsed network: it registers clocks, channels and state
 * variables, lays out the scope tree and compiles locations and edges. The global frame drives the
 * work, and a process symbol met in it starts the compilation of that process, with its own frame
 * before its edges. The scope tree, program and system are shared by all steps, while each process
 * has its own compiler. Two valuations run side by side: one with all arguments of a process for
 * laying it out, one with only the fixed arguments for judging what holds in every state.
 */
#include "verifier/model/compiler/CommonBuilder.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <vector>

#include "modellang/constants.h"
#include "verifier/model/code/ExpressionAnalyser.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/code/VariableKinds.h"
#include "verifier/model/compiler/ClockUpdates.h"
#include "verifier/model/compiler/Compiler.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"

using namespace ORKA;

namespace {

// The range of containers and constants: what a state variable may hold.
constexpr int32_t STATIC_LIMIT = 1073741823;

std::string text(expression_t e)
{
    return e.toString(true);
}

base::Pointer<TCTLExpression> alwaysTrue()
{
    return new TCTLExpressionAdaptor(constant(1));
}

} // namespace

// Leaves out parameters passed by value without const, since the process may assign them and the
// argument is then just their first value. For P(int n, const int k) instantiated as P(3, 4), k
// keeps 4 while n is missing, so an analysis cannot take n for 3.
CommonBuilder::Arguments fixedArguments(const CommonBuilder::Arguments& arguments)
{
    CommonBuilder::Arguments fixed;
    for (const auto& [parameter, argument] : arguments) {
        const type_t type = parameter.getType();
        if (type.hasPrefix(prefix::REFERENCE) || type.hasPrefix(prefix::CONSTANT))
            fixed.emplace(parameter, argument);
    }
    return fixed;
}

CommonBuilder::CommonBuilder(TimedAutomataSystem* network)
    : network(network), table(new VariableTable())
{
    assert(network);
    // Must be the first addition, as position 0 of the table is the root of the scope tree.
    root = table->addConstant(nullptr, symbol_t(), 0);
}

// The program was created over the table, so it is let go before it.
CommonBuilder::~CommonBuilder()
{
    program = nullptr;
    table = nullptr;
    system = nullptr;
}

// Can run once per builder, as the assertion demands. The edge count, the system and the program
// must come before the global frame is walked, because that walk already compiles whole processes
// into them.
base::Pointer<System> CommonBuilder::build()
{
    assert(!system);
    // Counted first: a select over a wide range would otherwise unfold for
    // minutes before any limit is met.
    if (countEdges(maxEdges) > maxEdges)
        throw RuntimeError("Cannot handle systems with more than %u edges", maxEdges);
    std::deque<process_t>& processes = network->getProcesses();
    // Locations are counted per process, not per template: two processes of a template with 3
    // locations give 6.
    unsigned locationCount = 0;
    for (const process_t& process : processes)
        locationCount += static_cast<unsigned>(process.templ->states.size());
    system = new System(static_cast<unsigned>(processes.size()), locationCount);
    program = new Program(table);

    Interpreter interpreter(network->getConstantValuation());
    Compiler compiler(program.get(), table.get(), &interpreter, root);
    declarations_t& globals = network->getGlobals();
    // No process is passed, so the global frame must not hold location symbols. Global parameters
    // do not exist either, hence the empty arguments and the same valuation for both roles.
    addFrame(root, Arguments(), Valuations{interpreter, interpreter}, compiler, nullptr, "",
             globals.frame);
    addProgressMeasures(globals.progress, compiler);
    // Compiled after the frame, when the Variables it assigns are in the table.
    system->setInitialisationExpression(compiler.compileFrameInitialisation(globals.frame));
    if (!network->getBeforeUpdate().empty())
        system->addPreAssignment(compiler.compileExpression(network->getBeforeUpdate()));
    if (!network->getAfterUpdate().empty())
        system->addPostAssignment(compiler.compileExpression(network->getAfterUpdate()));
    return system;
}

// Counts the edges after unfolding selects, without building them. Every intermediate result is
// held at cap + 1, which is enough to tell that the cap is exceeded. An edge without a select
// counts as 1; one with i in int[0,9] and j in int[1,3] counts as 10 * 3 = 30.
uint64_t CommonBuilder::countEdges(uint64_t cap) const
{
    assert(cap < (uint64_t{1} << 32));
    uint64_t total = 0;
    for (const process_t& process : network->getProcesses()) {
        Interpreter values(network->getConstantValuation());
        values.addValuation(process.mapping);
        for (const edge_t& edge : process.templ->edges) {
            const frame_t select = edge.select;
            uint64_t combinations = 1;
            try {
                for (int32_t i = 0; i < select.getSize() && combinations > 0; ++i) {
                    const range_t r = values.evaluate(select[i].getType().getRange());
                    // The difference is taken in 64 bits, as the width of a full int range does
                    // not fit in 32. A reversed range is empty and makes the whole product 0,
                    // which also ends the loop.
                    const uint64_t width = r.upper < r.lower
                        ? 0
                        : static_cast<uint64_t>(int64_t{r.upper} - int64_t{r.lower}) + 1;
                    // Both factors stay below 2^33: the product fits.
                    combinations = std::min(combinations * width, cap + 1);
                }
            } catch (const InterpreterException&) {
                // A range that cannot be evaluated adds nothing here. addProcess evaluates the
                // ranges again without catching, so the error surfaces there.
                combinations = 0;
            }
            total = std::min(total + combinations, cap + 1);
        }
    }
    return total;
}

// Walks the symbols in declaration order and gives each its place under `parent`. Functions go to
// the compiler and get no Variable here. `valuations.values` sizes and resolves variables, while
// `valuations.analysis` serves the invariants of locations. `prefix` is put before names, as in
// "P.x" for x of process P.
void CommonBuilder::addFrame(Variable* parent, const Arguments& arguments, Valuations valuations,
                             Compiler& compiler, Process* process, const std::string& prefix,
                             frame_t frame)
{
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t type = symbol.getType();
        const type_t base = type.getBase();
        if (base == type_t::PROCESS) {
            addProcess(parent, *static_cast<process_t*>(symbol.getData()));
        } else if (base == type_t::LOCATION) {
            addLocation(parent, valuations.analysis, compiler, process,
                        *static_cast<state_t*>(symbol.getData()));
        } else if (base == type_t::FUNCTION) {
            compiler.addFunction(*static_cast<function_t*>(symbol.getData()));
        } else if (base == type_t::INT || base == type_t::BOOL || base == type_t::ARRAY ||
                   base == type_t::CLOCK || base == type_t::CHANNEL || base == type_t::RECORD) {
            const auto argument = arguments.find(symbol);
            // A parameter passed by value gets storage of its own like a local variable, even
            // though it has an argument; only a reference parameter with an argument goes on to be
            // resolved.
            if (argument == arguments.end() || !type.hasPrefix(prefix::REFERENCE)) {
                addVariable(parent, valuations.values, prefix + symbol.getName(), type, symbol);
                continue;
            }
            Variable* v = resolveRef(parent, valuations.values, argument->second);
            if (!v) {
                // An argument that denotes no variable: the parameter refers
                // to a constant of its value, outside the scope tree.
                v = table->addConstant(nullptr, symbol_t(),
                                       valuations.values.evaluate(argument->second));
            }
            // The parameter stores the index of what it refers to, not its value: if the argument
            // a[1] has index 17, the constant holds 17.
            table->addConstant(parent, symbol, static_cast<int>(v->getIndex()));
        } else {
            table->addConstant(parent, symbol, 0);
        }
    }
}

// Adds one variable and, for arrays and records, recursively everything inside it, parent before
// children. Only leaves take a slot in a registry. A record field q in the second element of array
// a is named "a[1].q". Array elements have no symbol of their own and are reached by position.
void CommonBuilder::addVariable(Variable* parent, Interpreter& interpreter, const std::string& name,
                                type_t type, symbol_t symbol)
{
    const type_t base = type.getBase();
    if (base == type_t::ARRAY) {
        const int32_t size = interpreter.evaluate(type.getArraySize());
        Variable* array =
            table->addStaticVariable(parent, symbol, name, -STATIC_LIMIT, STATIC_LIMIT);
        // Runs zero times for a size of 0 or less, leaving a container without children, in which
        // no index is valid.
        for (int32_t i = 0; i < size; ++i)
            addVariable(array, interpreter, name + "[" + std::to_string(i) + "]", type.getSub(),
                        symbol_t());
    } else if (base == type_t::CLOCK) {
        const int clock = ClockInfo::addClock(name);
        table->addClock(parent, symbol, static_cast<unsigned>(clock));
    } else if (base == type_t::CHANNEL) {
        const int id = ChannelInfo::addChannel(type.hasPrefix(prefix::URGENT),
                                               type.hasPrefix(prefix::BROADCAST), name, 0);
        table->addConstant(parent, symbol, id);
    } else if (base == type_t::RECORD) {
        Variable* record =
            table->addStaticVariable(parent, symbol, name, -STATIC_LIMIT, STATIC_LIMIT);
        const frame_t fields = type.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i)
            addVariable(record, interpreter, name + "." + fields[i].getName(), fields[i].getType(),
                        fields[i]);
    } else if (base == type_t::INT || base == type_t::BOOL) {
        // Tested before the range is evaluated: a constant takes no room in the state, so it lives
        // in the table with the widest limits used here.
        if (type.hasPrefix(prefix::CONSTANT)) {
            table->addDeclaredConstant(parent, symbol, name, -STATIC_LIMIT, STATIC_LIMIT);
            return;
        }
        range_t range(0, 1);
        if (base == type_t::INT)
            range = interpreter.evaluate(type.getRange());
        // Keeps the registered range from being reversed: int[5,3] is registered as 5 to 5.
        const int32_t upper = std::max(range.lower, range.upper);
        if (type.hasPrefix(prefix::META)) {
            const int offset = metaInfo.add(name, range.lower, upper, 0);
            table->addMetaVariable(parent, symbol, static_cast<unsigned>(offset));
        } else {
            const int offset = integerInfo.add(name, range.lower, upper, 0);
            table->addVariable(parent, symbol, static_cast<unsigned>(offset));
        }
    } else {
        throw Bug("Invalid variable type");
    }
}

// Finds the Variable an expression denotes at build time, or null if it denotes none. Indices and
// conditions are evaluated under `interpreter`, so for `c ? a[1] : b` with c = 1 the answer is the
// second child of a. Null passes up through enclosing indices and fields.
Variable* CommonBuilder::resolveRef(Variable* scope, Interpreter& interpreter, expression_t e)
{
    switch (e.getKind()) {
    case Constants::IDENTIFIER: return scope->resolve(e.getSymbol());
    case Constants::ARRAY_INDEX: {
        const int32_t index = interpreter.evaluate(e[1]);
        Variable* array = resolveRef(scope, interpreter, e[0]);
        // The sign is tested before the cast, which would turn -1 into a huge position.
        return array && index >= 0 ? array->getChild(static_cast<unsigned>(index)) : nullptr;
    }
    case Constants::DOT: {
        Variable* record = resolveRef(scope, interpreter, e[0]);
        return record && e.getIndex() >= 0 ? record->getChild(static_cast<unsigned>(e.getIndex()))
                                           : nullptr;
    }
    case Constants::INLINEIF:
        return resolveRef(scope, interpreter, interpreter.evaluate(e[0]) != 0 ? e[1] : e[2]);
    case Constants::COMMA: return resolveRef(scope, interpreter, e[1]);
    default: return nullptr;
    }
}

void CommonBuilder::addProcess(Variable* parent, process_t& process)
{
    Variable* scope = table->addConstant(parent, process.symbol, process.index);
    // `values` knows every argument, as array sizes and select ranges need them; `analysis` knows
    // just the fixed ones.
    Interpreter values(network->getConstantValuation());
    values.addValuation(process.mapping);
    Interpreter analysis(network->getConstantValuation());
    analysis.addValuation(fixedArguments(process.mapping));
    Compiler compiler(program.get(), table.get(), &values, scope);

    const template_t& templ = *process.templ;
    base::Pointer<Process> compiled =
        new Process(static_cast<unsigned>(templ.states.size()), process.symbol.getName());
    // Set before the frame is added, because addLocation reads the index from the process. The
    // frame in turn must precede the edges, whose ends are looked up among the locations it
    // registers.
    compiled->index = process.index;
    addFrame(scope, process.mapping, Valuations{values, analysis}, compiler, compiled.get(),
             process.symbol.getName() + ".", templ.frame);

    std::vector<base::Pointer<Edge>> edges;
    int32_t k = 0;
    for (const edge_t& edge : templ.edges) {
        const frame_t select = edge.select;
        const int32_t n = select.getSize();
        std::vector<range_t> ranges;
        bool empty = false;
        for (int32_t i = 0; i < n; ++i) {
            ranges.push_back(values.evaluate(select[i].getType().getRange()));
            // One empty range leaves no combination, so the edge produces nothing, yet `k` still
            // advances.
            empty = empty || ranges.back().upper < ranges.back().lower;
        }
        // Completes an edge and keeps it. `k` is the position in the template, so all edges
        // unfolded from one select share the same edgeIndex.
        auto add = [&](const base::Pointer<Edge>& e) {
            e->processIndex = process.index;
            e->edgeIndex = k;
            e->source = compiled->locations.at(static_cast<size_t>(edge.source->index));
            e->target = compiled->locations.at(static_cast<size_t>(edge.target->index));
            edges.push_back(e);
        };
        if (n == 0) {
            add(createEdge(scope, analysis, compiler, edge, edge.guard, edge.sync,
                           edge.assignment));
        } else if (!empty) {
            std::vector<int32_t> current;
            for (const range_t& r : ranges)
                current.push_back(r.lower);
            // One edge per combination. With ranges [0,1] and [5,6] the order is (0,5), (1,5),
            // (0,6), (1,6): a position at its upper bound is passed over, the next one is raised
            // and those before it go back to their lower bounds. When every position is at its
            // upper bound, the loop ends.
            for (;;) {
                // Starts again from the template's expressions each time, as the previous round
                // has already replaced the select symbols in its copies.
                expression_t guard = edge.guard, sync = edge.sync, assignment = edge.assignment;
                for (int32_t i = 0; i < n; ++i) {
                    guard = cloneAndReplace(guard, select[i], current[i]);
                    sync = cloneAndReplace(sync, select[i], current[i]);
                    assignment = cloneAndReplace(assignment, select[i], current[i]);
                }
                add(createEdge(scope, analysis, compiler, edge, guard, sync, assignment));
                // Odometer, position 0 fastest.
                int32_t i = 0;
                while (i < n && current[i] >= ranges[i].upper)
                    ++i;
                if (i == n)
                    break;
                ++current[i];
                for (int32_t j = 0; j < i; ++j)
                    current[j] = ranges[j].lower;
            }
        }
        ++k;
    }
    compiled->setEdges(edges);
    const state_t* initial = static_cast<const state_t*>(templ.initialLocation.getData());
    compiled->initial = compiled->locations.at(static_cast<size_t>(initial->index));
    system->setProcess(process.index, compiled);
}

// Creates the control state of one location and makes it known in three places: the system's
// location registry, the scope tree, where expressions can name it, and the process, where edges
// find their ends. A missing invariant becomes a condition that always holds, with empty text.
void CommonBuilder::addLocation(Variable* scope, Interpreter& interpreter, Compiler& compiler,
                                Process* process, state_t& location)
{
    assert(process);
    const type_t type = location.symbol.getType();
    ControlState* c =
        system->locations.add(static_cast<unsigned>(process->index),
                              static_cast<unsigned>(location.index), location.symbol.getName(),
                              type.hasPrefix(prefix::COMMITTED), type.hasPrefix(prefix::URGENT));
    // A null answer means the registry could not take another location.
    if (!c)
        throw RuntimeError("Cannot handle systems with more than 65535 locations");
    if (location.invariant.empty())
        c->setInvariant(alwaysTrue(), "");
    else
        c->setInvariant(compileTCTLExpression(scope, interpreter, compiler, location.invariant),
                        text(location.invariant));
    table->addLocation(scope, location.symbol, static_cast<unsigned>(process->index), c);
    process->setControlState(location.index, c);
}

// Compiles one edge whose select symbols have already been replaced by numbers, and records what
// it touches. The caller fills in the process, the indices and the two ends.
base::Pointer<Edge> CommonBuilder::createEdge(Variable* scope, Interpreter& interpreter,
                                              Compiler& compiler, const edge_t& edge,
                                              expression_t guard, expression_t sync,
                                              expression_t assignment)
{
    (void)edge;
    base::Pointer<Edge> e = new Edge();
    const expression_t clockGuard = extractClockGuard(guard);
    e->setGuard(compileValue(compiler, guard),
                clockGuard.empty()
                    ? alwaysTrue()
                    : compileTCTLExpression(scope, interpreter, compiler, clockGuard),
                text(guard));
    e->setAssignment(compiler.compileExpression(assignment), text(assignment));

    // The usage sets are judged under the fixed arguments, so an index that depends on a
    // changeable parameter is not tied to its first value. The same set of Variables is then split
    // by kind into clocks and state integers.
    ExpressionAnalyser analyser(interpreter, scope);
    std::set<const Variable*> reads, writes;
    analyser.collectReads(guard, reads);
    analyser.collectReads(sync, reads);
    analyser.collectReads(assignment, reads);
    analyser.collectWrites(assignment, writes);
    e->setClockUsage(table->extractClocks(reads), table->extractClocks(writes));
    e->setVariableUsage(table->extractVariables(reads), table->extractVariables(writes));

    if (sync.empty()) {
        e->setSync(constant(0), {}, "tau");
    } else {
        std::set<const Variable*> channels;
        // An index that varies, as in chan[i]!, may denote several channels, and all of them are
        // collected.
        analyser.collectPossibleIndex(sync[0], channels);
        std::set<int> ids;
        const bool sends = sync.getSync() == Constants::SYNC_SEND;
        for (const Variable* channel : channels) {
            const int id = channel->getValue(nullptr);
            // The sign carries the direction: channel 3 enters as 3 for a send and as -3 for a
            // receive.
            ids.insert(sends ? id : -id);
        }
        // A channel named for certain by constants alone (an index of
        // constant parameters, as in a template's chan[id]!) is the same on
        // every state: its value, not code that runs for each.
        std::set<const Variable*> syncReads, syncWrites;
        // Collected anew, because `reads` and `writes` also cover the guard and the assignment,
        // which say nothing about whether the channel is fixed.
        analyser.collectReads(sync, syncReads);
        analyser.collectWrites(sync, syncWrites);
        const Variable* named = analyser.collectGuaranteedIndex(sync[0]);
        // The size is tested first, so that begin() is read only from a set with one member. That
        // also ensures that `ids` holds exactly one id.
        if (channels.size() == 1 && named == *channels.begin() && syncWrites.empty() &&
            table->extractVariables(syncReads).empty()) {
            // Copied out before `ids` is moved into the call.
            const int id = *ids.begin();
            e->setSync(constant(id), std::move(ids), text(sync));
        } else {
            e->setSync(compiler.compileExpression(sync), std::move(ids), text(sync));
        }
    }
    return e;
}

void CommonBuilder::addProgressMeasures(const std::deque<progress_t>& progress, Compiler& compiler)
{
    for (const progress_t& measure : progress) {
        System::ProgressMeasure compiled;
        // The guard is optional; without one, compiled.guard stays as constructed.
        if (!measure.guard.empty())
            compiled.guard = compiler.compileValue(measure.guard);
        compiled.measure = compiler.compileValue(measure.measure);
        system->progressMeasures.push_back(compiled);
    }
}

// Looks through the updates run around transitions first, under the global constants alone, then
// through the assignments of the edges under each process's fixed arguments. Selects are not
// unfolded here: the assignment is taken as written, so a select symbol is judged by its range,
// not value by value.
bool CommonBuilder::hasNonZeroClockUpdates() const
{
    ClockUpdateScan scan;
    Interpreter constants(network->getConstantValuation());
    if (scan.mayBeNonZero(constants, network->getBeforeUpdate()) ||
        scan.mayBeNonZero(constants, network->getAfterUpdate()))
        return true;
    for (const process_t& process : network->getProcesses()) {
        Interpreter interpreter(network->getConstantValuation());
        interpreter.addValuation(fixedArguments(process.mapping));
        for (const edge_t& edge : process.templ->edges) {
            if (scan.mayBeNonZero(interpreter, edge.assignment))
                return true;
        }
    }
    return false;
}

// Replaces by symbol, not by name, so a different symbol with the same name is left alone. With i
// = 2, `x < i + 1` becomes `x < 2 + 1`, without being simplified. The new constant keeps the
// position of the identifier it replaces.
expression_t cloneAndReplace(expression_t e, symbol_t symbol, int value)
{
    if (e.empty())
        return e;
    if (e.getKind() == Constants::IDENTIFIER && e.getSymbol() == symbol)
        return expression_t::createConstant(e.getPosition(), value);
    if (e.getSize() == 0)
        return e;
    // The replacement goes into a clone, since the caller substitutes into the same template
    // expression again for the next combination.
    expression_t copy = e.clone();
    for (uint32_t i = 0; i < copy.getSize(); ++i)
        copy[i] = cloneAndReplace(copy[i], symbol, value);
    return copy;
}
