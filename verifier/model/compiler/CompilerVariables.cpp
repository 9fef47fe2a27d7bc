// Functions, their variables and the initialisation code of variables.

#include <algorithm>
#include <cassert>

#include "verifier/model/code/Program.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/compiler/Compiler.h"
#include "verifier/model/exceptions.h"

using namespace ORKA;

namespace {

// Reaches the element type below any number of array levels, so a two-dimensional array of
// integers gives INT. A type that is no array comes back unchanged.
type_t stripArrays(type_t type)
{
    while (type.getBase() == type_t::ARRAY)
        type = type.getSub();
    return type;
}

} // namespace

// The function's Variable is created before its body is compiled and becomes the scope, so
// parameters and locals land beneath it. Its value is `start`, read before the body adds any word.
void Compiler::addFunction(function_t& function)
{
    assert(function.body);
    Variable* saved = scope;
    const int start = last();
    scope = table->addConstant(scope, function.symbol, start);
    const type_t returnType = function.symbol.getType().getReturnType();
    // The container has no parent, so no name lookup through the scope reaches it. While `result`
    // is set, visitReturnStatement copies into it and leaves its index instead of a value.
    if (returnType.getBase() == type_t::RECORD)
        result = addVariable(nullptr, returnType, function.symbol.getName(), symbol_t());
    function.body->accept(this);
    // A body may fall off its end whatever its type: it must never run on
    // into the code that follows it.
    addPush(result ? static_cast<int>(result->getIndex()) : 0);
    add(Opcode::ret);
    // Taken after the closing ret, so the named range covers that as well.
    program->nameFunction(start, last(), function.symbol.getName());
    // Must be null again before the next function: otherwise a return in a function yielding an
    // integer would be compiled as a copy into this record.
    result = nullptr;
    scope = saved;
}

// Works recursively: an array or record becomes a container whose children are added in index or
// field order. The initialisers depend on that order, because they reach elements by position
// through getChild. Names grow on the way down, as in "a[0].x".
Variable* Compiler::addVariable(Variable* parent, type_t type, std::string name, symbol_t symbol)
{
    // The prefix is tested before the base type, so a reference to an array or record takes one
    // variable and no elements of its own.
    if (type.hasPrefix(prefix::REFERENCE))
        return table->addStaticVariable(parent, symbol, name, 0, INT32_MAX);
    const type_t base = type.getBase();
    if (base == type_t::ARRAY) {
        const int32_t size = interpreter->evaluate(type.getArraySize());
        Variable* array = table->addConstant(parent, symbol, 0);
        // A size of zero gives a container without children.
        for (int32_t i = 0; i < size; ++i)
            addVariable(array, type.getSub(), name + "[" + std::to_string(i) + "]", symbol_t());
        return array;
    }
    if (base == type_t::RECORD) {
        Variable* record = table->addConstant(parent, symbol, 0);
        const frame_t fields = type.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i)
            addVariable(record, fields[i].getType(), name + "." + fields[i].getName(), fields[i]);
        return record;
    }
    if (base == type_t::INT) {
        // Constant parameters and locals are declared without a range: any
        // value they receive is theirs.
        if (type.getRange().first.empty())
            return table->addStaticVariable(parent, symbol, name, INT32_MIN, INT32_MAX);
        const range_t range = interpreter->evaluate(type.getRange());
        // A range whose upper end lies below its lower one shrinks to the lower bound: 5 to 3
        // becomes 5 to 5.
        return table->addStaticVariable(parent, symbol, name, range.lower,
                                        std::max(range.lower, range.upper));
    }
    if (base == type_t::BOOL)
        return table->addStaticVariable(parent, symbol, name, 0, 1);
    throw Bug("Invalid variable type");
}

// Matches a list to the children of `v` by position and recurses for nested lists, so {1, {2, 3}}
// stores 1 in child 0 and 2 and 3 in the children of child 1. A list with more entries than `v`
// has children throws Bug.
void Compiler::addInitialiser(Variable* v, expression_t e)
{
    if (e.getKind() == Constants::LIST) {
        for (uint32_t i = 0; i < e.getSize(); ++i) {
            Variable* element = v->getChild(i);
            if (!element)
                throw Bug("Cannot build expression");
            addInitialiser(element, e[i]);
        }
        return;
    }
    // The target's reference goes on the stack before the value.
    addPush(static_cast<int>(v->getIndex()));
    // The code of `e` is appended before the opcode, since the argument is evaluated first. Its
    // answer picks the store: assignN copies from a reference, assign stores a value.
    add(addExpression(e) ? Opcode::assignN : Opcode::assign);
    add(Opcode::pop);
}

void Compiler::addDefaultInitialiser(Variable* v, type_t type)
{
    const type_t base = type.getBase();
    if (base == type_t::INT) {
        int32_t value = 0;
        if (!type.getRange().first.empty()) {
            const range_t range = interpreter->evaluate(type.getRange());
            // Repeats the adjustment of addVariable, so the default lies in the range the variable
            // was given. A range of 3 to 7 yields 3, and -2 to 5 yields 0.
            const range_t declared(range.lower, std::max(range.lower, range.upper));
            value = declared.contains(0) ? 0 : declared.lower;
        }
        addPush(static_cast<int>(v->getIndex()));
        addPush(value);
        add(Opcode::assign).add(Opcode::pop);
    } else if (base == type_t::BOOL) {
        addPush(static_cast<int>(v->getIndex()));
        addPush(0);
        add(Opcode::assign).add(Opcode::pop);
    } else if (base == type_t::RECORD) {
        const frame_t fields = type.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i)
            addDefaultInitialiser(v->getChild(static_cast<unsigned>(i)), fields[i].getType());
    } else if (base == type_t::ARRAY) {
        // Takes the count from the container itself, so the size expression is not evaluated
        // again.
        for (unsigned i = 0, n = v->size(); i < n; ++i)
            addDefaultInitialiser(v->getChild(i), type.getSub());
    }
}

void Compiler::addFrameInitialisation(frame_t frame,
                                      const std::map<symbol_t, expression_t>& arguments)
{
    for (int32_t i = 0; i < frame.getSize(); ++i) {
        symbol_t symbol = frame[i];
        const type_t type = symbol.getType();
        const type_t base = stripArrays(type).getBase();
        // The process's own frame is initialised by a recursive call, with scope and interpreter
        // switched for its duration.
        if (base == type_t::PROCESS) {
            Variable* process = scope->getChild(symbol);
            const process_t* record = static_cast<const process_t*>(symbol.getData());
            if (!process || !record)
                throw Bug("Cannot resolve identifier %s", symbol.getName().c_str());
            // Ranges and sizes in the template may name its parameters.
            Interpreter bound = *interpreter;
            // The mapping goes into a copy, so the parameters of one process are not bound while
            // the next one is compiled.
            bound.addValuation(record->mapping);
            Variable* saved = scope;
            Interpreter* savedInterpreter = interpreter;
            scope = process;
            interpreter = &bound;
            addFrameInitialisation(record->templ->frame, record->mapping);
            scope = saved;
            // `bound` is a local object, so the member must stop pointing to it before this block
            // ends.
            interpreter = savedInterpreter;
        } else if (base == type_t::INT || base == type_t::BOOL || base == type_t::RECORD) {
            // Symbols of other base types, clocks and channels among them, get no code here.
            Variable* v = scope->getChild(symbol);
            if (!v)
                throw Bug("Cannot resolve identifier %s", symbol.getName().c_str());
            const auto argument = arguments.find(symbol);
            if (argument != arguments.end()) {
                // A reference parameter gets no store here, and the continue also keeps it from
                // receiving a default value.
                if (!type.hasPrefix(prefix::REFERENCE)) {
                    addLine(argument->second);
                    addInitialiser(v, argument->second);
                }
                continue;
            }
            // A symbol without a variable record, such as a parameter with no argument, falls
            // through to the default value.
            const variable_t* record = static_cast<const variable_t*>(symbol.getData());
            if (record && !record->initialiser.empty()) {
                addLine(record->initialiser);
                addInitialiser(v, record->initialiser);
            } else {
                addDefaultInitialiser(v, type);
            }
        }
    }
}
