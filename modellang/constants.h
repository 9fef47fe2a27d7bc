#pragma once

// The expression kinds and synchronisation directions shared by the parser,
// the builders, the type checker, the compiler and the verifier. The numeric
// values are part of the interface between those parts: never renumber.

namespace ORKA {
namespace Constants {

enum kind_t {
    // Arithmetic, bitwise, logical, minimum and maximum (two children).
    PLUS = 0,
    MINUS = 1,
    MULT = 2,
    DIV = 3,
    MOD = 4,
    BIT_AND = 5,
    BIT_OR = 6,
    BIT_XOR = 7,
    BIT_LSHIFT = 8,
    BIT_RSHIFT = 9,
    AND = 10,
    OR = 11,
    MIN = 12,
    MAX = 13,
    // Rate of a clock (one child).
    RATE = 14,

    // Comparisons (two children).
    LT = 20,
    LE = 21,
    EQ = 22,
    NEQ = 23,
    GE = 24,
    GT = 25,

    // Negation (one child).
    NOT = 30,

    // Plain and compound assignments (two children: target, value).
    ASSIGN = 40,
    ASSPLUS = 41,
    ASSMINUS = 42,
    ASSDIV = 43,
    ASSMOD = 44,
    ASSMULT = 45,
    ASSAND = 46,
    ASSOR = 47,
    ASSXOR = 48,
    ASSLSHIFT = 49,
    ASSRSHIFT = 50,

    // Property kinds as the parser reports them: quantifiers have no
    // children, LEADSTO has two.
    EF = 60,
    EG = 61,
    AF = 62,
    AG = 63,
    LEADSTO = 64,

    IDENTIFIER = 512,
    CONSTANT_VALUE = 513,
    ARRAY_INDEX = 514,
    POSTINCREMENT = 515,
    PREINCREMENT = 516,
    POSTDECREMENT = 517,
    PREDECREMENT = 518,
    UNARY_MINUS = 519,
    LIST = 520,
    DOT = 521,
    INLINEIF = 522,
    COMMA = 523,
    // 524 is unused.
    SYNC = 525,
    DEADLOCK = 526,
    FUNCALL = 527
};

// The integer of a SYNC expression.
enum synchronisation_t {
    SYNC_RECEIVE = 0, // "?"
    SYNC_SEND = 1     // "!"
};

} // namespace Constants
} // namespace ORKA
