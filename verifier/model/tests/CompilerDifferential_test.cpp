// Compiled constant expressions give the value the constant interpreter
// gives, on random side-effect-free integer expressions (zero divisors and
// negative shift counts excluded: both refuse those, and the checker refuses
// a constant negative count).

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "modellang/interpreter.h"
#include "verifier/model/tests/snippet.h"

namespace {

// Writes random integer expressions as text, which the test then parses, compiles and runs,
// comparing the result with the interpreter's. One snippet and one state serve all 400 seeds,
// which works because the expressions change nothing. While building, the generator asks the same
// interpreter for the value of a right operand, so that it can replace one that would be refused.
class Generator
{
public:
    Generator(Snippet& snippet, unsigned seed) : snippet(snippet), random(seed) { }

    std::string expression(int depth)
    {
        if (depth == 0 || pick(4) == 0)
            return literal();
        static const char* const binary[] = {"+", "-",  "*",  "/",  "%",  "&",  "|",
                                             "^", "<<", ">>", "&&", "||", "<?", ">?",
                                             "<", "<=", "==", "!=", ">=", ">"};
        switch (pick(8)) {
        case 0: return "-(" + expression(depth - 1) + ")";
        case 1: return "!(" + expression(depth - 1) + ")";
        case 2:
            return "(" + expression(depth - 1) + " ? " + expression(depth - 1) + " : " +
                expression(depth - 1) + ")";
        default: {
            const std::string op = binary[pick(sizeof binary / sizeof *binary)];
            // The right operand is built first because its value decides whether it can stay: a
            // zero divisor becomes 7 and a negative shift count becomes a number from 0 to 39.
            // Counts of 32 and more are therefore tested too.
            std::string right = expression(depth - 1);
            if (op == "/" || op == "%") {
                if (value(right) == 0)
                    right = "7";
            } else if (op == "<<" || op == ">>") {
                if (value(right) < 0)
                    right = std::to_string(pick(40));
            }
            // The spaces keep a minus before a negative literal from being read as a decrement: "3
            // - -5", not "3 --5".
            return "(" + expression(depth - 1) + " " + op + " " + right + ")";
        }
        }
    }

    int value(const std::string& text)
    {
        return snippet.interpreter->evaluate(snippet.parse(text));
    }

private:
    int pick(int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); }

    std::string literal()
    {
        // The smallest int is written as a difference because 2147483648 does not fit an int.
        static const char* const edges[] = {
            "0", "1", "2", "31", "32", "2147483647", "(-2147483647 - 1)", "65536"};
        if (pick(3) == 0)
            return edges[pick(sizeof edges / sizeof *edges)];
        return std::to_string(pick(2001) - 1000);
    }

    Snippet& snippet;
    std::mt19937 random;
};

TEST(CompilerDifferential, ConstantExpressionsAgreeWithTheInterpreter)
{
    Snippet snippet("");
    GlobalState* state = snippet.state();
    for (unsigned seed = 1; seed <= 400; ++seed) {
        Generator generator(snippet, seed);
        const std::string text = generator.expression(4);
        const ORKA::expression_t e = snippet.parse(text);
        ASSERT_FALSE(e.empty()) << text;
        const int expected = snippet.interpreter->evaluate(e);
        EXPECT_EQ(snippet.compiler->compileValue(e)->evaluate(state), expected) << text;
    }
}

} // namespace
