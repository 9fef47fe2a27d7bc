#pragma once
#include <cstdint>
#include <map>
#include <string>

#include "base/Object.h"
#include "base/Pointer.h"
#include "modellang/expression.h"
#include "modellang/interpreter.h"
#include "modellang/system.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/compiler/ConstantCache.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/conditions/Unevaluable.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/System.h"

class Compiler;
class ControlState;
class Process;
class Variable;

// Turns one type-checked network into the compiled System: fills the clock,
// channel, integer and meta registries in declaration order (globals first,
// each process's declarations where the process stands among them), builds
// the tree of Variables, compiles all integer code into one Program and
// makes the processes with their locations and edges, one compiled edge per
// combination of select values. Stays alive with the model so that
// properties compile against the same table and program.
//
// Registered names: a global under its name, a process's declaration under
// "<process>.<name>", an array element "<array>[<i>]", a record field
// "<record>.<field>"; names are not cut to any length.
class CommonBuilder : public base::Object
{
public:
    using Arguments = std::map<ORKA::symbol_t, ORKA::expression_t>;

    // The network must outlive the builder. Creates the table and its root
    // (index 0).
    explicit CommonBuilder(ORKA::TimedAutomataSystem* network);
    // Releases the program, the table and the system, in that order.
    ~CommonBuilder() override;

    // The most compiled edges a system may have, every combination of select
    // values counted: a location with more outgoing edges than this already
    // costs each of its states more guard evaluations than a search can
    // afford, and each compiled edge holds its own code and texts.
    static constexpr unsigned maxEdges = 65535;

    // Once, with the registries empty. A network that unfolds into more
    // than maxEdges compiled edges throws RuntimeError "Cannot handle
    // systems with more than 65535 edges" before anything is built or
    // registered. Bugs of the compilers and RuntimeErrors of the registries
    // and of the system pass through.
    base::Pointer<System> build();
    // The number of compiled edges the network unfolds into, counted up to
    // `cap` + 1 (`cap` below 2^32): the product of the select ranges of each
    // edge, summed over the edges of every process. An edge whose select
    // range cannot be evaluated counts 0 (build reports it).
    uint64_t countEdges(uint64_t cap) const;
    ORKA::TimedAutomataSystem* getSystem() const { return network; }
    const base::Pointer<VariableTable>& getTable() const { return table; }
    const base::Pointer<Program>& getProgram() const { return program; }

    // Whether some update may give a clock a value above 0: the edge updates
    // of every process, the updates run before and after every transition,
    // and every function those call, transitively. A value whose range
    // cannot be given counts as possibly above 0.
    bool hasNonZeroClockUpdates() const;

    // A property (after build): compiled in the root scope over the
    // constant valuation; its bytecode is appended to the model's program.
    // Every clock constraint, clock-free part and deadlock atom counts as
    // false where it cannot be evaluated, as written: a `not` above it
    // negates that answer too, so a property and its negation stay
    // complements on every state.
    base::Pointer<TCTLExpression> compileTCTLExpression(ORKA::expression_t e);
    // A typed condition in `scope`. `interpreter` serves the analysis of
    // indices and the ranges of bounds; the compiler emits the code.
    // `failing` is what each atom answers where it cannot be evaluated, as
    // the condition is written (raise: the failure passes to the caller).
    // Unless it is raise, a `not` above a clock-free part negates the
    // part's atom rather than its code. Throws Bug "Operation %d not
    // supported." for an untyped node of any other kind, and for the
    // deadlock predicate while no factory of its condition is installed.
    base::Pointer<TCTLExpression> compileTCTLExpression(Variable* scope,
                                                        ORKA::Interpreter& interpreter,
                                                        Compiler& compiler, ORKA::expression_t e,
                                                        Unevaluable failing = Unevaluable::raise);
    // One comparison (kinds 20 to 25) that involves clocks; its ClockExprs
    // answer `failing` where they cannot be evaluated.
    base::Pointer<TCTLExpression> compileClockExpr(Variable* scope, ORKA::Interpreter& interpreter,
                                                   Compiler& compiler, ORKA::expression_t e,
                                                   Unevaluable failing = Unevaluable::raise);
    // The clock conjuncts of a guard; empty when it has none.
    static ORKA::expression_t extractClockGuard(ORKA::expression_t e);

private:
    // The interpreters of one scope: `values` binds every parameter to its
    // argument (array sizes, ranges, select ranges); `analysis` leaves out
    // the parameters that are state variables (non-constant value
    // parameters), so that what they may hold is judged by their range.
    struct Valuations
    {
        ORKA::Interpreter& values;
        ORKA::Interpreter& analysis;
    };

    void addFrame(Variable* parent, const Arguments& arguments, Valuations valuations,
                  Compiler& compiler, Process* process, const std::string& prefix,
                  ORKA::frame_t frame);
    void addVariable(Variable* parent, ORKA::Interpreter& interpreter, const std::string& name,
                     ORKA::type_t type, ORKA::symbol_t symbol);
    Variable* resolveRef(Variable* scope, ORKA::Interpreter& interpreter, ORKA::expression_t e);
    void addProcess(Variable* parent, ORKA::process_t& process);
    void addLocation(Variable* scope, ORKA::Interpreter& interpreter, Compiler& compiler,
                     Process* process, ORKA::state_t& location);
    base::Pointer<Edge> createEdge(Variable* scope, ORKA::Interpreter& interpreter,
                                   Compiler& compiler, const ORKA::edge_t& edge,
                                   ORKA::expression_t guard, ORKA::expression_t sync,
                                   ORKA::expression_t assignment);
    void addProgressMeasures(const std::deque<ORKA::progress_t>& progress, Compiler& compiler);

    ORKA::TimedAutomataSystem* network;
    base::Pointer<System> system;
    base::Pointer<VariableTable> table;
    base::Pointer<Program> program;
    Variable* root;
};

// `e` with every identifier of `symbol` replaced by a literal of `value` at
// its position; nodes above a replacement are new, `e` itself never changes.
ORKA::expression_t cloneAndReplace(ORKA::expression_t e, ORKA::symbol_t symbol, int value);

// Those of the parameters in `arguments` whose values are fixed for the
// process: references and constants. The other parameters are variables of
// the state that only start at their argument.
CommonBuilder::Arguments fixedArguments(const CommonBuilder::Arguments& arguments);
