// Declarations, declared types and initialisers.

#include <cstdio>
#include <utility>
#include <vector>

#include "modellang/binaryoperators.h"
#include "modellang/inlinestack.h"
#include "modellang/typechecker.h"

using namespace ORKA;
using namespace ORKA::Constants;

// The parameter has the same name as the member, so the body must write this->message to reach the
// buffer.
InitialiserException::InitialiserException(expression_t expression, const char* message)
    : expression(std::move(expression))
{
    // The size of the member bounds the copy: a longer text is cut and still ends in a null.
    // Passing the text through "%s" keeps a percent sign in it from being read as a conversion.
    std::snprintf(this->message, sizeof(this->message), "%s", message);
}

namespace ORKA {

// Gathers the symbols whose value may change while the network runs. The checker later hands this
// set to dependsOn to refuse state in constant expressions, and to changesVariable to find side
// effects.
void PersistentVariables::visitVariable(variable_t& variable)
{
    if (!variable.symbol.getType().hasPrefix(prefix::CONSTANT)) {
        variables.insert(variable.symbol);
    }
}

void PersistentVariables::visitTemplateAfter(template_t& t)
{
    // A constant parameter taken by value stays out of the set. An array size or integer bound may
    // therefore depend on it, while one that depends on a plain int parameter is refused.
    const frame_t parameters = t.symbol.getType().getParameters();
    for (int32_t i = 0; i < parameters.getSize(); ++i) {
        const type_t type = parameters[i].getType();
        // A constant reference still names a state variable of the caller.
        if (type.hasPrefix(prefix::REFERENCE) || !type.hasPrefix(prefix::CONSTANT)) {
            variables.insert(parameters[i]);
        }
    }
}

// The interpreter starts out stale, so the first call of constants() builds it. Clock bound checks
// stay off until visitSystemBefore sets inNetworkWalk, so the two updates annotated here are typed
// without them.
TypeChecker::TypeChecker(TimedAutomataSystem* system, ErrorHandler* handler)
    : ContextVisitor(handler), system(system), currentTemplateRecord(nullptr),
      constantInterpreterStale(true), inNetworkWalk(false)
{
    // The set is gathered in a walk of its own before the checker visits declarations, because the
    // constant tests made there ask it about symbols.
    system->accept(persistentVariables);
    annotate(system->getBeforeUpdate());
    annotate(system->getAfterUpdate());
}

// Rebuilds the interpreter on demand, so a run of new constants costs one rebuild at the next
// evaluation and not one each. The reference returned is to a member whose content is replaced by
// a later rebuild, so fetch it again after setConstantValue.
const Interpreter& TypeChecker::constants()
{
    if (constantInterpreterStale) {
        constantInterpreter = Interpreter(system->getConstantValuation());
        constantInterpreterStale = false;
    }
    return constantInterpreter;
}

// Constants must be entered through here and not directly into the valuation, since this is where
// the interpreter is marked stale. A value that compares equal to the stored one leaves the
// interpreter as it is.
void TypeChecker::setConstantValue(const symbol_t& constant, const expression_t& value)
{
    std::map<symbol_t, expression_t>& valuation = system->getConstantValuation();
    auto entry = valuation.find(constant);
    if (entry == valuation.end()) {
        valuation.emplace(constant, value);
        constantInterpreterStale = true;
    } else if (entry->second != value) {
        // A rebuilt record list may order its values differently: the
        // interpreter's copy and its cached values must not be used again.
        entry->second = value;
        constantInterpreterStale = true;
    }
}

namespace {

// This is a list of what is accepted: a kind missing from it makes isComputable answer false, even
// when its operands are constants.
bool isEvaluatedKind(kind_t kind)
{
    return isBinaryOperator(kind) || kind == NOT || kind == UNARY_MINUS || kind == INLINEIF ||
        kind == LIST || kind == ARRAY_INDEX || kind == DOT;
}

} // namespace

// Walks the expression with an explicit stack and looks for a leaf or operator that rules out
// evaluation. With const int N = 3, the expression N + 1 passes: PLUS is accepted, 1 is a literal,
// and N leads to its own value 3.
bool TypeChecker::isComputable(const expression_t& root)
{
    const std::map<symbol_t, expression_t>& valuation = system->getConstantValuation();
    InlineStack<expression_t> pending;
    pending.push(root);
    while (!pending.empty()) {
        const expression_t e = pending.top();
        pending.pop();
        // A constant recorded without an initialiser ends here, since its stored value is an empty
        // expression.
        if (e.empty()) {
            return false;
        }
        const kind_t kind = e.getKind();
        if (kind == CONSTANT_VALUE) {
            continue;
        }
        if (kind == IDENTIFIER) {
            const symbol_t symbol = e.getSymbol();
            // A parameter of the current template counts as computable although it has no value
            // yet. Evaluating it with constants() can therefore still throw, and callers must
            // catch that.
            if (currentTemplateRecord != nullptr &&
                symbol.getFrame() == currentTemplateRecord->parameters) {
                continue; // bound by each process
            }
            auto bound = valuation.find(symbol);
            if (bound == valuation.end()) {
                return false;
            }
            // The answer is kept per symbol, so a constant used many times has its value walked
            // once. Recursion goes one level deeper per constant defined through another, not per
            // operator.
            auto known = computableConstants.find(symbol);
            if (known == computableConstants.end()) {
                // Constants are recorded when visited; this one is not yet.
                known = computableConstants.emplace(symbol, isComputable(bound->second)).first;
            }
            if (!known->second) {
                return false;
            }
            continue;
        }
        if (!isEvaluatedKind(kind)) {
            return false;
        }
        for (uint32_t i = 0; i < e.getSize(); ++i) {
            pending.push(e[i]);
        }
    }
    return true;
}

// The declaration must be checked first: the check may replace the initialiser with a rebuilt one
// whose values stand in field order, and that is the one the valuation has to hold.
void TypeChecker::visitVariable(variable_t& variable)
{
    checkVariableDeclaration(variable);
    if (variable.symbol.getType().hasPrefix(prefix::CONSTANT)) {
        setConstantValue(variable.symbol, variable.initialiser);
        // Assigning through the index overwrites an answer that isComputable may have stored
        // earlier, when this constant was reached before its own visit.
        computableConstants[variable.symbol] =
            !variable.initialiser.empty() && isComputable(variable.initialiser);
    }
}

void TypeChecker::checkVariableDeclaration(variable_t& variable)
{
    setContextDeclaration();
    checkType(variable.symbol.getType(), false);
    checkInitialiser(variable);
}

// Reports at most one message of its own. An expression that fails annotation has been reported by
// annotate, so it returns quietly, as it does for an empty one.
void TypeChecker::annotateAndExpectConstantInteger(expression_t e)
{
    if (e.empty() || !annotate(e)) {
        return;
    }
    if (!isInteger(e)) {
        handleError(e, "Integer expression expected");
    } else if (e.dependsOn(persistentVariables.get()) || !isComputable(e)) {
        handleError(e, "Constant expression expected");
    }
}

void TypeChecker::checkType(type_t type, bool inRecord)
{
    // Array levels are walked without recursion (a declaration may have any
    // number of sizes): every size is typed outermost first, then the
    // element type is checked, then the sizes are evaluated innermost first,
    // as a recursive check of each level's element would order them.
    std::vector<expression_t> sizes;
    // For int a[2][3] this collects the sizes 2 and 3 and leaves type at int. The loop at the end
    // then evaluates 3 before 2.
    while (type.getBase() == type_t::ARRAY) {
        sizes.push_back(type.getArraySize());
        annotateAndExpectConstantInteger(sizes.back());
        type = type.getSub();
    }
    const type_t base = type.getBase();
    if (base == type_t::INT) {
        checkIntegerBounds(type, inRecord);
    } else if (base == type_t::RECORD) {
        const frame_t fields = type.getRecordFields();
        for (int32_t i = 0; i < fields.getSize(); ++i) {
            // Fields are checked with inRecord set, which also covers arrays and records nested in
            // them. From there on a size or bound that cannot be evaluated is an error instead of
            // being left to each process.
            checkType(fields[i].getType(), true);
        }
    }
    // The test comes before the decrement, so an empty list ends the loop at once and level never
    // indexes past the vector.
    for (size_t level = sizes.size(); level-- > 0;) {
        const expression_t& size = sizes[level];
        try {
            if (constants().evaluate(size) <= 0) {
                handleError(size, "Invalid array size");
            }
        } catch (const InterpreterException&) {
            if (inRecord) {
                handleError(size, "Parameterised types not allowed in records.");
            }
        }
    }
}

void TypeChecker::checkIntegerBounds(const type_t& type, bool inRecord)
{
    // An empty lower bound stands for an integer type without a range, so there is nothing to
    // check.
    const std::pair<expression_t, expression_t> range = type.getRange();
    if (range.first.empty()) {
        return;
    }
    annotateAndExpectConstantInteger(range.first);
    annotateAndExpectConstantInteger(range.second);
    try {
        const range_t bounds = constants().evaluate(range);
        // Equal bounds are accepted: [3,3] holds one value. For [5,3] both ends are marked.
        if (bounds.lower > bounds.upper) {
            handleError(range.first, "Invalid integer range");
            handleError(range.second, "Invalid integer range");
        }
    } catch (const InterpreterException&) {
        if (inRecord) {
            handleError(range.first, "Parameterised types not allowed in records.");
            handleError(range.second, "Parameterised types not allowed in records.");
        }
    }
}

// Each test relies on the ones before it, and the first failure ends the check.
void TypeChecker::checkInitialiser(variable_t& variable)
{
    const expression_t init = variable.initialiser;
    if (init.empty() || !annotate(init)) {
        return;
    }
    if (init.dependsOn(persistentVariables.get())) {
        handleError(init, "Constant expression expected");
        return;
    }
    if (!isSideEffectFree(init)) {
        handleError(init, "Initialiser must not have side effects");
        return;
    }
    // If the structural check throws, the assignment does not take place and the variable keeps
    // the initialiser as written.
    try {
        variable.initialiser = checkInitialiser(variable.symbol.getType(), init);
    } catch (const InitialiserException& fault) {
        handleError(fault.getExpression(), fault.what());
    }
}

namespace {

// The designator of element `i` of an initialiser list: the name of the
// list type's field i, "" without one. A list already rebuilt carries the
// declared type instead, whose fields (if any) are the record's own.
std::string designatorOf(const expression_t& list, uint32_t i)
{
    const type_t type = list.getType();
    if (type.getBase() != type_t::RECORD) {
        return "";
    }
    const frame_t fields = type.getRecordFields();
    if (static_cast<int64_t>(i) >= fields.getSize()) {
        return "";
    }
    return fields[static_cast<int32_t>(i)].getName();
}

} // namespace

// Returns the initialiser to store for the given type, calling itself for array elements and
// record fields. A thrown fault abandons the whole initialiser, while one passed to handleError
// lets the record loop decide whether to go on.
expression_t TypeChecker::checkInitialiser(type_t type, expression_t init)
{
    const Interpreter& interpreter = constants();
    const type_t base = type.getBase();
    if (base == type_t::ARRAY) {
        if (init.getKind() != LIST) {
            throw InitialiserException(init, "Invalid array initialiser");
        }
        int32_t size;
        try {
            size = interpreter.evaluate(type.getArraySize());
        } catch (const InterpreterException&) {
            throw InitialiserException(init,
                                       "Arrays with parameterized size cannot have an initialiser");
        }
        const uint32_t count = init.getSize();
        // Both sides are compared as 64-bit signed values. An unsigned comparison would turn a
        // size of -1 into 4294967295 and accept the list.
        if (static_cast<int64_t>(count) > size) {
            throw InitialiserException(init, "Excess elements in array initialiser");
        }
        std::vector<expression_t> elements;
        elements.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            if (!designatorOf(init, i).empty()) {
                throw InitialiserException(init[i], "Unknown field specified in initialiser");
            }
            elements.push_back(checkInitialiser(type.getSub(), init[i]));
        }
        // Tested after the elements, so a fault inside one of them is reported first. For an array
        // of size 3, {1, 2} reaches this line with count 2 and is refused.
        if (static_cast<int64_t>(count) < size) {
            throw InitialiserException(init, "Missing fields in initialiser");
        }
        // The rebuilt list carries the declared type, which stops designatorOf from taking old
        // designators from it.
        return expression_t::createNary(init.getPosition(), LIST, elements, type);
    }
    if (base == type_t::BOOL) {
        if (!isInteger(init)) {
            throw InitialiserException(init, "Invalid initialiser");
        }
        return init;
    }
    if (base == type_t::INT) {
        if (!isInteger(init)) {
            throw InitialiserException(init, "Invalid initialiser");
        }
        const std::pair<expression_t, expression_t> range = type.getRange();
        if (range.first.empty()) {
            return init;
        }
        // Starts as true so that a value or range that cannot be evaluated skips the test. With
        // the range [0,5], the value 7 makes it false.
        bool inRange = true;
        try {
            const int32_t value = interpreter.evaluate(init);
            inRange = interpreter.evaluate(range).contains(value);
        } catch (const InterpreterException&) {
            // Not known before the network runs: no range test.
        }
        if (!inRange) {
            throw InitialiserException(init, "Initialiser is out of range");
        }
        return init;
    }
    if (base == type_t::RECORD) {
        const frame_t fields = type.getRecordFields();
        // This also accepts a list that an earlier check rebuilt, because that list carries the
        // declared type. Checking it again leaves it unchanged.
        if (init.getType().getRecordFields() == fields) {
            return init; // a value of this very record type
        }
        if (init.getKind() != LIST) {
            throw InitialiserException(init, "Invalid initialiser for struct");
        }
        // One slot per field, in declaration order. For fields a, b, c the list {b: 1, 2, a: 3}
        // fills slot 1 with 1, slot 2 with 2 and slot 0 with 3, which gives {3, 1, 2}.
        std::vector<expression_t> slots(static_cast<size_t>(fields.getSize()));
        int32_t position = 0;
        for (uint32_t i = 0; i < init.getSize(); ++i) {
            const std::string designator = designatorOf(init, i);
            if (!designator.empty()) {
                // A designator moves the position, and elements after it without one continue from
                // there.
                position = fields.getIndexOf(designator);
                if (position == -1) {
                    handleError(init[i], "Unknown field");
                    break;
                }
            }
            if (position >= fields.getSize()) {
                handleError(init[i], "Excess elements in intialiser");
                break;
            }
            // The first value for a field is kept. The position still advances, so later elements
            // land where they would have without the duplicate.
            if (!slots[static_cast<size_t>(position)].empty()) {
                handleError(init[i], "Multiple initialisers for field");
            } else {
                slots[static_cast<size_t>(position)] =
                    checkInitialiser(fields[position].getType(), init[i]);
            }
            ++position;
        }
        // Leaving the loop early on an unknown or excess element also comes through here, so a
        // field left empty adds this fault to the one reported.
        for (const expression_t& slot : slots) {
            if (slot.empty()) {
                throw InitialiserException(init, "Incomplete initialiser");
            }
        }
        return expression_t::createNary(init.getPosition(), LIST, slots, type);
    }
    return init;
}

expression_t TypeChecker::makeConstant(int32_t value)
{
    return expression_t::createConstant(position_t(), value);
}

} // namespace ORKA
