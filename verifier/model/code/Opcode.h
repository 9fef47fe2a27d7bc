#pragma once
#include <cstdint>

// The instructions of the bytecode machine. push, jmp, jmpz and data are
// followed by one operand word; the others stand alone.
enum class Opcode : int32_t {
    push = 0,
    loadvar = 1,
    plus = 2,
    mult = 3,
    div = 4,
    mod = 5,
    band = 6,
    bor = 7,
    bxor = 8,
    blsh = 9,
    brsh = 10,
    land = 11, // logical and ("and")
    lt = 12,
    le = 13,
    eq = 14,
    min = 15,
    max = 16,
    assign = 17,
    assignN = 18,
    increment = 19,
    uminus = 20,
    lnot = 21, // logical not ("not")
    copy = 22,
    pop = 23,
    swap = 24,
    cexpr = 25,
    array = 26,
    jmp = 27,
    jmpz = 28,
    data = 29,
    halt = 30,
    call = 31,
    ret = 32, // "return"
    nop = 33,
};

// Number of opcodes: a word at or above it (or below 0) is no instruction.
constexpr int32_t opcodeCount = 34;

// The word of an opcode, for assembling code.
constexpr int32_t word(Opcode op)
{
    return static_cast<int32_t>(op);
}

// Whether the opcode is followed by an operand word.
constexpr bool hasOperand(Opcode op)
{
    return op == Opcode::push || op == Opcode::jmp || op == Opcode::jmpz || op == Opcode::data;
}

// The listing's mnemonic: "push ", "loadvar", ..., with the trailing blank
// of "push ", "jmp ", "jmpz ", "data " and "call ". `op` is a valid opcode.
const char* mnemonic(Opcode op);
