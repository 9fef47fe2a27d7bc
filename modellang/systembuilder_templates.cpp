/*
 * Builds templates with their locations and edges, and turns them into instances and processes.
 * The current `frame` follows the nesting: opening a template enters its frame, opening an edge
 * enters the frame of its select, and the closing calls step back to the parent. A syntax error
 * can skip a closing call, so several callbacks first close what may still be open. Guards,
 * updates and select types are taken off their stacks even when there is no edge to receive them.
 */
#include "modellang/systembuilder.h"

#include "modellang/typeexception.h"

namespace ORKA {

using namespace Constants;

namespace {

bool isLocationSymbol(const symbol_t& symbol)
{
    return symbol.getType().getBase() == type_t::LOCATION;
}

} // namespace

void SystemBuilder::procBegin(const char* name, uint32_t)
{
    procEnd(); // templates do not nest: one a syntax error left open ends here
    // Checked once `frame` is the surrounding one again; a duplicate is reported but still added,
    // so its body has a template to go to.
    if (frame.getIndexOf(name) != -1) {
        errorHandler->handleError("%s", "Identifier defined multiple times");
    }
    currentTemplate = system->addTemplate(name, params);
    currentEdge = nullptr;
    frame = currentTemplate->frame;
    params = frame_t::createFrame();
}

void SystemBuilder::procEnd()
{
    // Has to come first: closing a function sets `frame` to the parent of its body, which would
    // overwrite the frame restored below.
    closeFunction();
    if (currentTemplate == nullptr) {
        return;
    }
    currentEdge = nullptr;
    frame = currentTemplate->frame.getParent();
    currentTemplate = nullptr;
}

void SystemBuilder::procState(const char* name, bool hasInvariant)
{
    closeFunction();
    expression_t invariant;
    if (hasInvariant) {
        invariant = takeTop();
    }
    if (currentTemplate != nullptr) {
        currentTemplate->addLocation(name, invariant);
    }
}

namespace {

// Sets `flag` on the location's type unless `other` is set already.
void markLocation(const frame_t& scope, ErrorHandler* errors, const char* name,
                  prefix::prefix_t flag, prefix::prefix_t other)
{
    symbol_t symbol;
    if (!scope.resolve(name, symbol) || !isLocationSymbol(symbol)) {
        errors->handleError("%s", "Location expected here");
        return;
    }
    const type_t type = symbol.getType();
    // Marking a committed location urgent is refused and leaves it committed, and the other way
    // round.
    if (type.hasPrefix(other)) {
        errors->handleError("%s", "States cannot be committed and urgent at the same time.");
        return;
    }
    // setPrefix returns the changed type and leaves `type` as it is, so the result has to be
    // stored.
    symbol.setType(type.setPrefix(true, flag));
}

} // namespace

void SystemBuilder::procStateCommit(const char* name)
{
    closeFunction();
    markLocation(frame, errorHandler, name, prefix::COMMITTED, prefix::URGENT);
}

void SystemBuilder::procStateUrgent(const char* name)
{
    closeFunction();
    markLocation(frame, errorHandler, name, prefix::URGENT, prefix::COMMITTED);
}

void SystemBuilder::procStateInit(const char* name)
{
    closeFunction();
    symbol_t symbol;
    if (!resolve(name, symbol) || !isLocationSymbol(symbol)) {
        throw TypeException("%s", "Location expected here");
    }
    if (currentTemplate != nullptr) {
        currentTemplate->initialLocation = symbol;
    }
}

void SystemBuilder::closeEdge()
{
    if (currentEdge != nullptr) {
        frame = currentEdge->select.getParent();
        currentEdge = nullptr;
    }
}

void SystemBuilder::procEdgeBegin(const char* from, const char* to)
{
    closeFunction();
    closeEdge(); // an edge that a syntax error left open
    symbol_t source;
    // Both ends are looked up before the edge exists, so a throw leaves `currentEdge` null and the
    // guard, sync and update that follow are dropped.
    if (!resolve(from, source) || !isLocationSymbol(source)) {
        throw TypeException("%s", "No such location (source)");
    }
    symbol_t target;
    if (!resolve(to, target) || !isLocationSymbol(target)) {
        throw TypeException("%s", "No such location (destination)");
    }
    if (currentTemplate == nullptr) {
        return;
    }
    edge_t* edge = currentTemplate->addEdge(source, target);
    // These constants remain on an edge without guard or update; procGuard and procUpdate replace
    // them.
    edge->guard = makeConstant(1);
    edge->assignment = makeConstant(1);
    edge->select = frame_t::createFrame(frame);
    frame = edge->select;
    currentEdge = edge;
}

void SystemBuilder::procEdgeEnd(const char*, const char*)
{
    closeEdge();
}

void SystemBuilder::procSelect(const char* id)
{
    const type_t type = topType();
    // Popped before the checks, so that a return or throw leaves the type stack balanced.
    popType();
    if (currentEdge == nullptr) {
        return;
    }
    if (type.getBase() != type_t::INT) {
        throw TypeException("%s", "Integer type expected here");
    }
    if (type.getRange().first.empty()) {
        throw TypeException("%s", "Range must be specified");
    }
    currentEdge->select.addSymbol(id, type, nullptr);
}

void SystemBuilder::procGuard()
{
    expression_t guard = takeTop();
    if (currentEdge != nullptr) {
        currentEdge->guard = guard;
    }
}

void SystemBuilder::procSync(synchronisation_t type)
{
    expression_t channel = takeTop();
    if (currentEdge != nullptr) {
        currentEdge->sync = expression_t::createSync(position, channel, type);
    }
}

void SystemBuilder::procUpdate()
{
    expression_t update = takeTop();
    if (currentEdge != nullptr) {
        currentEdge->assignment = update;
    }
}

void SystemBuilder::instantiationBegin(const char*, const char*)
{
    // Height of `fragments` before the arguments; instantiationEnd counts from here.
    instantiationDepth = fragments.size();
}

void SystemBuilder::instantiationEnd(const char* name, const char* templateName, uint32_t arguments)
{
    symbol_t symbol;
    if (!resolve(templateName, symbol)) {
        throw TypeException("%s", "Unknown identifier");
    }
    if (symbol.getType().getBase() != type_t::TEMPLATE) {
        throw TypeException("Not a template: %s", templateName);
    }
    // A syntax error in the argument list may announce arguments that were
    // never pushed: only those above the start of the list are ours.
    size_t pushed = fragments.size() >= instantiationDepth ? fragments.size() - instantiationDepth
                                                           : fragments.size();
    const frame_t parameters = symbol.getType().getParameters();
    const size_t count = static_cast<size_t>(parameters.getSize());
    size_t n = arguments;
    if (n < count) {
        errorHandler->handleError("%s", "Too few arguments");
    } else if (n > count) {
        errorHandler->handleError("%s", "Too many arguments");
        // A start of 2 and five fragments give pushed = 3; with three arguments for two
        // parameters, the topmost one is dropped, leaving pushed = 2 and n = 2.
        const size_t surplus = n - count;
        const size_t dropped = surplus < pushed ? surplus : pushed;
        fragments.pop(dropped);
        pushed -= dropped;
        n = count;
    }
    // If two arguments are announced but only one was pushed, just the first parameter is bound.
    if (n > pushed) {
        n = pushed;
    }
    // The cast relies on the check for a TEMPLATE type above.
    instance_t* instance =
        system->addInstance(name, static_cast<const template_t*>(symbol.getData()));
    // The last argument is on top, so parameters are filled from the last to the first; n = 0
    // takes nothing.
    for (size_t i = n; i-- > 0;) {
        instance->mapping[parameters[static_cast<int32_t>(i)]] = takeTop();
    }
}

void SystemBuilder::process(const char* name)
{
    closeFunction();
    symbol_t symbol;
    if (!resolve(name, symbol)) {
        throw TypeException("No such template: %s", name);
    }
    system->addProcess(symbol);
}

void SystemBuilder::done()
{
    // After a syntax error the text may end with a function still open.
    closeFunction();
}

void SystemBuilder::lowPriority(const char*)
{
    throw TypeException("%s", "Priority syntax disabled");
}

void SystemBuilder::samePriority(const char*)
{
    throw TypeException("%s", "Priority syntax disabled");
}

void SystemBuilder::higherPriority(const char*)
{
    throw TypeException("%s", "Priority syntax disabled");
}

} // namespace ORKA
