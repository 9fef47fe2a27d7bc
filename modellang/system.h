#pragma once

// The parsed network of timed automata and the visitor over it.
//
// Every record lives in a list owned by the network or by another record and
// is never copied or moved once appended: symbols (their user data), edges
// and processes point at records. The lists are deques, which keep element
// addresses while records are appended; records cannot be copied.
//
// Failures cross the border of the model language library as exceptions:
// TypeException and the other exception classes of its headers for what it
// refuses, std::bad_alloc when memory ran out. Faults of a model text are
// not failures but records of the error handler (loading.h). The verifier
// catches the exceptions at its calls into this library and turns them into
// its own. Broken contracts are not failures: the debug build stops at them.

#include <cstdint>
#include <deque>
#include <map>
#include <set>
#include <string>

#include "modellang/expression.h"
#include "modellang/symbols.h"

namespace ORKA {

class BlockStatement;
class SystemVisitor;

// A declared variable; its symbol's user data points back at the record.
struct variable_t
{
    symbol_t symbol;
    expression_t initialiser; // empty when none

    variable_t() = default;
    variable_t(const variable_t&) = delete;
    variable_t& operator=(const variable_t&) = delete;
};

// A progress measure of the system line or a declarations block.
struct progress_t
{
    expression_t guard; // empty when the measure has no guard
    expression_t measure;
};

// A function: its symbol (of a FUNCTION type), the symbols its body may
// change (filled by the type checker), its local variables and its body,
// which the record owns.
struct function_t
{
    symbol_t symbol;
    std::set<symbol_t> changes;
    std::deque<variable_t> variables;
    BlockStatement* body = nullptr; // null until the builder sets it

    function_t() = default;
    function_t(const function_t&) = delete;
    function_t& operator=(const function_t&) = delete;
    // Deletes the body first, then the rest.
    ~function_t();
};

// One block of declarations: the scope its names are declared in and its
// variables, functions and progress measures in order of declaration.
struct declarations_t
{
    frame_t frame;
    std::deque<variable_t> variables;
    std::deque<function_t> functions;
    std::deque<progress_t> progress;

    declarations_t() = default;
    declarations_t(const declarations_t&) = delete;
    declarations_t& operator=(const declarations_t&) = delete;

    // Appends a function record (no body) and declares `name` in `frame`
    // with `type` and the record as user data; `out` receives the record.
    // Answers false when the name was already declared in `frame` itself
    // (the duplicate is appended and declared all the same).
    bool addFunction(type_t type, std::string name, function_t*& out);
};

// A location.
struct state_t
{
    symbol_t symbol;        // declared in the template's frame, type LOCATION
    expression_t invariant; // empty when none
    int32_t index = 0;      // position in the template's states

    state_t() = default;
    state_t(const state_t&) = delete;
    state_t& operator=(const state_t&) = delete;
};

// An edge.
struct edge_t
{
    int32_t index = 0;         // position in the template's edges
    state_t* source = nullptr; // not owned
    state_t* target = nullptr; // not owned
    frame_t select;            // the empty handle until the builder makes one
    expression_t guard;        // empty when none
    expression_t assignment;   // empty when none
    expression_t sync;         // empty when none

    edge_t() = default;
    edge_t(const edge_t&) = delete;
    edge_t& operator=(const edge_t&) = delete;
};

// An automaton template. Its frame (child of the global frame) holds the
// parameters, then its declarations and locations.
struct template_t : declarations_t
{
    symbol_t symbol;          // in the global frame, of a TEMPLATE type
    int32_t index = 0;        // position in the network's templates
    symbol_t initialLocation; // empty until the builder sets it
    frame_t parameters;
    std::deque<state_t> states;
    std::deque<edge_t> edges;

    // Appends a location named `name` with `invariant` and declares it in
    // `frame` (type LOCATION, the record as user data). Throws TypeException
    // "Duplicate definition of %s" after adding when `frame` already held
    // the name.
    state_t* addLocation(std::string name, expression_t invariant);
    // Appends an edge between the locations whose records are the user data
    // of the two symbols. No check.
    edge_t* addEdge(symbol_t source, symbol_t target);
};

// A partial instantiation: a template with parameters bound to arguments.
struct instance_t
{
    symbol_t symbol;                          // in the global frame, of type INSTANCE
    const template_t* templ = nullptr;        // not owned
    std::map<symbol_t, expression_t> mapping; // parameter to argument

    instance_t() = default;
    instance_t(const instance_t&) = delete;
    instance_t& operator=(const instance_t&) = delete;
};

// A process of the system line.
struct process_t
{
    symbol_t symbol; // in the global frame, of a PROCESS type over the template's frame
    const template_t* templ = nullptr;
    std::map<symbol_t, expression_t> mapping;
    int32_t index = 0; // position in the network's processes

    process_t() = default;
    process_t(const process_t&) = delete;
    process_t& operator=(const process_t&) = delete;
};

// A parsed network. Owns every record; not counted: its creator owns it.
class TimedAutomataSystem
{
public:
    // An empty network whose global frame holds the type names "bool",
    // "int", "chan", "clock", "void" and whose first global variable is the
    // reference clock "t(0)".
    TimedAutomataSystem();
    virtual ~TimedAutomataSystem();
    TimedAutomataSystem(const TimedAutomataSystem&) = delete;
    TimedAutomataSystem& operator=(const TimedAutomataSystem&) = delete;

    std::deque<template_t>& getTemplates() { return templates; }
    std::deque<process_t>& getProcesses() { return processes; }
    declarations_t& getGlobals() { return globals; }
    // Every constant declared on a declarations block.
    const std::set<symbol_t>& getConstants() const { return constantSet; }
    // Each constant's initialiser; the type checker rewrites the entries.
    std::map<symbol_t, expression_t>& getConstantValuation() { return constantValuation; }
    const std::map<symbol_t, expression_t>& getConstantValuation() const
    {
        return constantValuation;
    }

    void setBeforeUpdate(expression_t e) { beforeUpdate = std::move(e); }
    expression_t getBeforeUpdate() const { return beforeUpdate; }
    void setAfterUpdate(expression_t e) { afterUpdate = std::move(e); }
    expression_t getAfterUpdate() const { return afterUpdate; }

    // Appends a template, declares `name` in the global frame (TEMPLATE type
    // over `parameters`) and gives it a frame, child of the global frame,
    // holding the parameters. No duplicate check.
    template_t* addTemplate(std::string name, frame_t parameters);

    // A variable of `block`, declared in its frame. A constant type also
    // enters the constant set and valuation. Throws TypeException
    // "Duplicate definition of identifier %s" when the block's frame already
    // held the name; the duplicate stays appended and declared, with an
    // empty initialiser, and is not registered as a constant.
    variable_t* addVariable(declarations_t* block, type_t type, std::string name,
                            expression_t initialiser);
    // The worker of the variable adders: appends a record to `list` and
    // declares it in `frame`; throws the duplicate message as above.
    variable_t* addVariable(std::deque<variable_t>& list, frame_t frame, type_t type,
                            std::string name);
    // A local variable of `function`, declared in `frame`; never a constant
    // of the network. Throws as addVariable.
    variable_t* addVariableToFunction(function_t* function, frame_t frame, type_t type,
                                      std::string name, expression_t initialiser);
    // Appends a progress measure to `block`. No check.
    void addProgressMeasure(declarations_t* block, expression_t guard, expression_t measure);

    // Appends an instantiation of `templ`, declared in the global frame with
    // type INSTANCE; the caller fills its mapping. No duplicate check.
    instance_t* addInstance(std::string name, const template_t* templ);
    // Appends a process for a symbol that names an instantiation or a
    // template without parameters, and declares the symbol's name again in
    // the global frame with a PROCESS type. Throws TypeException, appending
    // nothing, with "Invalid use of parameterised template: %s" for a
    // template with parameters and "Not a template: %s" for anything else.
    process_t* addProcess(symbol_t symbol);

    // Visits, in this order: the system (before), the global variables, the
    // global functions, per template (when visitTemplateBefore answers true)
    // its variables, functions, locations, edges and visitTemplateAfter, then
    // the instances, the processes and the system (after).
    void accept(SystemVisitor& visitor);

private:
    std::deque<template_t> templates;
    std::deque<instance_t> instances;
    std::deque<process_t> processes;
    std::set<symbol_t> constantSet;
    std::map<symbol_t, expression_t> constantValuation;
    declarations_t globals;
    expression_t beforeUpdate;
    expression_t afterUpdate;
};

// A visitor over a parsed network; every default does nothing and
// visitTemplateBefore answers true.
class SystemVisitor
{
public:
    virtual ~SystemVisitor() = default;
    virtual void visitSystemBefore(TimedAutomataSystem*) { }
    virtual void visitSystemAfter(TimedAutomataSystem*) { }
    virtual void visitVariable(variable_t&) { }
    // Answering false skips the template's contents and visitTemplateAfter.
    virtual bool visitTemplateBefore(template_t&) { return true; }
    virtual void visitTemplateAfter(template_t&) { }
    virtual void visitState(state_t&) { }
    virtual void visitEdge(edge_t&) { }
    virtual void visitInstance(instance_t&) { }
    virtual void visitProcess(process_t&) { }
    virtual void visitFunction(function_t&) { }
};

} // namespace ORKA
