// The exact words the compiler emits for the shapes callers and the
// interpreter depend on.

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "modellang/statement.h"
#include "verifier/model/code/Opcode.h"
#include "verifier/model/code/Variable.h"
#include "verifier/model/tests/snippet.h"

namespace {

// Words from a listing: mnemonics, numbers, "@name" for the index of the
// Variable named so, "label:" to mark an address and "#label" for it.
class Assembler
{
public:
    // Only a reference to the snippet is kept, so the snippet must outlive the assembler. The
    // start is the address in the program where the first word of the listing is expected.
    Assembler(const Snippet& snippet, int start) : snippet(snippet), start(start) { }

    // Works in two passes over the same tokens: the first only counts addresses to place the
    // labels, the second emits the words. A label takes no word itself, so "jmpz #else push 3
    // else:" is four words and else lies four after the first.
    std::vector<int> assemble(const std::string& listing)
    {
        static const std::map<std::string, Opcode> mnemonics = {
            {"push", Opcode::push},       {"loadvar", Opcode::loadvar},
            {"plus", Opcode::plus},       {"mult", Opcode::mult},
            {"div", Opcode::div},         {"mod", Opcode::mod},
            {"band", Opcode::band},       {"bor", Opcode::bor},
            {"bxor", Opcode::bxor},       {"blsh", Opcode::blsh},
            {"brsh", Opcode::brsh},       {"and", Opcode::land},
            {"lt", Opcode::lt},           {"le", Opcode::le},
            {"eq", Opcode::eq},           {"min", Opcode::min},
            {"max", Opcode::max},         {"assign", Opcode::assign},
            {"assignN", Opcode::assignN}, {"increment", Opcode::increment},
            {"uminus", Opcode::uminus},   {"not", Opcode::lnot},
            {"copy", Opcode::copy},       {"pop", Opcode::pop},
            {"swap", Opcode::swap},       {"cexpr", Opcode::cexpr},
            {"array", Opcode::array},     {"jmp", Opcode::jmp},
            {"jmpz", Opcode::jmpz},       {"halt", Opcode::halt},
            {"call", Opcode::call},       {"return", Opcode::ret},
            {"nop", Opcode::nop},
        };
        std::vector<std::string> tokens;
        std::istringstream in(listing);
        for (std::string token; in >> token;)
            tokens.push_back(token);
        // Labels first, so that jumps forward resolve.
        std::map<std::string, int> labels;
        // Jump targets are absolute addresses, so counting begins at start and not at 0. In the
        // listing for "k && i" ten words come before "end:", so with a start of 100 the label is
        // 110.
        int address = start;
        for (const std::string& token : tokens) {
            if (token.back() == ':')
                labels[token.substr(0, token.size() - 1)] = address;
            else
                ++address;
        }
        std::vector<int> words;
        for (const std::string& token : tokens) {
            if (token.back() == ':')
                continue;
            // Mnemonics are matched first; what is left is told apart by its first character. A
            // misspelt mnemonic falls through to std::stoi, which throws and so fails the test.
            if (mnemonics.count(token)) {
                words.push_back(word(mnemonics.at(token)));
            } else if (token[0] == '@') {
                const Variable* v = snippet.variable(token.substr(1));
                EXPECT_NE(v, nullptr) << token;
                // An unknown name has already been reported as a failure; -1 fills its place so
                // that the words after it still line up in the comparison.
                words.push_back(v ? static_cast<int>(v->getIndex()) : -1);
            } else if (token[0] == '#') {
                // The check has to come before the lookup, because operator[] on the map would
                // insert an unknown label with address 0.
                EXPECT_TRUE(labels.count(token.substr(1))) << token;
                words.push_back(labels[token.substr(1)]);
            } else {
                words.push_back(std::stoi(token));
            }
        }
        return words;
    }

private:
    const Snippet& snippet;
    int start;
};

// Reads up to the current end of the program, so whatever was compiled after start is included,
// wanted or not. A caller must read before compiling more, or cut the result down to the part it
// means.
std::vector<int> wordsFrom(Snippet& snippet, int start)
{
    std::vector<int> words;
    for (int a = start; a < snippet.program->size(); ++a)
        words.push_back(*snippet.program->get(a));
    return words;
}

// Listings name the parameters and the loop iterator of these functions too: @v and @t belong to
// g, @n to loop and @c to h. Renaming one here means changing the listings.
const char* const declarations = "clock x;\n"
                                 "int k, i;\n"
                                 "void g(int v, int &t) { t = v; }\n"
                                 "void loop() { for (n : int[1,3]) k = n; }\n"
                                 "int h(const int &c) { return c + 1; }\n";

struct Row
{
    const char* expression;
    bool value; // compiled with compileValue, else compileExpression
    // The whole code of the expression, with its final halt; extra or absent words at the end fail
    // the comparison.
    const char* listing;
};

// A clock comparison pushes two clocks, a bound and a strictness flag: "5 < x" becomes 0 - x < -5
// with flag 1, and "x == 3" becomes two bounds with flag 0 joined by and. In a conditional, the
// true branch ends with either a loadvar before the jump or a nop after it, the same number of
// words both ways. For i++ with i = 2 the stack goes from the address to 2 and the address, then
// assign stores 3 and leaves the address, and pop removes it, so the old 2 remains.
const Row rows[] = {
    {"5 < x", true, "push 0 push @x push 5 uminus push 1 cexpr halt"},
    {"x == 3", true,
     "push @x push 0 push 3 push 0 cexpr push 0 push @x push 3 uminus push 0 cexpr and halt"},
    // The four ways a conditional's branches are joined.
    {"k ? i : 3", false,
     "push @k loadvar jmpz #else push @i loadvar jmp #end else: push 3 end: halt"},
    {"k ? 3 : i", false,
     "push @k loadvar jmpz #else push 3 jmp #end nop else: push @i loadvar end: halt"},
    {"k ? i : k", false, "push @k loadvar jmpz #else push @i jmp #end nop else: push @k end: halt"},
    {"k ? 3 : 4", false, "push @k loadvar jmpz #else push 3 jmp #end nop else: push 4 end: halt"},
    {"k && i", false, "push @k loadvar copy jmpz #end push @i loadvar and end: halt"},
    {"k || i", false, "push @k loadvar not copy jmpz #end push @i loadvar not and end: not halt"},
    // Arguments are all evaluated before any is stored, then the call.
    {"g(k, i)", false,
     "push @k loadvar push @i "
     "push @t swap assign pop push @v swap assign pop push @g loadvar call halt"},
    {"i++", false, "push @i copy loadvar swap copy loadvar push 1 plus assign pop halt"},
    {"++i", false, "push @i copy loadvar push 1 plus assign halt"},
};

class CompiledWords : public ::testing::TestWithParam<Row>
{ };

TEST_P(CompiledWords, Listing)
{
    const Row& row = GetParam();
    Snippet snippet(declarations);
    const ORKA::expression_t e = snippet.parse(row.expression);
    ASSERT_FALSE(e.empty());
    // Has to be taken before compiling: new code is appended behind that of the declarations, and
    // this is where it will begin.
    const int start = snippet.program->size();
    if (row.value)
        snippet.compiler->compileValue(e);
    else
        snippet.compiler->compileExpression(e);
    EXPECT_EQ(wordsFrom(snippet, start), Assembler(snippet, start).assemble(row.listing));
}

// The prefix makes the suite Expressions/CompiledWords, which keeps these cases apart from the
// plain tests below that use the name CompiledWords.
INSTANTIATE_TEST_SUITE_P(Expressions, CompiledWords, ::testing::ValuesIn(rows));

// Parameter c holds the index of a variable, and 7 has none. The code therefore stores 7 in a new
// variable, whose index the assign leaves on the stack, and then stores that index in c.
TEST(CompiledWords, ValueForAReferenceParameterGoesThroughATemporary)
{
    Snippet snippet(declarations);
    const ORKA::expression_t e = snippet.parse("h(7)");
    // A new variable takes the next free index, which is the size of the table before compiling.
    const unsigned temporary = snippet.table->size();
    const int start = snippet.program->size();
    snippet.compiler->compileValue(e);
    ASSERT_EQ(snippet.table->size(), temporary + 1);
    const std::string listing = "push 7 push " + std::to_string(temporary) +
        " swap assign push @c swap assign pop push @h loadvar call halt";
    EXPECT_EQ(wordsFrom(snippet, start), Assembler(snippet, start).assemble(listing));

    // The state is made after compiling, when the temporary is already in the table. The run then
    // gives 7 + 1 = 8, and the temporary still holds 7 afterwards.
    GlobalState* state = snippet.state();
    EXPECT_EQ(snippet.program->run(state, start), 8);
    EXPECT_EQ(snippet.table->get(temporary)->getValue(state), 7);
}

TEST(CompiledWords, IterationAndFunctionEnd)
{
    Snippet snippet(declarations);
    // The function's value is the address of its code.
    const Variable* function = snippet.variable("loop");
    ASSERT_NE(function, nullptr);
    const int start = function->getValue(snippet.state());
    // The address of n stays on the stack while the body runs. After the body, n - 3 is tested for
    // zero before the increment: n = 1 gives -2 and n = 2 gives -1, so both go on, and n = 3 gives
    // 0 and leaves. The iterator thus never takes the value 4, outside its range. A function that
    // ends without a return statement pushes 0 and returns.
    const std::string listing = "push @n push 1 assign pop push @n "
                                "body: push @k push @n loadvar assign pop "
                                "loadvar push -3 plus jmpz #end push @n push 1 increment jmp #body "
                                "end: push 0 return";
    const std::vector<int> expected = Assembler(snippet, start).assemble(listing);
    std::vector<int> words = wordsFrom(snippet, start);
    // The words read also contain the code that follows this function, so they are cut to the
    // length of the listing.
    words.resize(expected.size());
    EXPECT_EQ(words, expected);
}

TEST(CompiledWords, IterationOverAnEmptyRangeEmitsNothing)
{
    // Reachable when the bounds come from a process's parameters.
    Snippet snippet(declarations);
    const ORKA::position_t at(3, 1, 3, 2);
    // The lower bound 3 lies above the upper bound 2, so the range holds no value.
    const ORKA::type_t empty = ORKA::type_t::createInteger(
        ORKA::expression_t::createConstant(at, 3), ORKA::expression_t::createConstant(at, 2));
    ORKA::frame_t scope = ORKA::frame_t::createFrame();
    ORKA::symbol_t iterator = scope.addSymbol("e", empty, nullptr);
    ORKA::IterationStatement iteration(iterator, scope, new ORKA::EmptyStatement());
    const int size = snippet.program->size();
    // The table is compared as well as the program, since the iterator of a loop that is never
    // entered must not get a variable either.
    const unsigned variables = snippet.table->size();
    iteration.accept(snippet.compiler.get());
    EXPECT_EQ(snippet.program->size(), size);
    EXPECT_EQ(snippet.table->size(), variables);
}

} // namespace
