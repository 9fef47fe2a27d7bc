/*
 * Runs the generated parser over a text or a stream and turns its outcome into a return code. Each
 * entry point fills a scanner buffer, places an InputGuard behind it, and passes on to modelParse
 * or propertyParse. These set the shared parse state through startParse before calling orka_parse,
 * because scanner and grammar take mode, builder and error handler from those globals, not from
 * arguments.
 */
#include "modellang/parser.h"

#include <cstring>

#include "modellang/grammar.hh"
#include "modellang/parserstate.h"

using namespace ORKA;
using namespace ORKA::textparser;

namespace ORKA {

namespace textparser {

ParserBuilder* ch = nullptr;
ErrorHandler* errorHandler = nullptr;
int syntax = SYNTAX_NEW | SYNTAX_MODEL;
int syntax_token = 0;
int g_parameter_count = 0;
char rootTransId[64] = "";
Position last_loc = {1, 1, 1, 1};
bool last_loc_set = false;

void copyName(char (&target)[64], const char* name)
{
    size_t length = std::strlen(name);
    if (length > 63)
        length = 63;
    // A 70-byte name keeps its first 63 bytes and the NUL lands in target[63], the last slot.
    // memmove also allows a name that overlaps the target.
    std::memmove(target, name, length);
    target[length] = '\0';
}

} // namespace textparser

std::ostream& operator<<(std::ostream& out, const Position& location)
{
    out << location.first_line << '.' << location.first_column;
    if (location.first_line != location.last_line)
        out << '-' << location.last_line << '.' << location.last_column - 1;
    else if (location.last_column - location.first_column > 1)
        out << '-' << location.last_column - 1;
    return out;
}

} // namespace ORKA

namespace {

// Start tokens by mode, new syntax then old syntax.
const int startTokens[][2] = {
    {T_NEW, T_OLD},
    {T_NEW_DECLARATION, T_OLD_DECLARATION},
    {T_NEW_LOCAL_DECL, T_OLD_LOCAL_DECL},
    {T_NEW_INST, T_OLD_INST},
    {T_NEW_SYSTEM, T_NEW_SYSTEM},
    {T_NEW_PARAMETERS, T_OLD_PARAMETERS},
    {T_NEW_INVARIANT, T_OLD_INVARIANT},
    {T_NEW_SELECT, T_NEW_SELECT},
    {T_NEW_GUARD, T_OLD_GUARD},
    {T_NEW_SYNC, T_NEW_SYNC},
    {T_NEW_ASSIGN, T_OLD_ASSIGN},
    {T_EXPRESSION, T_EXPRESSION},
    {T_PROPERTY, T_PROPERTY},
};

// Deletes the scanner buffer however the parse ends.
class InputGuard
{
public:
    InputGuard() = default;
    // A copy would call endInput a second time for the same buffer.
    InputGuard(const InputGuard&) = delete;
    InputGuard& operator=(const InputGuard&) = delete;
    ~InputGuard() { endInput(); }
};

// What every parse needs afresh: no start token left over from a mode that
// set none, the location at line 1, column 1, no error recorded yet.
void startParse(int syntaxValue, qol_part_t part, bool newSyntax, ParserBuilder* builder,
                ErrorHandler* handler)
{
    syntax = syntaxValue;
    syntax_token = 0;
    setStartToken(part, newSyntax);
    ch = builder;
    builder->setErrorHandler(handler);
    errorHandler = handler;
    orka_lloc = Position{1, 1, 1, 1};
    last_loc_set = false;
}

int modelParse(ParserBuilder* builder, ErrorHandler* handler, bool newSyntax, qol_part_t part)
{
    startParse(newSyntax ? (SYNTAX_NEW | SYNTAX_MODEL) : (SYNTAX_OLD | SYNTAX_MODEL), part,
               newSyntax, builder, handler);
    // Cleared before the parse, so a mode that counts no parameters returns 0 on success.
    g_parameter_count = 0;
    int result = orka_parse();
    ch = nullptr;
    errorHandler = nullptr;
    return result == 0 ? g_parameter_count : -1;
}

int propertyParse(ParserBuilder* builder, ErrorHandler* handler)
{
    // The syntax flag has no effect here, as both columns of the property row hold T_PROPERTY.
    startParse(SYNTAX_PROPERTY, PART_PROPERTY, false, builder, handler);
    return orka_parse() == 0 ? 0 : -1;
}

} // namespace

void resetParserState()
{
    endInput();
    ch = nullptr;
    errorHandler = nullptr;
    syntax = SYNTAX_NEW | SYNTAX_MODEL;
    syntax_token = 0;
    g_parameter_count = 0;
    // startParse leaves this name alone, so only a reset drops an edge source carried over from an
    // earlier text.
    rootTransId[0] = '\0';
    last_loc = Position{1, 1, 1, 1};
    last_loc_set = false;
    orka_lloc = Position{1, 1, 1, 1};
}

void setStartToken(qol_part_t part, bool newSyntax)
{
    int mode = static_cast<int>(part);
    // The mode indexes the table directly, so its rows must stay in qol_part_t order: PART_GUARD
    // is 8 and finds the guard row.
    if (mode >= 0 && mode < static_cast<int>(sizeof startTokens / sizeof startTokens[0]))
        syntax_token = startTokens[mode][newSyntax ? 0 : 1];
}

int parseQOL(const char* text, ParserBuilder* builder, ErrorHandler* handler, bool newSyntax,
             qol_part_t part)
{
    beginText(text);
    InputGuard input;
    return modelParse(builder, handler, newSyntax, part);
}

int parseQOL(FILE* stream, ParserBuilder* builder, ErrorHandler* handler, bool newSyntax)
{
    beginStream(stream);
    InputGuard input;
    return modelParse(builder, handler, newSyntax, PART_SYSTEM_TEXT);
}

int parseProperty(const char* text, ParserBuilder* builder, ErrorHandler* handler)
{
    beginText(text);
    InputGuard input;
    return propertyParse(builder, handler);
}

int parseProperty(FILE* stream, ParserBuilder* builder, ErrorHandler* handler)
{
    beginStream(stream);
    InputGuard input;
    return propertyParse(builder, handler);
}
