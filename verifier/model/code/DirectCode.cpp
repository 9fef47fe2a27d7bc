#include "verifier/model/code/DirectCode.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <typeinfo>

#include "modellang/wrappingarithmetic.h"
#include "verifier/model/code/ClockCondition.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Program.h"
#include "verifier/model/code/StepCredit.h"
#include "verifier/model/code/ValueOperations.h"
#include "verifier/model/code/VariableKinds.h"
#include "verifier/model/code/VariableOperations.h"
#include "verifier/model/code/VariableTable.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/LocationIdentity.h"

// The opcodes first, with their own values, then the fused forms.
enum class DirectCode::Kind : uint8_t {
    push,
    loadvar,
    plus,
    mult,
    div,
    mod,
    band,
    bor,
    bxor,
    blsh,
    brsh,
    land,
    lt,
    le,
    eq,
    min,
    max,
    assign,
    assignN,
    increment,
    uminus,
    lnot,
    copy,
    pop,
    swap,
    cexpr,
    array,
    jmp,
    jmpz,
    data,
    halt,
    call,
    ret,
    nop,
    loadInt,      // push the integer at offset
    loadMeta,     // push the meta value at offset
    loadLocation, // push whether process `operand` is in the ControlState
    loadVariable, // push the value of the Variable `operand` (kinds without a direct read)
    plusConstant,
    ltConstant,
    leConstant,
    eqConstant,
    jumpIfZeroKeep,         // copy then jmpz
    jumpIfZeroSetOne,       // the same landing past negations: the top becomes 1
    negateJumpIfZeroKeep,   // not, copy, jmpz
    negateJumpIfZeroSetOne, // the same landing past negations: the top becomes 1
    andNot,                 // not then and
    toBoolean,              // not twice
    postIncrement,          // x++ of an integer (x += k, the old value pushed)
    addTo,                  // the same with its value dropped
    storeTo,                // push reference, swap, assign, pop: the top stored, dropped
    storeConstant,          // the same after a pushed constant
    loadIntElement,         // push container, push i, loadvar, array, loadvar: integers in a row
    enter,                  // a call whose body follows in place: its charge alone
    leave,                  // the return closing such a body: its charge alone
};

namespace {

// Stack effect of the opcodes the direct form takes: operands taken and
// net change of the depth. Call, ret and data are not taken.
struct Effect
{
    int8_t taken;
    int8_t change;
};

bool effectOf(int32_t word, Effect& effect)
{
    switch (static_cast<Opcode>(word)) {
    case Opcode::push: effect = {0, 1}; return true;
    case Opcode::loadvar:
    case Opcode::uminus:
    case Opcode::lnot: effect = {1, 0}; return true;
#define BINARY_INSTRUCTION(kind, opcode, ...) case Opcode::opcode:
#include "modellang/binaryoperators.def"
    case Opcode::assign:
    case Opcode::assignN:
    case Opcode::increment:
    case Opcode::array: effect = {2, -1}; return true;
    case Opcode::copy: effect = {1, 1}; return true;
    case Opcode::pop: effect = {1, -1}; return true;
    case Opcode::swap: effect = {2, 0}; return true;
    case Opcode::cexpr: effect = {4, -3}; return true;
    case Opcode::jmp:
    case Opcode::nop:
    case Opcode::halt: effect = {0, 0}; return true;
    case Opcode::jmpz: effect = {1, -1}; return true;
    case Opcode::call:
    case Opcode::ret: effect = {1, 0}; return true;
    default: return false;
    }
}

bool isOpcode(int32_t word, Opcode op)
{
    return word == static_cast<int32_t>(op);
}

// The number of children of `container` when each is an integer of the
// state and their offsets follow one another from `first`; else 0.
int integersInARow(const Variable* container, int32_t& first)
{
    const int count = container->size();
    for (int k = 0; k < count; ++k) {
        const Variable* child = container->getChild(static_cast<unsigned>(k));
        if (typeid(*child) != typeid(RegularVariable))
            return 0;
        const int32_t offset = static_cast<const RegularVariable*>(child)->getOffset();
        if (k == 0)
            first = offset;
        else if (offset != first + k)
            return 0;
    }
    return count;
}

} // namespace

// Whether `kind` is a binary instruction that refuses no operands: it
// reads two values off the stack and leaves one, and cannot fail.
bool DirectCode::isPlainBinary(Kind kind)
{
    // The opcodes keep their values as kinds (see decode).
    const auto word = static_cast<int32_t>(kind);
    if (word >= opcodeCount)
        return false;
    const auto op = static_cast<Opcode>(word);
    return operation::isBinaryInstruction(op) && !operation::canRefuse(op);
}

bool DirectCode::decode(const Program& program, int start)
{
    static_assert(static_cast<int>(DirectCode::Kind::nop) == word(Opcode::nop) &&
                  static_cast<int>(DirectCode::Kind::cexpr) == word(Opcode::cexpr) &&
                  static_cast<int>(DirectCode::Kind::assign) == word(Opcode::assign));
#define BINARY_INSTRUCTION(kind, opcode, ...)                                                      \
    static_assert(static_cast<int>(DirectCode::Kind::opcode) == word(Opcode::opcode));
#include "modellang/binaryoperators.def"
    ops.clear();
    callee = nullptr;
    startAddress = start;
    table = program.getTable().get();
    std::vector<Body> bodies;
    std::vector<Op> main;
    Reach reach;
    if (!decodeSegment(program, start, -1, main, bodies, reach))
        return false;

    // The expression first (runs start at op 0), each body behind it; jump
    // operands become indices of the whole, calls the index of their body.
    std::vector<size_t> base(bodies.size());
    size_t total = main.size();
    for (size_t k = 0; k < bodies.size(); ++k) {
        base[k] = total;
        total += bodies[k].ops.size();
    }
    std::vector<Op> code;
    code.reserve(total);
    auto append = [&](const std::vector<Op>& segment) {
        const int32_t offset = static_cast<int32_t>(code.size());
        for (Op op : segment) {
            if (op.kind == Kind::call)
                op.operand = static_cast<int32_t>(base[static_cast<size_t>(op.operand)]);
            else if (isJump(op.kind))
                op.operand += offset;
            code.push_back(op);
        }
    };
    append(main);
    for (const Body& body : bodies)
        append(body.ops);
    threadSteps = threadShortCircuits(code);
    if (!bodies.empty())
        callee = &program;
    ops = std::move(code);
    return true;
}

bool DirectCode::isStraight(const Body& body)
{
    // One value left by code without jumps and calls: nothing in it
    // depends on where it lies or on the stack below it.
    if (body.decoding || body.ops.empty() || body.ops.back().kind != Kind::ret ||
        body.reach.returnDepth != 1)
        return false;
    return std::none_of(body.ops.begin(), body.ops.end() - 1, [](const Op& op) {
        return isJump(op.kind) || op.kind == Kind::call || op.kind == Kind::ret ||
            op.kind == Kind::enter || op.kind == Kind::leave;
    });
}

bool DirectCode::isJump(Kind kind)
{
    return kind == Kind::jmp || kind == Kind::jmpz || kind == Kind::jumpIfZeroKeep ||
        kind == Kind::jumpIfZeroSetOne || kind == Kind::negateJumpIfZeroKeep ||
        kind == Kind::negateJumpIfZeroSetOne;
}

int DirectCode::decodeBody(const Program& program, int address, std::vector<Body>& bodies,
                           Reach& reach)
{
    for (size_t k = 0; k < bodies.size(); ++k) {
        if (bodies[k].start != address)
            continue;
        if (bodies[k].decoding)
            return -1; // recursion: the depth of the calls is not fixed
        reach.peak = bodies[k].reach.peak;
        reach.nesting = bodies[k].reach.nesting;
        return static_cast<int>(k);
    }
    // Only the body of a named function: its extent is known.
    const auto& functions = program.functions;
    auto named = std::find_if(functions.begin(), functions.end(),
                              [&](const Program::FunctionBody& f) { return f.start == address; });
    if (named == functions.end() || named->end <= named->start)
        return -1;
    const size_t index = bodies.size();
    bodies.push_back(Body{address, {}, {}, true});
    std::vector<Op> segment;
    Reach own;
    if (!decodeSegment(program, address, named->end, segment, bodies, own))
        return -1;
    own.nesting += 1;
    if (own.nesting > static_cast<int>(maxCalls))
        return -1;
    bodies[index].ops = std::move(segment);
    bodies[index].reach = own;
    bodies[index].decoding = false;
    reach = own;
    return static_cast<int>(index);
}

bool DirectCode::decodeSegment(const Program& program, int start, int bodyEnd,
                               std::vector<Op>& decoded, std::vector<Body>& bodies, Reach& reach)
{
    const bool isBody = bodyEnd >= 0;
    const int size = program.size();
    if (start < 0 || start >= size || bodyEnd > size)
        return false;

    // First pass: the extent up to the closing halt (jumps forward only),
    // or a function's body up to its closing ret. The tables below cover
    // the extent alone, so that decoding stays proportional to the
    // expression, not to the code behind it.
    int end = -1; // address of the closing halt or ret
    int furthestTarget = start;
    for (int at = start; at < (isBody ? bodyEnd : size);) {
        const int32_t w = program.wordAt(at);
        Effect effect;
        if (!effectOf(w, effect))
            return false;
        if (isBody ? at == bodyEnd - 1 : isOpcode(w, Opcode::halt) && furthestTarget <= at) {
            if (isBody && !isOpcode(w, Opcode::ret))
                return false;
            end = at;
            break;
        }
        const bool operand = hasOperand(static_cast<Opcode>(w));
        if (operand && at + 1 >= size)
            return false;
        if (isOpcode(w, Opcode::jmp) || isOpcode(w, Opcode::jmpz)) {
            const int target = program.wordAt(at + 1);
            if (target <= at || target >= (isBody ? bodyEnd : size))
                return false;
            if (target > furthestTarget)
                furthestTarget = target;
        }
        at += operand ? 2 : 1;
    }
    if (end < 0)
        return false;

    // Instruction boundaries and jump targets within the extent.
    std::vector<int> depthAt(static_cast<size_t>(end - start) + 1, -1); // -1: not reached yet
    std::vector<char> isTarget(depthAt.size(), 0);
    std::vector<char> isInstruction(depthAt.size(), 0);
    for (int at = start; at <= end;) {
        const int32_t w = program.wordAt(at);
        isInstruction[static_cast<size_t>(at - start)] = 1;
        if (isOpcode(w, Opcode::jmp) || isOpcode(w, Opcode::jmpz))
            isTarget[static_cast<size_t>(program.wordAt(at + 1) - start)] = 1;
        at += hasOperand(static_cast<Opcode>(w)) ? 2 : 1;
    }
    for (int a = start; a <= end; ++a)
        if (isTarget[static_cast<size_t>(a - start)] &&
            !isInstruction[static_cast<size_t>(a - start)])
            return false;

    // Second pass: depths (consistent at every join, within maxDepth) and
    // the direct instructions.
    std::vector<int> opIndexAt(depthAt.size(), -1);
    std::vector<size_t> jumps; // ops whose operand is still an address
    int depth = 0;             // of the fall-through path, -1 when unreachable
    int constantEndsAt = -1;   // address just past the last constant pushed
    const unsigned variableCount = table->size();
    auto slot = [&](int address) { return static_cast<size_t>(address - start); };
    for (int at = start; at <= end;) {
        const size_t here = slot(at);
        if (depthAt[here] >= 0) {
            if (depth >= 0 && depth != depthAt[here])
                return false;
            depth = depthAt[here];
        }
        const int32_t w = program.wordAt(at);
        Effect effect{};
        if (!effectOf(w, effect))
            return false;
        if (depth < 0) {
            // Nothing reaches it (the compiler pads some branches).
            at += hasOperand(static_cast<Opcode>(w)) ? 2 : 1;
            continue;
        }
        if (depth < effect.taken || depth + effect.change >= static_cast<int>(maxDepth))
            return false;
        if (depth + effect.change > reach.peak)
            reach.peak = depth + effect.change;
        const int line = program.lineOf(at);
        const Opcode op = static_cast<Opcode>(w);
        if (op == Opcode::call) {
            // A call of a function named by a constant: its body runs from
            // here, on the stack above the caller's.
            if (constantEndsAt != at || isTarget[here] || decoded.empty() ||
                decoded.back().kind != Kind::push)
                return false;
            const int address = decoded.back().operand;
            Reach called;
            const int body = decodeBody(program, address, bodies, called);
            if (body < 0 || depth - 1 + called.peak >= static_cast<int>(maxDepth))
                return false;
            if (depth - 1 + called.peak > reach.peak)
                reach.peak = depth - 1 + called.peak;
            if (called.nesting > reach.nesting)
                reach.nesting = called.nesting;
            const Body& calledBody = bodies[static_cast<size_t>(body)];
            if (isStraight(calledBody)) {
                // Run in place: the body's ops between the call's charge and
                // the return's; the value it leaves is the result, where the
                // callee's address was.
                decoded.back() = {Kind::enter, 0, line, address, at + 1};
                const Op closing = calledBody.ops.back();
                decoded.insert(decoded.end(), calledBody.ops.begin(), calledBody.ops.end() - 1);
                decoded.push_back({Kind::leave, at + 1, closing.line, 0, closing.end});
            } else {
                decoded.back() = {Kind::call, body, line, address, at + 1};
            }
            at += 1; // depth unchanged: the callee's address becomes the result
            continue;
        }
        if (op == Opcode::ret && !isBody)
            return false;
        if (op == Opcode::ret)
            reach.returnDepth = depth;
        if (op == Opcode::halt && isBody)
            return false;
        opIndexAt[here] = static_cast<int>(decoded.size());
        const int next = at + (hasOperand(op) ? 2 : 1);
        const bool nextFuses = next <= end && !isTarget[slot(next)];

        if (op == Opcode::push) {
            // x++ and x-- of an integer as the compiler writes them: push x,
            // copy, loadvar, swap, copy, loadvar, push k, plus, assign, pop,
            // and a last pop when the value is dropped. One instruction,
            // failing at the assignment's line as the assignment would.
            const int32_t counted = program.wordAt(at + 1);
            auto fusesAs = [&](int offset, Opcode expected) {
                const int address = at + offset;
                return address <= end && !isTarget[slot(address)] &&
                    isOpcode(program.wordAt(address), expected);
            };
            const Variable* countedVariable =
                counted >= 0 && static_cast<unsigned>(counted) < variableCount
                ? table->get(static_cast<unsigned>(counted))
                : nullptr;
            const RegularVariable* integer =
                countedVariable != nullptr && typeid(*countedVariable) == typeid(RegularVariable)
                ? static_cast<const RegularVariable*>(countedVariable)
                : nullptr;
            if (integer != nullptr && fusesAs(2, Opcode::copy) && fusesAs(3, Opcode::loadvar) &&
                fusesAs(4, Opcode::swap) && fusesAs(5, Opcode::copy) &&
                fusesAs(6, Opcode::loadvar) && fusesAs(7, Opcode::push) &&
                fusesAs(9, Opcode::plus) && fusesAs(10, Opcode::assign) &&
                fusesAs(11, Opcode::pop) && depth + 4 < static_cast<int>(maxDepth)) {
                const bool dropped = fusesAs(12, Opcode::pop);
                if (depth + 4 > reach.peak)
                    reach.peak = depth + 4;
                decoded.push_back({dropped ? Kind::addTo : Kind::postIncrement,
                                   integer->getOffset(), program.lineOf(at + 10),
                                   program.wordAt(at + 8), counted});
                depth += dropped ? 0 : 1;
                at += dropped ? 13 : 12;
                continue;
            }
            // The top stored in a variable named by a constant and dropped,
            // as a call passes its arguments: push v, swap, assign, pop.
            // After a pushed constant the store takes the constant.
            if (counted >= 0 && static_cast<unsigned>(counted) < variableCount &&
                fusesAs(2, Opcode::swap) && fusesAs(3, Opcode::assign) && fusesAs(4, Opcode::pop) &&
                depth >= 1) {
                const int storeLine = program.lineOf(at + 3);
                if (!isTarget[here] && constantEndsAt == at && !decoded.empty() &&
                    decoded.back().kind == Kind::push)
                    decoded.back() = {Kind::storeConstant, counted, storeLine,
                                      decoded.back().operand, 0};
                else
                    decoded.push_back({Kind::storeTo, counted, storeLine, 0, 0});
                depth -= 1;
                at += 5;
                continue;
            }
            // A constant element of a container (a location of a process,
            // a[2]) is a constant reference: children never move.
            int32_t value = program.wordAt(at + 1);
            int after = next;
            while (after + 2 <= end && !isTarget[slot(after)] && !isTarget[slot(after + 2)] &&
                   isOpcode(program.wordAt(after), Opcode::push) &&
                   isOpcode(program.wordAt(after + 2), Opcode::array) && value >= 0 &&
                   static_cast<unsigned>(value) < variableCount) {
                const int32_t index = program.wordAt(after + 1);
                const Variable* child = index < 0 ? nullptr
                                                  : table->get(static_cast<unsigned>(value))
                                                        ->getChild(static_cast<unsigned>(index));
                if (child == nullptr)
                    break; // the failure is the array instruction's, at run time
                value = static_cast<int32_t>(child->getIndex());
                after += 3;
            }
            // An element of a container of integers in a row, at an index
            // held by an integer: read from the integer table, the index
            // tested as the array instruction tests it.
            auto fusesAfter = [&](int offset, Opcode expected) {
                const int address = after + offset;
                return address <= end && !isTarget[slot(address)] &&
                    isOpcode(program.wordAt(address), expected);
            };
            if (fusesAfter(0, Opcode::push) && fusesAfter(2, Opcode::loadvar) &&
                fusesAfter(3, Opcode::array) && fusesAfter(4, Opcode::loadvar) && value >= 0 &&
                static_cast<unsigned>(value) < variableCount) {
                const int32_t index = program.wordAt(after + 1);
                const Variable* indexVariable =
                    index >= 0 && static_cast<unsigned>(index) < variableCount
                    ? table->get(static_cast<unsigned>(index))
                    : nullptr;
                int32_t first = -1;
                const int count = integersInARow(table->get(static_cast<unsigned>(value)), first);
                if (indexVariable != nullptr && typeid(*indexVariable) == typeid(RegularVariable) &&
                    count > 0) {
                    decoded.push_back(
                        {Kind::loadIntElement,
                         static_cast<const RegularVariable*>(indexVariable)->getOffset(),
                         program.lineOf(after + 3), first, count});
                    depth += 1;
                    at = after + 5;
                    continue;
                }
            }
            const bool followedBy = after <= end && !isTarget[slot(after)];
            const int32_t following = followedBy ? program.wordAt(after) : -1;
            int fused = -1;
            if (isOpcode(following, Opcode::plus))
                fused = static_cast<int>(DirectCode::Kind::plusConstant);
            else if (isOpcode(following, Opcode::lt))
                fused = static_cast<int>(DirectCode::Kind::ltConstant);
            else if (isOpcode(following, Opcode::le))
                fused = static_cast<int>(DirectCode::Kind::leConstant);
            else if (isOpcode(following, Opcode::eq))
                fused = static_cast<int>(DirectCode::Kind::eqConstant);
            if (fused >= 0 && depth >= 1) {
                decoded.push_back({static_cast<DirectCode::Kind>(fused), value, line, 0, 0});
                at = after + 1;
                continue; // depth unchanged: push then a binary operation
            }
            if (isOpcode(following, Opcode::loadvar)) {
                if (value < 0 || static_cast<unsigned>(value) >= variableCount)
                    return false;
                const Variable* v = table->get(static_cast<unsigned>(value));
                const std::type_info& type = typeid(*v);
                Op load{DirectCode::Kind::loadVariable, value, line, 0, 0};
                if (type == typeid(ConstantVariable) || type == typeid(ClockVariable))
                    load = {DirectCode::Kind::push, v->getValue(nullptr), line, 0, 0};
                else if (type == typeid(RegularVariable))
                    load = {DirectCode::Kind::loadInt,
                            static_cast<const RegularVariable*>(v)->getOffset(), line, 0, 0};
                else if (type == typeid(MetaVariable))
                    load = {DirectCode::Kind::loadMeta,
                            static_cast<const MetaVariable*>(v)->getOffset(), line, 0, 0};
                else if (type == typeid(Location)) {
                    // A location's index is fixed when it is made.
                    const Location* location = static_cast<const Location*>(v);
                    load = {DirectCode::Kind::loadLocation,
                            static_cast<int32_t>(location->getProcess()), line,
                            static_cast<int32_t>(location->getLocation()->index), 0};
                } else if (type == typeid(DeclaredConstant) &&
                           static_cast<const DeclaredConstant*>(v)->isSettled())
                    load = {DirectCode::Kind::push, v->getValue(nullptr), line, 0, 0};
                decoded.push_back(load);
                depth += 1;
                at = after + 1;
                if (load.kind == Kind::push)
                    constantEndsAt = at;
                continue;
            }
            if (after != next) {
                decoded.push_back({DirectCode::Kind::push, value, line, 0, 0});
                depth += 1;
                at = after;
                constantEndsAt = at;
                continue;
            }
        }
        if (op == Opcode::lnot && nextFuses) {
            // The compiler writes a || b as not (not a && not b).
            const int32_t following = program.wordAt(next);
            const int afterNext = next + 1;
            if (isOpcode(following, Opcode::land) && depth >= 2) {
                decoded.push_back({DirectCode::Kind::andNot, 0, line, 0, 0});
                depth -= 1;
                at = afterNext;
                continue;
            }
            if (isOpcode(following, Opcode::lnot)) {
                decoded.push_back({DirectCode::Kind::toBoolean, 0, line, 0, 0});
                at = afterNext;
                continue;
            }
            if (isOpcode(following, Opcode::copy) && afterNext <= end &&
                !isTarget[slot(afterNext)] && isOpcode(program.wordAt(afterNext), Opcode::jmpz) &&
                depth + 1 < static_cast<int>(maxDepth)) {
                const int target = program.wordAt(afterNext + 1);
                int& recorded = depthAt[slot(target)];
                if (recorded >= 0 && recorded != depth)
                    return false;
                recorded = depth;
                jumps.push_back(decoded.size());
                decoded.push_back({DirectCode::Kind::negateJumpIfZeroKeep, target, line, 0, 0});
                at = afterNext + 2;
                continue;
            }
        }
        if (op == Opcode::copy && nextFuses && isOpcode(program.wordAt(next), Opcode::jmpz)) {
            // The short circuit of && and ||: test the top, keep it.
            const int target = program.wordAt(next + 1);
            int& recorded = depthAt[slot(target)];
            if (recorded >= 0 && recorded != depth)
                return false;
            recorded = depth;
            jumps.push_back(decoded.size());
            decoded.push_back({DirectCode::Kind::jumpIfZeroKeep, target, line, 0, 0});
            at = next + 2;
            continue;
        }

        Op plain{static_cast<DirectCode::Kind>(w), 0, line, 0, op == Opcode::ret ? next : 0};
        if (hasOperand(op))
            plain.operand = program.wordAt(at + 1);
        if (op == Opcode::jmp || op == Opcode::jmpz) {
            const int target = program.wordAt(at + 1);
            const int after = depth + effect.change;
            int& recorded = depthAt[slot(target)];
            if (recorded >= 0 && recorded != after)
                return false;
            recorded = after;
            jumps.push_back(decoded.size());
        }
        decoded.push_back(plain);
        const bool ends = op == Opcode::jmp || op == Opcode::halt || op == Opcode::ret;
        depth = ends ? -1 : depth + effect.change;
        at = next;
        if (op == Opcode::push)
            constantEndsAt = at;
    }
    for (size_t k : jumps) {
        const int index = opIndexAt[slot(decoded[k].operand)];
        assert(index >= 0);
        decoded[k].operand = index;
    }
    return true;
}

size_t DirectCode::threadShortCircuits(std::vector<Op>& code)
{
    // A short circuit that is taken knows the top (0); the negations and
    // short circuits it lands on then have a known outcome, so it can go
    // straight past them with the value they leave. Where a run that
    // reaches op k with a known top goes on to depends on k and that top
    // alone, and jumps only go forward: so, from the last op back, each
    // op's two ends are found from ends already known, and every jump
    // then takes the end of its target with the top 0. The ends come from
    // the ops as decoded (an op is rewritten only once its ends are known).
    struct End
    {
        int32_t target;
        bool top;
    };
    std::vector<std::array<End, 2>> ends(code.size());
    size_t steps = 0;
    for (size_t k = code.size(); k-- > 0;) {
        const Op& landing = code[k];
        const bool shortCircuit =
            landing.kind == Kind::jumpIfZeroKeep || landing.kind == Kind::jumpIfZeroSetOne;
        const bool passes = landing.kind == Kind::negateJumpIfZeroKeep ||
            landing.kind == Kind::toBoolean || landing.kind == Kind::lnot ||
            landing.kind == Kind::nop || shortCircuit;
        for (const bool top : {false, true}) {
            ++steps;
            End& end = ends[k][top];
            if (!passes || k + 1 >= code.size()) {
                end = {static_cast<int32_t>(k), top};
                continue;
            }
            const auto after = [&](size_t next, bool value) -> End {
                assert(next > k && next < code.size());
                return ends[next][value];
            };
            const size_t jumpTarget = static_cast<size_t>(landing.operand);
            if (landing.kind == Kind::negateJumpIfZeroKeep)
                end = top ? after(jumpTarget, false) : after(k + 1, true);
            else if (landing.kind == Kind::lnot)
                end = after(k + 1, !top);
            else if (shortCircuit && !top)
                end = after(jumpTarget, landing.kind == Kind::jumpIfZeroSetOne);
            else
                end = after(k + 1, top); // toBoolean, nop, a short circuit not taken
        }
        Op& jump = code[k];
        if (jump.kind != Kind::jumpIfZeroKeep && jump.kind != Kind::negateJumpIfZeroKeep)
            continue;
        const End& end = ends[static_cast<size_t>(jump.operand)][false];
        jump.operand = end.target;
        if (end.top)
            jump.kind = jump.kind == Kind::jumpIfZeroKeep ? Kind::jumpIfZeroSetOne
                                                          : Kind::negateJumpIfZeroSetOne;
    }
    return steps;
}

bool DirectCode::isConstant(int32_t& value) const
{
    // A constant pushed, then only operations on it that cannot fail (a
    // receiving channel's id is negated).
    if (ops.size() < 2 || ops[0].kind != Kind::push)
        return false;
    int32_t top = ops[0].operand;
    for (size_t k = 1; k < ops.size(); ++k) {
        switch (ops[k].kind) {
        case Kind::uminus: top = wrapping::negate(top); break;
        case Kind::plusConstant: top = wrapping::plus(top, ops[k].operand); break;
        case Kind::nop: break;
        case Kind::halt: value = top; return true;
        default: return false;
        }
    }
    return false;
}

bool DirectCode::changesNothing() const
{
    if (!isAvailable())
        return false;
    for (const Op& op : ops) {
        switch (op.kind) {
        case Kind::push:
        case Kind::loadInt:
        case Kind::loadMeta:
        case Kind::loadLocation:
        case Kind::copy:
        case Kind::pop:
        case Kind::nop:
        case Kind::halt: break;
        default: return false;
        }
    }
    return true;
}

bool DirectCode::readsOnlyLocations(std::vector<LocationTest>& tests) const
{
    if (!isAvailable())
        return false;
    const size_t before = tests.size();
    for (const Op& op : ops) {
        switch (op.kind) {
        case Kind::loadLocation:
            tests.push_back({static_cast<uint32_t>(op.operand), static_cast<uint32_t>(op.second)});
            break;
        // Operations on the stack alone that cannot fail (and the binary
        // instructions that refuse no operands, below).
        case Kind::push:
        case Kind::uminus:
        case Kind::lnot:
        case Kind::copy:
        case Kind::pop:
        case Kind::swap:
        case Kind::jmp:
        case Kind::jmpz:
        case Kind::halt:
        case Kind::nop:
        case Kind::plusConstant:
        case Kind::ltConstant:
        case Kind::leConstant:
        case Kind::eqConstant:
        case Kind::jumpIfZeroKeep:
        case Kind::jumpIfZeroSetOne:
        case Kind::negateJumpIfZeroKeep:
        case Kind::negateJumpIfZeroSetOne:
        case Kind::andNot:
        case Kind::toBoolean: break;
        default:
            if (isPlainBinary(op.kind))
                break;
            // Reads other data, writes, or may fail (division, shifts,
            // indices, clock constraints).
            tests.resize(before);
            return false;
        }
    }
    return true;
}

template <bool withCalls>
int DirectCode::runOps(GlobalState* state) const
{
    Variable* const* variables = table->data();
    [[maybe_unused]] const unsigned variableCount = table->size();
    const int32_t* integers = state->getIntegerTable()->getValues();
    const int32_t* metas = state->getMetaTable()->getValues();
    const uint32_t* locations = state->getLocationWords();
    const Op* const code = ops.data();

    int32_t s[maxDepth + 1];
    s[0] = 0;
    size_t sp = 0;
    struct Return
    {
        const Op* call;
        size_t sp; // the caller's top below the result
    };
    Return returns[maxCalls];
    size_t calls = 0;
    // Charged as the interpreter charges it; without calls there is no
    // charge point.
    StepCredit credit = withCalls ? StepCredit(*callee, startAddress) : StepCredit();
    auto variable = [&](int32_t reference) -> Variable* {
        assert(reference >= 0 && static_cast<unsigned>(reference) < variableCount);
        return variables[reference];
    };

    for (const Op* op = code;; ++op) {
        switch (op->kind) {
        case Kind::push: s[++sp] = op->operand; break;
        case Kind::loadInt: s[++sp] = integers[op->operand]; break;
        case Kind::loadMeta: s[++sp] = metas[op->operand]; break;
        case Kind::loadLocation:
            s[++sp] = locations[op->operand] == static_cast<uint32_t>(op->second) ? 1 : 0;
            break;
        case Kind::jumpIfZeroKeep:
            if (s[sp] == 0)
                op = code + op->operand - 1;
            break;
        case Kind::negateJumpIfZeroKeep:
            if (s[sp] != 0) {
                s[sp] = 0;
                op = code + op->operand - 1;
            } else {
                s[sp] = 1;
            }
            break;
        case Kind::negateJumpIfZeroSetOne: {
            const bool taken = s[sp] != 0;
            s[sp] = 1;
            if (taken)
                op = code + op->operand - 1;
            break;
        }
        case Kind::andNot:
            --sp;
            s[sp] = wrapping::logicalAnd(s[sp], wrapping::logicalNot(s[sp + 1]));
            break;
        case Kind::toBoolean: s[sp] = wrapping::logicalNot(wrapping::logicalNot(s[sp])); break;
        case Kind::jumpIfZeroSetOne:
            if (s[sp] == 0) {
                s[sp] = 1;
                op = code + op->operand - 1;
            }
            break;
        case Kind::loadVariable: s[++sp] = variable(op->operand)->getValue(state); break;
        case Kind::plusConstant: s[sp] = wrapping::plus(s[sp], op->operand); break;
        case Kind::ltConstant: s[sp] = wrapping::less(s[sp], op->operand); break;
        case Kind::leConstant: s[sp] = wrapping::lessOrEqual(s[sp], op->operand); break;
        case Kind::eqConstant: s[sp] = wrapping::equal(s[sp], op->operand); break;
        case Kind::loadvar: s[sp] = variable(s[sp])->getValue(state); break;
#define BINARY_INSTRUCTION(kind, opcode, ...)                                                      \
    case Kind::opcode:                                                                             \
        --sp;                                                                                      \
        s[sp] = operation::binary<Opcode::opcode>(s[sp], s[sp + 1], op->line);                     \
        break;
#include "modellang/binaryoperators.def"
        case Kind::assign:
            operation::assign(state, variable(s[sp - 1]), s[sp], op->line);
            --sp;
            break;
        case Kind::assignN: {
            const uint64_t copied =
                operation::assignCompound(state, variable(s[sp - 1]), variable(s[sp]), op->line);
            if constexpr (withCalls)
                credit.chargeCopies(copied);
            --sp;
            break;
        }
        case Kind::increment:
            operation::increment(state, variable(s[sp - 1]), s[sp], op->line);
            --sp;
            break;
        case Kind::postIncrement: {
            const int32_t old = integers[op->operand];
            operation::assign(state, variable(op->end), wrapping::plus(old, op->second), op->line);
            s[++sp] = old;
            break;
        }
        case Kind::addTo:
            operation::assign(state, variable(op->end),
                              wrapping::plus(integers[op->operand], op->second), op->line);
            break;
        case Kind::storeTo:
            operation::assign(state, variable(op->operand), s[sp], op->line);
            --sp;
            break;
        case Kind::storeConstant:
            operation::assign(state, variable(op->operand), op->second, op->line);
            break;
        case Kind::uminus: s[sp] = wrapping::negate(s[sp]); break;
        case Kind::lnot: s[sp] = wrapping::logicalNot(s[sp]); break;
        case Kind::copy:
            s[sp + 1] = s[sp];
            ++sp;
            break;
        case Kind::pop: --sp; break;
        case Kind::swap: {
            const int32_t top = s[sp];
            s[sp] = s[sp - 1];
            s[sp - 1] = top;
            break;
        }
        case Kind::cexpr:
            sp -= 3;
            s[sp] = operation::clockCondition(state, state->getZone(), variable(s[sp]),
                                              variable(s[sp + 1]), s[sp + 2], s[sp + 3]);
            break;
        case Kind::array:
            --sp;
            s[sp] = operation::element(variable(s[sp]), s[sp + 1], op->line);
            break;
        case Kind::jmp: op = code + op->operand - 1; break;
        case Kind::jmpz:
            if (s[sp--] == 0)
                op = code + op->operand - 1;
            break;
        case Kind::halt: return s[sp];
        case Kind::nop: break;
        case Kind::call:
            if constexpr (!withCalls) {
                assert(false && "no calls decoded");
                throw Bug("Unsupported operation");
            }
            // The code has no backward jumps: calls and returns are the
            // only charge points. The next block is the callee's.
            credit.charge(*callee, op->end, op->second, op->second);
            assert(calls < maxCalls);
            returns[calls++] = {op, sp};
            op = code + op->operand - 1;
            break;
        case Kind::loadIntElement: {
            const int32_t index = integers[op->operand];
            if (index < 0)
                operation::refuseNegativeIndex(op->line);
            if (index >= op->end)
                operation::refuseIndexOutOfRange(op->line);
            s[++sp] = integers[op->second + index];
            break;
        }
        case Kind::enter:
            if constexpr (!withCalls) {
                assert(false && "no calls decoded");
                throw Bug("Unsupported operation");
            }
            credit.charge(*callee, op->end, op->second, op->second);
            break;
        case Kind::leave:
            if constexpr (!withCalls) {
                assert(false && "no calls decoded");
                throw Bug("Unsupported operation");
            }
            credit.charge(*callee, op->end, op->operand, op->end - 1);
            break;
        case Kind::ret: {
            if constexpr (!withCalls) {
                assert(false && "no calls decoded");
                throw Bug("Unsupported operation");
            }
            assert(calls > 0);
            const Return& back = returns[--calls];
            credit.charge(*callee, op->end, back.call->end,
                          op->end - 1); // the block after the call
            const int32_t result = s[sp];
            op = back.call;
            sp = back.sp;
            s[++sp] = result;
            break;
        }
        case Kind::data: assert(false && "not decoded"); throw Bug("Unsupported operation");
        default:
            // Every op holds a kind of the list: the dispatch needs no
            // range test.
            __builtin_unreachable();
        }
    }
}

int DirectCode::run(GlobalState* state) const
{
    assert(isAvailable() && state != nullptr);
    // Code without calls keeps the loop without their bookkeeping.
    return callee != nullptr ? runOps<true>(state) : runOps<false>(state);
}
