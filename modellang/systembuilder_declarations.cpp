/*
 * Turns parsed declarations into symbols of a function, a declaration block or the pending
 * parameter list. Types wait on a type stack and expressions on `fragments`; a declaration only
 * reads the top type, and its matching end callback pops it. Initialiser lists are built in two
 * steps: each element is first tagged with its name, then the list collects them and removes the
 * tags. Broken rules are recorded in the error handler, except value parameters of channel or
 * clock type, which throw.
 */
#include "modellang/systembuilder.h"

#include "modellang/typeexception.h"

namespace ORKA {

using namespace Constants;

void SystemBuilder::declVar(const char* name, uint32_t dim, bool hasInit)
{
    expression_t initialiser;
    // Taken even if the declaration is refused further down, so the expression does not stay
    // behind on the stack.
    if (hasInit) {
        initialiser = takeTop();
    }
    type_t type = topType();
    if (type.getBase() == type_t::INT) {
        const bool constant = type.hasPrefix(prefix::CONSTANT);
        const bool ranged = !type.getRange().first.empty();
        // A bare int becomes the default int, a constant int stays without range, and a constant
        // with a range is reported and goes on as a plain constant.
        if (!constant && !ranged) {
            const bool meta = type.hasPrefix(prefix::META);
            type = defaultInt();
            // The default int replaces the declared type, so meta is read beforehand and set again
            // here.
            if (meta) {
                type = type.setPrefix(true, prefix::META);
            }
        } else if (constant && ranged) {
            errorHandler->handleError("%s", "Constant must not have a range specification");
            type = type_t::INT.setPrefix(true, prefix::CONSTANT);
        }
    } else {
        type = withRangedIntegers(type); // elements of a typedef'd int array
    }
    type = buildArrayType(type, dim);

    // The rules go by the element type, so an array of clocks is held to the rules for clocks.
    const type_t element = getElementTypeOfArray(type).getBase();
    if (element == type_t::CLOCK) {
        if (currentFun != nullptr) {
            errorHandler->handleError("%s", "Clock declarations are not allowed inside functions");
        }
        if (hasInit) {
            errorHandler->handleError("%s", "Clocks cannot have initialisers");
        }
    } else if (element == type_t::INT || element == type_t::BOOL || element == type_t::RECORD) {
        if (type.hasPrefix(prefix::CONSTANT) && !hasInit) {
            errorHandler->handleError("%s", "Constants must have an initialiser");
        }
    } else if (element == type_t::CHANNEL) {
        if (hasInit) {
            errorHandler->handleError("%s", "Channels cannot have initialisers");
        }
    } else {
        errorHandler->handleError("%s", "Cannot declare variable of this type");
        // Nothing is added here, whereas the errors above still let the name be declared.
        return;
    }

    if (currentFun != nullptr) {
        system->addVariableToFunction(currentFun, frame, type, name, initialiser);
    } else {
        system->addVariable(getCurrentDeclarationBlock(), type, name, initialiser);
    }
}

void SystemBuilder::declVarEnd()
{
    popType();
}

void SystemBuilder::declFieldInit(const char* name)
{
    requireOperands(1);
    expression_t& element = fragments.back();
    frame_t field = frame_t::createFrame();
    field.addSymbol(name, element.getType(), nullptr);
    element.setType(type_t::createRecord(field));
}

void SystemBuilder::declInitialiserList(uint32_t num)
{
    // With fewer than `num` fragments, `end() - num` would point before the start.
    requireOperands(num);
    std::vector<expression_t> elements(fragments.end() - num, fragments.end());
    fragments.pop(num);
    frame_t fields = frame_t::createFrame();
    for (expression_t& element : elements) {
        // The annotation of declFieldInit: a record of one field holding the
        // element's name and own type. An element that lost its annotation
        // to a syntax error counts as unnamed.
        const type_t annotation = element.getType();
        const frame_t field = annotation.getRecordFields();
        if (annotation.getBase() == type_t::RECORD && field.getSize() == 1) {
            const symbol_t symbol = field[0];
            fields.addSymbol(symbol.getName(), symbol.getType(), nullptr);
            // Undoes the wrapping, so the element has its own type again inside the list.
            element.setType(symbol.getType());
        } else {
            fields.addSymbol("", annotation, nullptr);
        }
    }
    fragments.push_back(
        expression_t::createNary(position, LIST, elements, type_t::createRecord(fields)));
}

void SystemBuilder::declParameter(const char* name, bool reference, uint32_t dim)
{
    type_t type = topType();
    if (type.getBase() == type_t::ARRAY || dim != 0) {
        // Arrays become references without being asked; writing the reference out is the error.
        if (reference) {
            errorHandler->handleError("%s", "declaration of array of references");
        }
        reference = true;
    }
    if (!reference && !type.hasPrefix(prefix::CONSTANT) && type.getBase() == type_t::INT &&
        type.getRange().first.empty()) {
        type = defaultInt();
    }
    type = buildArrayType(type, dim);
    if (reference) {
        type = type.setPrefix(true, prefix::REFERENCE);
    }
    params.addSymbol(name, type, nullptr);
    const type_t element = getElementTypeOfArray(type).getBase();
    // `reference` is true for arrays by now, so a channel array passes while a single channel by
    // value throws, after its symbol has joined `params`.
    if (!reference && (element == type_t::CHANNEL || element == type_t::CLOCK)) {
        throw TypeException("%s", "Value parameters of this type are not allowed");
    }
}

void SystemBuilder::declParameterEnd()
{
    popType();
}

void SystemBuilder::declProgress(bool hasGuard)
{
    expression_t measure = takeTop();
    expression_t guard;
    // The measure was pushed last, so the guard lies beneath it; without one, an empty expression
    // is passed on.
    if (hasGuard) {
        guard = takeTop();
    }
    system->addProgressMeasure(getCurrentDeclarationBlock(), guard, measure);
}

void SystemBuilder::beforeUpdate()
{
    system->setBeforeUpdate(takeTop());
}

void SystemBuilder::afterUpdate()
{
    system->setAfterUpdate(takeTop());
}

} // namespace ORKA
