/*
 * Builds a parsed network record by record and walks it for a visitor. An adder for a named record
 * appends an empty record to its deque, takes its address and declares a symbol with that address
 * as user data, so that a name found later leads back to the record. Type names, templates,
 * instances and processes share the global frame, and each template's own frame is a child of it.
 * An instance needs its template first, and its mapping has to be filled before addProcess copies
 * it.
 */
#include "modellang/system.h"

#include "modellang/statement.h"
#include "modellang/typeexception.h"

namespace ORKA {

function_t::~function_t()
{
    // BlockStatement is only forward declared in system.h, so the destructor has to be defined
    // here, where statement.h is included. A body that was never set is null, and deleting null
    // does nothing.
    delete body;
}

bool declarations_t::addFunction(type_t type, std::string name, function_t*& out)
{
    // Asked before addSymbol, because afterwards the name would be found even when this function
    // is the first to use it.
    const bool isNew = frame.getIndexOf(name) == -1;
    functions.emplace_back();
    // Has to be set before addSymbol runs, since the same pointer is handed over there as user
    // data.
    out = &functions.back();
    out->symbol = frame.addSymbol(std::move(name), std::move(type), out);
    return isNew;
}

state_t* template_t::addLocation(std::string name, expression_t invariant)
{
    const bool duplicate = frame.getIndexOf(name) != -1;
    states.emplace_back();
    state_t* location = &states.back();
    // The name is copied rather than moved, because the message below still needs it.
    location->symbol = frame.addSymbol(name, type_t::LOCATION, location);
    location->index = static_cast<int32_t>(states.size()) - 1;
    location->invariant = std::move(invariant);
    // Thrown last, so that the duplicate left in the list is complete with its symbol, index and
    // invariant.
    if (duplicate) {
        throw TypeException("Duplicate definition of %s", name.c_str());
    }
    return location;
}

edge_t* template_t::addEdge(symbol_t source, symbol_t target)
{
    // Read before emplace_back, after which back() would be the new record with its index of 0. An
    // empty list gives 0, and a last edge with index 4 gives 5.
    const int32_t index = edges.empty() ? 0 : edges.back().index + 1;
    edges.emplace_back();
    edge_t* edge = &edges.back();
    // The casts check nothing: both symbols must carry a state_t record as user data, as those
    // declared by addLocation do.
    edge->source = static_cast<state_t*>(source.getData());
    edge->target = static_cast<state_t*>(target.getData());
    edge->index = index;
    return edge;
}

TimedAutomataSystem::TimedAutomataSystem()
{
    globals.frame = frame_t::createFrame();
    // Wrapped as type names, which is what the builder's typeName looks for before it unwraps the
    // type. No record stands behind them, hence the null user data.
    globals.frame.addSymbol("bool", type_t::createTypeName(type_t::BOOL), nullptr);
    globals.frame.addSymbol("int", type_t::createTypeName(type_t::INT), nullptr);
    globals.frame.addSymbol("chan", type_t::createTypeName(type_t::CHANNEL), nullptr);
    globals.frame.addSymbol("clock", type_t::createTypeName(type_t::CLOCK), nullptr);
    globals.frame.addSymbol("void", type_t::createTypeName(type_t::VOID_TYPE), nullptr);
    // The reference clock; its name cannot collide with a declaration.
    addVariable(&globals, type_t::CLOCK, "t(0)", expression_t());
}

// Members are destroyed in reverse order of declaration, so processes and instances go before the
// templates they point at.
TimedAutomataSystem::~TimedAutomataSystem() = default;

template_t* TimedAutomataSystem::addTemplate(std::string name, frame_t parameters)
{
    const int32_t index = templates.empty() ? 0 : templates.back().index + 1;
    type_t type = type_t::createTemplate(parameters);
    templates.emplace_back();
    template_t* templ = &templates.back();
    templ->symbol = globals.frame.addSymbol(std::move(name), std::move(type), templ);
    templ->frame = frame_t::createFrame(globals.frame);
    templ->frame.add(parameters);
    // Moved last, because the template's type and its frame are both built from this handle above.
    templ->parameters = std::move(parameters);
    templ->index = index;
    return templ;
}

variable_t* TimedAutomataSystem::addVariable(std::deque<variable_t>& list, frame_t frame,
                                             type_t type, std::string name)
{
    const bool duplicate = frame.getIndexOf(name) != -1;
    list.emplace_back();
    variable_t* variable = &list.back();
    variable->symbol = frame.addSymbol(name, std::move(type), variable);
    if (duplicate) {
        throw TypeException("Duplicate definition of identifier %s", name.c_str());
    }
    return variable;
}

variable_t* TimedAutomataSystem::addVariable(declarations_t* block, type_t type, std::string name,
                                             expression_t initialiser)
{
    // Read now, because the type is moved away in the call below.
    const bool constant = type.hasPrefix(prefix::CONSTANT);
    variable_t* variable =
        addVariable(block->variables, block->frame, std::move(type), std::move(name));
    // Copied here, since a constant needs the expression a second time for the valuation.
    variable->initialiser = initialiser;
    if (constant) {
        constantSet.insert(variable->symbol);
        constantValuation[variable->symbol] = std::move(initialiser);
    }
    return variable;
}

variable_t* TimedAutomataSystem::addVariableToFunction(function_t* function, frame_t frame,
                                                       type_t type, std::string name,
                                                       expression_t initialiser)
{
    // Calls the list worker directly and so bypasses the constant set and valuation, even for a
    // type with the CONSTANT prefix.
    variable_t* variable =
        addVariable(function->variables, std::move(frame), std::move(type), std::move(name));
    variable->initialiser = std::move(initialiser);
    return variable;
}

void TimedAutomataSystem::addProgressMeasure(declarations_t* block, expression_t guard,
                                             expression_t measure)
{
    block->progress.push_back(progress_t{std::move(guard), std::move(measure)});
}

instance_t* TimedAutomataSystem::addInstance(std::string name, const template_t* templ)
{
    instances.emplace_back();
    instance_t* instance = &instances.back();
    instance->symbol = globals.frame.addSymbol(std::move(name), type_t::INSTANCE, instance);
    instance->templ = templ;
    return instance;
}

process_t* TimedAutomataSystem::addProcess(symbol_t symbol)
{
    const int32_t index = processes.empty() ? 0 : processes.back().index + 1;
    const type_t type = symbol.getType();
    const type_t base = type.getBase();
    const template_t* templ = nullptr;
    const instance_t* instance = nullptr;
    // An instance's record leads on to its template, while a template symbol carries the template
    // itself. The base must be known before the user data is cast, as the two records have
    // different types.
    if (base == type_t::INSTANCE) {
        instance = static_cast<const instance_t*>(symbol.getData());
        templ = instance->templ;
    } else if (base == type_t::TEMPLATE) {
        if (type.getParameters().getSize() > 0) {
            throw TypeException("Invalid use of parameterised template: %s",
                                symbol.getName().c_str());
        }
        templ = static_cast<const template_t*>(symbol.getData());
    } else {
        throw TypeException("Not a template: %s", symbol.getName().c_str());
    }
    processes.emplace_back();
    process_t* process = &processes.back();
    process->templ = templ;
    if (instance != nullptr) {
        // This is a copy, so arguments entered into the instance after this call do not reach the
        // process. For a bare template the mapping stays empty, which fits its empty parameter
        // list.
        process->mapping = instance->mapping;
    }
    process->symbol =
        globals.frame.addSymbol(symbol.getName(), type_t::createProcess(templ->frame), process);
    process->index = index;
    return process;
}

namespace {

// Walks by position, so that a visitor appending to the list does not
// invalidate the walk.
template <class Record, class Visit>
void visitEach(std::deque<Record>& records, Visit visit)
{
    // The size is read anew in each round, so appended records are visited too: if the visit of
    // index 1 in a list of 2 appends one, index 2 follows.
    for (size_t i = 0; i < records.size(); ++i) {
        visit(records[i]);
    }
}

} // namespace

void TimedAutomataSystem::accept(SystemVisitor& visitor)
{
    visitor.visitSystemBefore(this);
    visitEach(globals.variables, [&](variable_t& v) { visitor.visitVariable(v); });
    visitEach(globals.functions, [&](function_t& f) { visitor.visitFunction(f); });
    visitEach(templates, [&](template_t& templ) {
        // The return leaves only the lambda, and the walk goes on with the next template.
        if (!visitor.visitTemplateBefore(templ)) {
            return;
        }
        visitEach(templ.variables, [&](variable_t& v) { visitor.visitVariable(v); });
        visitEach(templ.functions, [&](function_t& f) { visitor.visitFunction(f); });
        visitEach(templ.states, [&](state_t& s) { visitor.visitState(s); });
        visitEach(templ.edges, [&](edge_t& e) { visitor.visitEdge(e); });
        visitor.visitTemplateAfter(templ);
    });
    // Instances and processes come after the templates, so a visitor has already been offered the
    // template that each one points at.
    visitEach(instances, [&](instance_t& i) { visitor.visitInstance(i); });
    visitEach(processes, [&](process_t& p) { visitor.visitProcess(p); });
    visitor.visitSystemAfter(this);
}

} // namespace ORKA
