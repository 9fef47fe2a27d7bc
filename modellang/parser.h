#pragma once

#include <cstdio>

#include "modellang/abstractbuilder.h"
#include "modellang/error.h"

namespace ORKA {

// The part of a model that a text holds; each mode puts its own start token
// before the text.
enum qol_part_t {
    PART_SYSTEM_TEXT = 0,        // a whole model, then done()
    PART_DECLARATIONS = 1,       // global or template declarations
    PART_LOCAL_DECLARATIONS = 2, // declarations of a template body
    PART_INSTANTIATION = 3,      // instantiation list
    PART_SYSTEM = 4,             // priorities, system line, progress
    PART_PARAMETERS = 5,         // parameter list; the parse returns its count
    PART_INVARIANT = 6,          // an expression left on the builder's stack
    PART_SELECT = 7,             // select list
    PART_GUARD = 8,              // an expression, then procGuard()
    PART_SYNC = 9,               // channel expression with ! or ?
    PART_ASSIGN = 10,            // expression list, then procUpdate()
    PART_EXPRESSION = 11,        // an expression left on the builder's stack
    PART_PROPERTY = 12           // property list (read as model syntax here)
};

} // namespace ORKA

// The text parser. It keeps its state in statics: one parse at a time in the
// process, and a builder callback must not start another parse.
//
// Every construct is reported to `builder` in reading order; before each
// callback but property and quit the construct's span is set on the builder
// and on `handler`, and a TypeException thrown by the callback is recorded in
// `handler` at that span while the parse goes on. Syntax errors are recorded
// in `handler` and the parse recovers where the grammar allows. A name longer
// than 63 characters reaches the builder as its first 63, with the warning
// "Identifier longer than 63 characters is cut" at its span, once per
// occurrence. Exceptions of any other type leave the parse unhandled.

// Parses `text` in mode `part`, in the new syntax when `newSyntax`, else the
// old one. Returns -1 when the parse was abandoned (an error it could not
// recover from, or a full parser stack), otherwise the number of parameters
// for PART_PARAMETERS and 0 for the other modes; errors that the parse went
// past leave the result alone, so the caller looks at the handler. A mode
// outside qol_part_t sets no start token, so the text fails at once.
int parseQOL(const char* text, ORKA::ParserBuilder* builder, ORKA::ErrorHandler* handler,
             bool newSyntax, ORKA::qol_part_t part);

// The same for a whole model read from `stream` (mode PART_SYSTEM_TEXT)
// through a 16384-byte window.
int parseQOL(FILE* stream, ORKA::ParserBuilder* builder, ORKA::ErrorHandler* handler,
             bool newSyntax);

// Parses a property list: one property (or "quit") per line, line breaks
// being tokens. Each property's expressions come first, then
// property(kind, line); "quit" gives quit(). Returns 0 when the parse ran to
// the end of the text and -1 when it was abandoned.
int parseProperty(const char* text, ORKA::ParserBuilder* builder, ORKA::ErrorHandler* handler);

// The same over a stream.
int parseProperty(FILE* stream, ORKA::ParserBuilder* builder, ORKA::ErrorHandler* handler);

// Forgets what a parse leaves behind for the next one (the source of the
// last complete edge, the place of the last error, a start token never read,
// a scanner buffer left by an exception). Parses need no reset; tests call it
// between cases so that each starts from the same state.
void resetParserState();

// Makes the start token of `part` (old-syntax token when !newSyntax) the next
// token the parser reads; leaves it unchanged for a value outside qol_part_t.
void setStartToken(ORKA::qol_part_t part, bool newSyntax);
