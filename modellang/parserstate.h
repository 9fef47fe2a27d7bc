#pragma once

// State of the one running text parse, shared by the scanner, the grammar
// and the entry points. Not for use outside the parser.

#include "modellang/typeexception.h"

#include <cstdio>
#include <ostream>

namespace ORKA {

class ParserBuilder;
class ErrorHandler;

// The location of a token or a grammar symbol: lines and byte columns from 1,
// last_column just past the last character.
struct Position
{
    int first_line;
    int first_column;
    int last_line;
    int last_column;
};

// "L.C", then "-E" (E = last_column - 1) when one line holds more than one
// column, or "-L2.E" when the location spans lines.
std::ostream& operator<<(std::ostream& out, const Position& location);

// The bits of the syntax value. A keyword is live when its mask shares a bit
// with the syntax value of the parse.
enum syntax_t {
    SYNTAX_OLD = 1,
    SYNTAX_NEW = 2,
    SYNTAX_PROPERTY = 4,
    SYNTAX_MODEL = 8 // carried by model texts of both syntaxes only
};

namespace textparser {

// The builder and the error handler of the running parse.
extern ParserBuilder* ch;
extern ErrorHandler* errorHandler;

// SYNTAX_NEW | SYNTAX_MODEL, SYNTAX_OLD | SYNTAX_MODEL or SYNTAX_PROPERTY.
extern int syntax;

// The start token still to be handed to the parser, 0 once handed out.
extern int syntax_token;

// The parameter count of a parameter list, 0 for every other mode.
extern int g_parameter_count;

// Source location name of the last complete edge of a transition list;
// survives from one parse to the next.
extern char rootTransId[64];

// Where the last syntax or scanner error of the running parse was recorded;
// recovery messages go there. last_loc_set is false until the first record
// of a parse, so that no message lands at a place of an earlier text.
extern Position last_loc;
extern bool last_loc_set;

// Copies a name into a 64-byte value: at most 63 bytes and a NUL.
void copyName(char (&target)[64], const char* name);

// Scanner buffers. beginText copies the text; beginStream reads the stream
// through a 16384-byte window. Both start in the normal (non-comment) state.
// endInput deletes the current buffer.
void beginText(const char* text);
void beginStream(FILE* stream);
void endInput();

// Display name of a grammar symbol as syntax errors show it ("$end",
// "T_ID", "'('" ...); null for a number that is no terminal.
const char* tokenDisplayName(int symbol);

// The sizes of the LALR automaton as the parser generator built it.
struct AutomatonSizes
{
    int productions;
    int terminals;
    int nonterminals;
    int states;
};
AutomatonSizes automatonSizes();

// Bison's own name of terminal `symbol`, for checking the display names
// against the generator's numbering.
const char* generatorTokenName(int symbol);

// The grammar symbol of a token code as the scanner returns it.
int symbolOfToken(int tokenCode);

// The text a fatal condition of the scanner's buffer machinery ends the parse
// with: the generator names its buffer routines "yy_" whatever the prefix, and
// clients see them under their own names ("orka__create_buffer" ...). Other
// texts come back unchanged.
const char* scannerFatalMessage(const char* generated);

} // namespace textparser
} // namespace ORKA

// The scanner: the next token (0 at the end of the input), its value in
// orka_lval and its location in orka_lloc.
int orka_lex();

// Records a syntax or scanner error at the location of the current token and
// remembers that location for the recovery messages.
void orka_error(const char* message);

// Records a recovery message (the exception's text) at the given position;
// later recovery messages go to the current lookahead.
void orka_error(const ORKA::TypeException& message, int first_line, int first_column, int last_line,
                int last_column);
