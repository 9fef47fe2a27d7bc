#pragma once

namespace ORKA {

// One keyword of the model and property languages.
struct Keyword
{
    const char* name;
    int token;     // the parser's token code
    unsigned mask; // the syntaxes in which it is a keyword (SYNTAX_* bits)
};

struct Keywords
{
    // The keyword whose text equals the first `length` bytes of `word`, or
    // null. Only lengths 2 to 13 can match.
    static const Keyword* in_word_set(const char* word, unsigned int length);
};

// Whether `word` (up to its NUL) is a keyword whose mask shares a bit with
// `mask`; the XML reader uses it to refuse keywords as names.
bool isKeyword(const char* word, unsigned int mask);

} // namespace ORKA
