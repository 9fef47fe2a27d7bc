#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class GlobalState;
class Program;
class Variable;
class VariableTable;

// A pre-decoded copy of one expression of a Program (from its start to its
// halt) that runs on state blocks without the interpreter's indirections:
// a pushed reference followed by its load becomes a direct read of the
// integer table, the meta table or the location word (or a constant for
// constants and clocks), a constant element of a container a constant
// reference, a pushed constant followed by a comparison or a sum one
// instruction, the short circuit of && and || one jump (which, when taken,
// goes straight past the negations and short circuits whose outcome it
// then knows), the negations of || fused with their neighbours, x++ and
// x-- of an integer one instruction (its value pushed or dropped), a value
// stored in a variable named by a constant and dropped (how a call passes
// its arguments; a pushed constant before it taken along) one, a call of
// a named function a jump into the direct form of its body (kept behind
// the expression's) or, for a body without jumps and calls that leaves
// one value, that body's ops in place (calls and returns charge the step
// budget exactly as in the interpreter either way), and the stack is a
// fixed local array. A declared
// constant counts as a constant once settled.
//
// Every other instruction keeps its meaning, effects and failures exactly
// (the same exceptions, messages and lines, effects made before a failure
// staying; both call the one definition of each operation, see
// ValueOperations.h): running the direct code on a state block is running
// the program from the start. Code the decoder does not take (calls, frames,
// backward jumps, words that are no instruction, a deeper stack) leaves
// it unavailable, and the caller runs the interpreter instead; so does a
// call whose callee is computed or not a named function's body, recursion,
// and calls nested deeper than maxCalls.
class DirectCode
{
public:
    // Deepest operand stack the direct code keeps (slot 0 included).
    static constexpr unsigned maxDepth = 32;
    // Deepest chain of calls the direct code keeps.
    static constexpr unsigned maxCalls = 8;

    // Unavailable until decode succeeds.
    DirectCode() = default;

    // Decodes the expression of `program` starting at `start`; answers
    // whether the direct form is available. Allocates (once per
    // expression); the program's code from start to its halt must not
    // change afterwards.
    bool decode(const Program& program, int start);
    bool isAvailable() const { return !ops.empty(); }

    // Requires the direct form to be available. The value the program's run
    // from the start would answer on `state`, with the same effects and
    // failures. Allocates nothing.
    int run(GlobalState* state) const;

    // True, with the value, when the direct form is available and only
    // pushes a constant, maybe negated or offset: every run answers it and
    // reads nothing.
    bool isConstant(int32_t& value) const;

    // True when the direct form is available and every run only moves
    // values read from the state or pushed as constants (no write, no
    // call, nothing that can fail): running it is a no-op but for the
    // value it answers.
    bool changesNothing() const;

    // A comparison of a process's location word with a location's index.
    struct LocationTest
    {
        uint32_t process;
        uint32_t location;
        bool operator==(const LocationTest&) const = default;
    };
    // True when the direct form is available and every run reads nothing
    // but location words and constants, changes nothing and cannot fail:
    // its value is then fixed by the outcomes of the location comparisons
    // it makes, which are appended to `tests` (repeats possible).
    // Allocates.
    bool readsOnlyLocations(std::vector<LocationTest>& tests) const;

    // Instructions of the direct form (0 when unavailable), for tests.
    size_t size() const { return ops.size(); }
    // Landings the last successful decode examined to thread its short
    // circuits, for tests: twice its instructions at most, however long the
    // chains of short circuits are.
    size_t threadingSteps() const { return threadSteps; }

private:
    enum class Kind : uint8_t;
    struct Op
    {
        Kind kind;
        int32_t operand; // constant, offset, process, reference or target op index
        int32_t line;    // source line, for the failure messages
        int32_t second;  // a location's index; a call's callee address; an increment's step
        int32_t end;     // a call's or return's: the address past its word, for the budget; an
                         // increment's reference
    };

    // How far a segment's run reaches: its deepest stack slot above the
    // depth it starts at, and its chain of calls.
    struct Reach
    {
        int peak = 0;
        int nesting = 0;
        int returnDepth = -1; // a body's: the depth its closing ret finds
    };
    // A function body decoded for the calls of one expression.
    struct Body
    {
        int start;
        std::vector<Op> ops; // jump operands local, call operands body indices
        Reach reach;
        bool decoding; // its own calls are being decoded: a call now recurses
    };

    template <bool withCalls>
    int runOps(GlobalState* state) const;
    static bool isJump(Kind kind);
    // A binary instruction that refuses no operands: two values in, one
    // out, no failure.
    static bool isPlainBinary(Kind kind);
    // Whether a decoded body can run in place of its call: no jumps, no
    // calls, one value left at its closing ret.
    static bool isStraight(const Body& body);
    // Sends every taken short circuit of `code` straight to where its run
    // goes on past the negations and short circuits whose outcome it then
    // knows; answers the landings examined. Jumps must go forward.
    static size_t threadShortCircuits(std::vector<Op>& code);
    // Decodes the code from `start` to its closing halt (bodyEnd < 0) or the
    // body of a function ending before bodyEnd, onto `decoded`; calls add
    // their bodies to `bodies`.
    bool decodeSegment(const Program& program, int start, int bodyEnd, std::vector<Op>& decoded,
                       std::vector<Body>& bodies, Reach& reach);
    // The index in `bodies` of the decoded body of the function starting at
    // `address` (decoded now when new), with its reach; -1 when it cannot be.
    int decodeBody(const Program& program, int address, std::vector<Body>& bodies, Reach& reach);

    std::vector<Op> ops;
    const VariableTable* table = nullptr; // for references known only at run time
    const Program* callee = nullptr;      // with calls: the step budget and its message
    int32_t startAddress = 0;             // where the expression starts, for the budget
    size_t threadSteps = 0;
};
