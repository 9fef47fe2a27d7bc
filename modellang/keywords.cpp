/*
 * Looks up the reserved words of the model and property languages in a constant table sorted by
 * first letter. An index built at compile time gives the range of entries for each letter, and
 * in_word_set compares only within that range. It ignores the syntaxes; isKeyword adds that test
 * on the entry found.
 */
#include "modellang/keywords.h"

#include <cstring>

#include "modellang/grammar.hh"
#include "modellang/parserstate.h"

namespace ORKA {
namespace {

constexpr unsigned ALL = SYNTAX_OLD | SYNTAX_NEW | SYNTAX_PROPERTY;
constexpr unsigned MODEL = SYNTAX_OLD | SYNTAX_NEW;

// Sorted by first letter, so that a lookup compares only the few keywords
// that share the word's first letter and length.
constexpr Keyword table[] = {
    {"after_update", T_AFTER, SYNTAX_NEW},
    {"and", T_KW_AND, ALL},
    {"assign", T_ASSIGN, MODEL},
    {"before_update", T_BEFORE, SYNTAX_NEW},
    {"broadcast", T_BROADCAST, MODEL},
    {"chan_priority", T_CHAN_PRIORITY, MODEL},
    {"commit", T_COMMIT, MODEL},
    {"const", T_CONST, MODEL},
    {"deadlock", T_DEADLOCK, SYNTAX_PROPERTY},
    {"do", T_DO, SYNTAX_NEW},
    {"else", T_ELSE, SYNTAX_NEW},
    {"false", T_FALSE, ALL},
    {"for", T_FOR, SYNTAX_NEW},
    {"guard", T_GUARD, MODEL},
    {"if", T_IF, SYNTAX_NEW},
    {"imply", T_KW_IMPLY, ALL},
    {"init", T_INIT, MODEL},
    {"meta", T_META, SYNTAX_NEW},
    {"not", T_KW_NOT, ALL},
    {"or", T_KW_OR, ALL},
    {"proc_priority", T_PROC_PRIORITY, MODEL},
    {"process", T_PROCESS, MODEL},
    {"progress", T_PROGRESS, SYNTAX_NEW},
    {"quit", T_QUIT, SYNTAX_PROPERTY},
    {"return", T_RETURN, SYNTAX_NEW},
    {"select", T_SELECT, SYNTAX_NEW},
    {"state", T_STATE, MODEL},
    {"struct", T_STRUCT, SYNTAX_NEW},
    {"sync", T_SYNC, MODEL},
    {"system", T_SYSTEM, MODEL},
    {"trans", T_TRANS, MODEL},
    {"true", T_TRUE, ALL},
    {"typedef", T_TYPEDEF, SYNTAX_NEW},
    {"urgent", T_URGENT, MODEL},
    {"while", T_WHILE, SYNTAX_NEW},
};
constexpr unsigned tableSize = sizeof table / sizeof table[0];
// A reminder to adjust the number when a keyword is added or removed; the order of the table is
// not checked.
static_assert(tableSize == 35);

// firstIndex[c - 'a'] .. firstIndex[c - 'a' + 1] is the range of keywords
// beginning with letter c.
struct LetterIndex
{
    unsigned first[27];
    constexpr LetterIndex() : first{}
    {
        unsigned k = 0;
        for (unsigned letter = 0; letter < 26; ++letter) {
            // `k` only moves forward, so an entry out of letter order would land in a wrong range.
            // The three words in a give first[0] = 0 and first[1] = 3; no word begins with h, so
            // first[7] and first[8] are both 14, an empty range.
            while (k < tableSize && static_cast<unsigned>(table[k].name[0] - 'a') < letter)
                ++k;
            first[letter] = k;
        }
        // Closes the range of z, so that a lookup can read the entry after any letter.
        first[26] = tableSize;
    }
};
constexpr LetterIndex letters;

} // namespace

const Keyword* Keywords::in_word_set(const char* word, unsigned int length)
{
    // The shortest keywords have 2 letters and the longest, such as before_update, 13; a longer
    // one needs a higher bound. Testing the length first also keeps an empty word from being read.
    if (length < 2 || length > 13 || word[0] < 'a' || word[0] > 'z')
        return nullptr;
    unsigned letter = static_cast<unsigned>(word[0] - 'a');
    for (unsigned k = letters.first[letter]; k < letters.first[letter + 1]; ++k) {
        const char* name = table[k].name;
        // Equal lengths come first, so the comparison stays within both texts and `word` needs no
        // NUL.
        if (std::strlen(name) == length && std::memcmp(name, word, length) == 0)
            return &table[k];
    }
    return nullptr;
}

bool isKeyword(const char* word, unsigned int mask)
{
    const Keyword* keyword = Keywords::in_word_set(word, std::strlen(word));
    // A word can be in the table and still be free in a syntax: "while" with only SYNTAX_OLD in
    // `mask` answers false.
    return keyword != nullptr && (keyword->mask & mask) != 0;
}

} // namespace ORKA
