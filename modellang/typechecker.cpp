// The walk over templates, locations, edges, instances and properties.

#include "modellang/typechecker.h"

namespace ORKA {

using namespace Constants;

bool TypeChecker::visitTemplateBefore(template_t& t)
{
    // The base class takes the template first here and last in visitTemplateAfter, so the record
    // set below is held strictly inside the base's own enter and leave steps.
    ContextVisitor::visitTemplateBefore(t);
    // Must precede the checkType calls: a parameter's bounds or array size may use the template's
    // parameters, which isComputable accepts for the current template.
    currentTemplateRecord = &t;
    setContextParameters();
    const frame_t parameters = t.parameters;
    for (int32_t i = 0; i < parameters.getSize(); ++i) {
        checkType(parameters[i].getType(), false);
    }
    return true;
}

void TypeChecker::visitTemplateAfter(template_t& t)
{
    currentTemplateRecord = nullptr;
    ContextVisitor::visitTemplateAfter(t);
}

void TypeChecker::visitState(state_t& location)
{
    const expression_t invariant = location.invariant;
    if (invariant.empty()) {
        return;
    }
    setContextInvariant(location);
    // annotate has already reported the fault when it fails, and the expression then keeps its old
    // type, so classifying it would only add misleading errors.
    if (!annotate(invariant)) {
        return;
    }
    if (!isInvariant(invariant)) {
        handleError(invariant, "Invalid invariant expression");
    }
    // Not an alternative to the check above: one invariant can receive both errors.
    if (!isSideEffectFree(invariant)) {
        handleError(invariant, "Invariant must be side effect free");
    }
}

// Takes the labels in the order select, guard, synchronisation, update, and sets the context
// before each check so that a fault carries the path of its own label. A fault in one label does
// not stop the checks of the next.
void TypeChecker::visitEdge(edge_t& edge)
{
    setContextSelect(edge);
    const frame_t select = edge.select;
    for (int32_t i = 0; i < select.getSize(); ++i) {
        checkType(select[i].getType(), false);
    }

    setContextGuard(edge);
    const expression_t guard = edge.guard;
    // An absent guard is not skipped as an absent synchronisation or update is; isGuard counts the
    // empty expression as a guard.
    if (annotate(guard)) {
        if (isGuard(guard)) {
            if (!isSideEffectFree(guard)) {
                handleError(guard, "Guard must be side effect free");
            }
        } else {
            handleError(guard, "Invalid guard");
        }
    }

    const expression_t sync = edge.sync;
    if (!sync.empty()) {
        setContextSync(edge);
        if (annotate(sync)) {
            const expression_t channel = sync[0];
            const type_t type = channel.getType();
            // True for a guard that is present and not of integer type: a bound on a clock sets
            // it, while a comparison of two integers or a missing guard does not.
            const bool clockGuard = !guard.empty() && !isInteger(guard);
            // The chain reports at most one fault per synchronisation, so a channel both urgent
            // and broadcast gets the urgent message.
            if (type.getBase() != type_t::CHANNEL) {
                handleError(channel, "Channel expected");
            } else if (!isSideEffectFree(sync)) {
                handleError(sync, "Synchronisation must be side effect free");
            } else if (type.hasPrefix(prefix::URGENT) && clockGuard) {
                handleError(sync, "Clock guards are not allowed on urgent edges.");
            } else if (type.hasPrefix(prefix::BROADCAST) && sync.getSync() == SYNC_RECEIVE &&
                       clockGuard) {
                // Concerns the receiving side alone; a clock guard on the sender of a broadcast
                // passes this test.
                handleError(sync, "Clock guards are not allowed on broadcast receivers.");
            }
        }
    }

    setContextAssignment(edge);
    const expression_t update = edge.assignment;
    if (!update.empty() && annotate(update)) {
        if (!isInteger(update) && !isClock(update) && !isRecord(update) && !isVoid(update)) {
            handleError(update, "Invalid assignment expression");
        }
        // The literal 1 is what an edge without update carries.
        const bool defaultUpdate = update.getKind() == CONSTANT_VALUE && update.getValue() == 1;
        // A literal 2 as update draws the warning, a literal 1 stays silent.
        if (!defaultUpdate && isSideEffectFree(update)) {
            handleWarning(update, "Expression does not have any effect");
        }
    }
    setContextNone();
}

void TypeChecker::visitInstance(instance_t& instance)
{
    Interpreter interpreter(system->getConstantValuation());
    // With the arguments added to the constants, a parameter type whose bounds name another
    // parameter can be evaluated for this instance.
    interpreter.addValuation(instance.mapping);
    setContextInstantiation();
    const std::set<symbol_t>& persistent = persistentVariables.get();
    for (auto& binding : instance.mapping) {
        const type_t parameter = binding.first.getType();
        const expression_t argument = binding.second;
        if (!annotate(argument)) {
            // Goes on to the next binding, so each faulty argument of the instance gets its own
            // report.
            continue;
        }
        if (!isSideEffectFree(argument)) {
            handleError(argument, "Argument must be side effect free");
            continue;
        }
        const bool ref = parameter.hasPrefix(prefix::REFERENCE);
        const bool cst = parameter.hasPrefix(prefix::CONSTANT);
        // A constant reference to something independent of the state is treated like a value, so a
        // computed argument such as N + 1 over a constant N need not name a variable.
        if (ref && cst && !argument.dependsOn(persistent)) {
            checkParameterCompatible(interpreter, parameter, argument);
        } else if (ref) {
            // An argument that depends on the state must name one variable.
            if (!isUniqueReference(argument)) {
                handleError(argument, "Incompatible argument");
            } else {
                checkParameterCompatible(interpreter, parameter, argument);
            }
        } else if (argument.dependsOn(persistent)) {
            // A value parameter takes only values fixed when the network starts.
            handleError(argument, "Incompatible argument");
        } else {
            checkParameterCompatible(interpreter, parameter, argument);
        }
    }
}

void TypeChecker::visitProperty(expression_t property)
{
    setContextNone();
    if (!annotate(property)) {
        return;
    }
    if (!isSideEffectFree(property)) {
        handleError(property, "Property must be side effect free");
    }
    // For p --> q the two sides are judged separately, and one error on the whole property covers
    // a failure of either.
    const bool constraint = property.getKind() == LEADSTO
        ? isConstraint(property[0]) && isConstraint(property[1])
        : isConstraint(property);
    if (!constraint) {
        handleError(property, "Property must be a constraint");
    }
}

void TypeChecker::checkExpression(expression_t expression)
{
    // The result is dropped, so the caller learns of a fault through the error handler alone.
    annotate(expression);
}

} // namespace ORKA
