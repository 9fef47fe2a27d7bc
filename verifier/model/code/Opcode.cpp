/*
 * Turns an opcode into its listing text by indexing a table with the opcode's word.
 */
#include "verifier/model/code/Opcode.h"

#include <cassert>

namespace {

// Entries stand in the order of the opcode words: "cexpr" is entry 25, as Opcode::cexpr is 25.
const char* const mnemonics[opcodeCount] = {
    "push ",   "loadvar",   "plus",   "mult", "div",   "mod",    "band", "bor",   "bxor",
    "blsh",    "brsh",      "and",    "lt",   "le",    "eq",     "min",  "max",   "assign",
    "assignN", "increment", "uminus", "not",  "copy",  "pop",    "swap", "cexpr", "array",
    "jmp ",    "jmpz ",     "data ",  "halt", "call ", "return", "nop"};

} // namespace

const char* mnemonic(Opcode op)
{
    assert(word(op) >= 0 && word(op) < opcodeCount);
    return mnemonics[word(op)];
}
