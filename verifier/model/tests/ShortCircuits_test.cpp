// Chains of &&, ||, and, or, imply, not and ?: as the compiler writes them,
// run in the direct form (whose taken short circuits go straight past the
// outcomes they already know) against a plain evaluation of the formula;
// and the threading of those jumps staying linear on long chains.

#include "snippet.h"

#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "verifier/model/code/DirectCode.h"
#include "verifier/model/code/Program.h"

namespace {

// Values of the atoms b0..b5 (bool) and k0, k1 (int in [-3, 3]).
struct Values
{
    int b[6];
    int k[2];
};

const char* const declarations = "bool b0, b1, b2, b3, b4, b5;\nint[-3,3] k0, k1;\n";

class ShortCircuits : public ::testing::Test
{
protected:
    ShortCircuits() : snippet(declarations), state(snippet.state()) { }

    // ASSERT_TRUE needs a void function and leaves only this call: after a failed store the caller
    // goes on with the remaining variables as they were.
    void set(const Values& v)
    {
        for (int i = 0; i < 6; ++i)
            ASSERT_TRUE(snippet.variable("b" + std::to_string(i))->setValue(state, v.b[i]));
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(snippet.variable("k" + std::to_string(i))->setValue(state, v.k[i]));
    }

    // Every formula here must get a direct form; otherwise run() would not be comparing the two
    // ways of execution it is meant to compare.
    base::Pointer<ProgramExpression> compile(const std::string& text)
    {
        base::Pointer<ProgramExpression> compiled =
            snippet.compiler->compileValue(snippet.parse(text));
        EXPECT_TRUE(compiled->hasDirectForm()) << text;
        return compiled;
    }

    // The direct form's value on `v`, checked against the interpreter's.
    int run(const ProgramExpression& compiled, const Values& v)
    {
        set(v);
        const int direct = compiled.evaluate(state);
        // The formulas only read variables, so the first run leaves the state as the second needs
        // it, and set() need not be called again.
        EXPECT_EQ(direct, snippet.program->run(state, compiled.getStart()));
        // Handed back so that the caller can also compare it with the plain value, which catches a
        // mistake that both forms share.
        return direct;
    }

    // Must stay above state: members are initialised in the order of declaration, and state is
    // obtained from the snippet.
    Snippet snippet;
    GlobalState* state;
};

// Brings a C++ condition to the 1 or 0 that the compiled logical operators yield, so that results
// can be compared as integers.
int truth(bool v)
{
    return v ? 1 : 0;
}

// Every valuation of b0..b5 with k0, k1 from a few values.
std::vector<Values> valuations()
{
    std::vector<Values> all;
    // Both zero; both nonzero with k0 the greater; k0 negative and below k1. The -1 also makes k0
    // + 1 zero, so a row with that term sees it turn false. Three pairs times 64 bit patterns give
    // 192 valuations.
    const int ks[][2] = {{0, 0}, {2, -3}, {-1, 0}};
    for (const auto& k : ks)
        for (int bits = 0; bits < 64; ++bits) {
            // Bit i of the counter becomes bi: 5 is binary 101 and sets b0 and b2.
            Values v{};
            for (int i = 0; i < 6; ++i)
                v.b[i] = (bits >> i) & 1;
            v.k[0] = k[0];
            v.k[1] = k[1];
            all.push_back(v);
        }
    return all;
}

TEST_F(ShortCircuits, TableOfNestedAndMixedFormsAgreesWithThePlainValue)
{
    using Value = std::function<int(const Values&)>;
    struct Row
    {
        const char* text;
        Value value;
    };
    // The C++ side spells out the grouping expected of the parser. For b0 imply b1 imply b2 that
    // is to the left: with all three 0, (0 imply 0) is 1 and 1 imply 0 is 0, whereas grouping to
    // the right would give 1.
    const Row rows[] = {
        {"b0 && b1 && b2 && b3",
         [](const Values& v) { return truth(v.b[0] && v.b[1] && v.b[2] && v.b[3]); }},
        {"b0 || b1 || b2 || b3",
         [](const Values& v) { return truth(v.b[0] || v.b[1] || v.b[2] || v.b[3]); }},
        {"b0 and b1 and b2", [](const Values& v) { return truth(v.b[0] && v.b[1] && v.b[2]); }},
        {"b0 or b1 or b2", [](const Values& v) { return truth(v.b[0] || v.b[1] || v.b[2]); }},
        {"b0 && b1 || b2 && b3 || b4",
         [](const Values& v) { return truth((v.b[0] && v.b[1]) || (v.b[2] && v.b[3]) || v.b[4]); }},
        {"b0 || b1 && b2 || b3 && b4 && b5",
         [](const Values& v) {
             return truth(v.b[0] || (v.b[1] && v.b[2]) || (v.b[3] && v.b[4] && v.b[5]));
         }},
        {"b0 and b1 or b2 and b3",
         [](const Values& v) { return truth((v.b[0] && v.b[1]) || (v.b[2] && v.b[3])); }},
        {"!(b0 && b1) && b2", [](const Values& v) { return truth(!(v.b[0] && v.b[1]) && v.b[2]); }},
        {"!(b0 || b1) || b2", [](const Values& v) { return truth(!(v.b[0] || v.b[1]) || v.b[2]); }},
        {"not (b0 or b1) and not b2",
         [](const Values& v) { return truth(!(v.b[0] || v.b[1]) && !v.b[2]); }},
        {"!(!(b0 || b1) && !b2) || b3",
         [](const Values& v) { return truth(!(!(v.b[0] || v.b[1]) && !v.b[2]) || v.b[3]); }},
        {"!!b0 && !!!b1 || !b2",
         [](const Values& v) { return truth((v.b[0] && !v.b[1]) || !v.b[2]); }},
        {"b0 && (b1 || (b2 && (b3 || (b4 && b5))))",
         [](const Values& v) {
             // Nested to the right: an outcome settled at one level has to skip all the levels
             // inside it, so b0 = 0 ends the whole formula.
             return truth(v.b[0] && (v.b[1] || (v.b[2] && (v.b[3] || (v.b[4] && v.b[5])))));
         }},
        {"((((b0 || b1) && b2) || b3) && b4) || b5",
         [](const Values& v) {
             // Nested to the left: an inner outcome is only the left operand of the next operator.
             // A false b2 settles the && but not the || around it, so b3 has to be tested next.
             return truth(((((v.b[0] || v.b[1]) && v.b[2]) || v.b[3]) && v.b[4]) || v.b[5]);
         }},
        {"b0 imply b1", [](const Values& v) { return truth(!v.b[0] || v.b[1]); }},
        {"b0 imply b1 imply b2",
         [](const Values& v) { return truth(!(!v.b[0] || v.b[1]) || v.b[2]); }},
        {"b0 and b1 imply b2 or b3",
         [](const Values& v) { return truth(!(v.b[0] && v.b[1]) || v.b[2] || v.b[3]); }},
        {"not (b0 imply b1) and b2",
         [](const Values& v) { return truth(!(!v.b[0] || v.b[1]) && v.b[2]); }},
        {"(b0 ? b1 : b2) && b3",
         [](const Values& v) { return truth((v.b[0] ? v.b[1] : v.b[2]) && v.b[3]); }},
        {"b0 ? b1 && b2 : b3 || b4",
         [](const Values& v) {
             return v.b[0] ? truth(v.b[1] && v.b[2]) : truth(v.b[3] || v.b[4]);
         }},
        {"(b0 && b1 ? b2 || b3 : !b4) || b5",
         [](const Values& v) {
             // The condition of the ternary is itself a chain, so its short circuits lead to the
             // branches and not to a final value.
             return truth(((v.b[0] && v.b[1]) ? (v.b[2] || v.b[3]) : !v.b[4]) || v.b[5]);
         }},
        {"!(b0 || b1 ? b2 : b3) && (b4 || b5)",
         [](const Values& v) {
             return truth(!((v.b[0] || v.b[1]) ? v.b[2] : v.b[3]) && (v.b[4] || v.b[5]));
         }},
        {"k0 && k1", [](const Values& v) { return truth(v.k[0] && v.k[1]); }},
        {"k0 || !k1 || b0", [](const Values& v) { return truth(v.k[0] || !v.k[1] || v.b[0]); }},
        {"b0 ? k0 : k1", [](const Values& v) { return v.b[0] ? v.k[0] : v.k[1]; }},
        {"(b0 || b1 ? k0 : k1) && b2",
         [](const Values& v) { return truth(((v.b[0] || v.b[1]) ? v.k[0] : v.k[1]) && v.b[2]); }},
        {"b0 && (b1 ? k0 + 1 : k1)",
         [](const Values& v) { return truth(v.b[0] && (v.b[1] ? v.k[0] + 1 : v.k[1])); }},
        {"(k0 > 0 || b0 && k1 == 0) && !(b1 && b2 || k0 < k1)",
         [](const Values& v) {
             return truth((v.k[0] > 0 || (v.b[0] && v.k[1] == 0)) &&
                          !((v.b[1] && v.b[2]) || v.k[0] < v.k[1]));
         }},
    };
    const std::vector<Values> all = valuations();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Compiled once per row: the code does not depend on the values, which run() puts into the
        // state before each evaluation.
        const base::Pointer<ProgramExpression> compiled = compile(row.text);
        // The assertion ends the test at the first valuation that disagrees, so a broken row does
        // not report up to 192 failures.
        for (const Values& v : all)
            ASSERT_EQ(run(*compiled, v), row.value(v))
                << "b " << v.b[0] << v.b[1] << v.b[2] << v.b[3] << v.b[4] << v.b[5] << " k "
                << v.k[0] << ' ' << v.k[1];
    }
}

// A random formula: its text, with as few parentheses as the operators'
// binding allows (so that long unbracketed and mixed chains come up), and
// its plain value.
class Formula
{
public:
    explicit Formula(std::mt19937& random) : random(random) { }

    // A new formula of at most `depth` levels of operators.
    void make(int depth)
    {
        // Indices start again at 0 for each formula; nodes of the previous one are gone.
        nodes.clear();
        root = node(depth);
    }
    std::string text() const { return print(root); }
    int value(const Values& v) const { return evaluate(root, v); }

private:
    // The symbol and keyword spellings are kinds of their own because they bind differently,
    // although evaluate() treats each pair alike.
    enum class Kind { atom, bang, kwNot, andAnd, orOr, kwAnd, kwOr, imply, ternary };
    struct Node
    {
        Kind kind;
        int atom; // 0..5 b0..b5, 6 and 7 k0, k1
        // Indices into nodes, from left to right, with -1 where the kind has no such operand.
        // Indices stay valid when the vector grows, as pointers would not.
        int child[3];
    };

    // Uniform in 0 to n - 1, so n must be at least 1.
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }

    int node(int depth)
    {
        Node n{Kind::atom, pick(8), {-1, -1, -1}};
        // At depth 0 the node stays an atom; above that it does so one time in five. The atom
        // number is drawn in either case and is unused in an operator.
        if (depth > 0 && pick(5) != 0) {
            // The symbols && and || are listed twice, so each comes up two times in ten and the
            // other kinds once.
            const Kind kinds[] = {Kind::bang,  Kind::kwNot,  Kind::andAnd, Kind::andAnd,
                                  Kind::orOr,  Kind::orOr,   Kind::kwAnd,  Kind::kwOr,
                                  Kind::imply, Kind::ternary};
            n.kind = kinds[pick(10)];
            // Binary operators mostly extend a chain on their left.
            const bool chain =
                n.kind != Kind::bang && n.kind != Kind::kwNot && n.kind != Kind::ternary;
            // Two times in three the left operand of a binary operator keeps the full depth, so a
            // chain can grow to the left without using depth up. The recursion still comes to an
            // end, because each call may choose an atom.
            n.child[0] = node(chain && pick(3) != 0 ? depth : depth - 1);
            if (n.kind != Kind::bang && n.kind != Kind::kwNot)
                n.child[1] = node(depth - 1);
            if (n.kind == Kind::ternary)
                n.child[2] = node(depth - 1);
        }
        // Added after its children: their recursive calls append to the same vector, so n is kept
        // as a local copy until then. The root is therefore the last node.
        nodes.push_back(n);
        return static_cast<int>(nodes.size()) - 1;
    }

    // Binding, loosest first.
    static int binding(Kind kind)
    {
        // Only the order of the numbers matters. The keywords or and imply share a level, so a
        // mixed chain of them groups purely from left to right.
        switch (kind) {
        case Kind::kwOr:
        case Kind::imply: return 1;
        case Kind::kwAnd: return 2;
        case Kind::kwNot: return 3;
        case Kind::ternary: return 4;
        case Kind::orOr: return 5;
        case Kind::andAnd: return 6;
        case Kind::bang: return 7;
        case Kind::atom: return 8;
        }
        return 0;
    }

    // Brackets the operand unless it binds strictly tighter than the limit. An || (5) under an &&
    // passes 5 > 6 as false and becomes (b0 || b1).
    std::string print(int index, int tighterThan) const
    {
        const std::string text = print(index);
        return binding(nodes[static_cast<size_t>(index)].kind) > tighterThan ? text
                                                                             : "(" + text + ")";
    }

    std::string print(int index) const
    {
        const Node& n = nodes[static_cast<size_t>(index)];
        const int own = binding(n.kind);
        const char* binary = nullptr;
        switch (n.kind) {
        case Kind::atom:
            return n.atom < 6 ? "b" + std::to_string(n.atom) : "k" + std::to_string(n.atom - 6);
        // The limit is one below the operator's own level, so a negation directly inside another
        // needs no brackets: 7 > 6 prints !!b0.
        case Kind::bang: return "!" + print(n.child[0], own - 1);
        case Kind::kwNot: return "not " + print(n.child[0], own - 1);
        case Kind::ternary:
            // All three operands must bind tighter than the ternary itself, so a nested ternary is
            // bracketed (4 > 4 is false) and the text does not rest on how ?: associates.
            return print(n.child[0], own) + " ? " + print(n.child[1], own) + " : " +
                print(n.child[2], own);
        // The binary kinds only choose their operator here and share the return below. For && the
        // left limit is 5 and the right one 6: a nested && is bare on the left and bracketed on
        // the right, which keeps the tree's shape in the text.
        case Kind::andAnd: binary = " && "; break;
        case Kind::orOr: binary = " || "; break;
        case Kind::kwAnd: binary = " and "; break;
        case Kind::kwOr: binary = " or "; break;
        case Kind::imply: binary = " imply "; break;
        }
        // Left associative: the left operand may be of the same binding.
        return print(n.child[0], own - 1) + binary + print(n.child[1], own);
    }

    int evaluate(int index, const Values& v) const
    {
        const Node& n = nodes[static_cast<size_t>(index)];
        // Evaluates an operand only when called, so the C++ operators below skip operands just as
        // the formula's own do.
        auto at = [&](int k) { return evaluate(n.child[k], v); };
        switch (n.kind) {
        case Kind::atom: return n.atom < 6 ? v.b[n.atom] : v.k[n.atom - 6];
        case Kind::bang:
        case Kind::kwNot: return truth(at(0) == 0);
        case Kind::andAnd:
        case Kind::kwAnd: return truth(at(0) != 0 && at(1) != 0);
        case Kind::orOr:
        case Kind::kwOr: return truth(at(0) != 0 || at(1) != 0);
        case Kind::imply: return truth(at(0) == 0 || at(1) != 0);
        // The chosen branch is passed on as it is, not reduced to 0 or 1: with k0 = 2, b0 ? k0 :
        // k1 is 2 when b0 holds.
        case Kind::ternary: return at(0) != 0 ? at(1) : at(2);
        }
        return 0;
    }

    // Held by reference: the generator must outlive the formula, and each make() continues its
    // sequence, so successive formulas differ.
    std::mt19937& random;
    std::vector<Node> nodes;
    // Set by make(), which has to run before text() or value().
    int root = -1;
};

TEST_F(ShortCircuits, RandomFormulasAgreeWithThePlainValue)
{
    // The fixed seed makes a failure repeatable with the same standard library; the distribution
    // in pick() may draw differently in another one.
    std::mt19937 random(4111);
    Formula formula(random);
    const std::vector<Values> all = valuations();
    size_t longest = 0;
    for (int k = 0; k < 300; ++k) {
        formula.make(4);
        const std::string text = formula.text();
        SCOPED_TRACE(text);
        longest = std::max(longest, text.size());
        const base::Pointer<ProgramExpression> compiled = compile(text);
        // Each formula gets every seventh valuation, 27 or 28 of the 192. The start moves with k,
        // so seven successive formulas cover them all between them.
        for (size_t i = k % 7; i < all.size(); i += 7)
            ASSERT_EQ(run(*compiled, all[i]), formula.value(all[i]));
    }
    EXPECT_GT(longest, 150u); // long chains came up
}

// Long chains of each form: the threading examines each instruction's
// landing a bounded number of times, where a walk from every jump along
// the chain it lands on takes steps quadratic in the chain's length.
TEST_F(ShortCircuits, ThreadingLongChainsTakesLinearSteps)
{
    const int terms = 600; // a chain a sanitizer build still compiles on the test's stack
    struct Row
    {
        const char* name;
        std::function<std::string(int)> term; // term k, with the operator before it
        std::function<int(const Values&)> value;
    };
    auto atom = [](int k) { return "b" + std::to_string(k % 6); };
    // The three valuations make the chains stop at different places. An && chain runs to its end
    // on the first, stops at its fourth term, b3, on the second and at its first term on the
    // third.
    const Values allTrue{{1, 1, 1, 1, 1, 1}, {1, 1}};
    const Values oneFalse{{1, 1, 1, 0, 1, 1}, {1, 1}};
    const Values allFalse{{0, 0, 0, 0, 0, 0}, {0, 0}};
    const Row rows[] = {
        {"&&", [&](int k) { return (k ? " && " : "") + atom(k); },
         [](const Values& v) {
             // The 600 terms only repeat the six atoms, and a repeated operand changes nothing in
             // an &&, so six factors give the value of the whole chain.
             return truth(v.b[0] && v.b[1] && v.b[2] && v.b[3] && v.b[4] && v.b[5]);
         }},
        {"||", [&](int k) { return (k ? " || " : "") + atom(k); },
         [](const Values& v) {
             return truth(v.b[0] || v.b[1] || v.b[2] || v.b[3] || v.b[4] || v.b[5]);
         }},
        {"and", [&](int k) { return (k ? " and " : "") + atom(k); },
         [](const Values& v) {
             return truth(v.b[0] && v.b[1] && v.b[2] && v.b[3] && v.b[4] && v.b[5]);
         }},
        {"|| of negations", [&](int k) { return (k ? " || !" : "!") + atom(k); },
         [](const Values& v) {
             return truth(!v.b[0] || !v.b[1] || !v.b[2] || !v.b[3] || !v.b[4] || !v.b[5]);
         }},
        {"&& and || alternating",
         [&](int k) {
             // An odd k continues a pair and an even one opens the next: b0 && b1 || b2 && b3 and
             // so on. As 600 is a multiple of 6, the chain ends on a complete pair and the three
             // pairs below cover it.
             return (k == 0 ? "" : k % 2 ? " && " : " || ") + atom(k);
         },
         [](const Values& v) {
             return truth((v.b[0] && v.b[1]) || (v.b[2] && v.b[3]) || (v.b[4] && v.b[5]));
         }},
        {"imply",
         [&](int k) { return (k ? " imply " : "") + std::string(k == terms - 1 ? "b3" : "b0"); },
         [&](const Values& v) {
             // Follows the chain from the left, since repeating an imply does change its value:
             // with b0 = 0 the result flips at each of the 598 steps and is back at 0, so the last
             // imply gives 1. With b0 = 1 it stays 1 and b3 decides, which makes oneFalse the only
             // valuation here that yields 0.
             bool held = v.b[0];
             for (int k = 1; k < terms - 1; ++k)
                 held = !held || v.b[0];
             return truth(!held || v.b[3]);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string text;
        for (int k = 0; k < terms; ++k)
            text += row.term(k);
        const base::Pointer<ProgramExpression> compiled = compile(text);
        // Decoded here directly, because the step count is read from the DirectCode object.
        DirectCode code;
        ASSERT_TRUE(code.decode(*snippet.program, compiled->getStart()));
        // At least one instruction per term, so that the bound on the steps is checked against
        // code that really is long.
        EXPECT_GE(code.size(), static_cast<size_t>(terms));
        // Two steps per instruction at most. For 600 instructions that is 1200, where walking the
        // rest of the chain from each jump would take about 600 * 600 / 2 = 180000.
        EXPECT_LE(code.threadingSteps(), 2 * code.size());
        for (const Values& v : {allTrue, oneFalse, allFalse}) {
            set(v);
            EXPECT_EQ(code.run(state), row.value(v));
            EXPECT_EQ(code.run(state), snippet.program->run(state, compiled->getStart()));
        }
    }
}

} // namespace
