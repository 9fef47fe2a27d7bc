// A compact description of a small network of timed automata, for tests:
// built in code, turned into a compiled System by SystemFixture and printed
// as a model document for the front end.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fixture {

// An integer expression over the int variables of a network: constants,
// variables (by their index in NetworkSpec::ints) and operators. Comparisons
// and the logical operators give 0 or 1; && and || evaluate their right
// operand only when needed.
class IntExpr
{
public:
    enum class Op {
        Constant,
        Variable,
        Negate,
        Not,
        Add,
        Subtract,
        Multiply,
        Divide,
        Less,
        LessEqual,
        Equal,
        NotEqual,
        GreaterEqual,
        Greater,
        And,
        Or
    };

    IntExpr(int32_t constant) : op(Op::Constant), value(constant) { } // NOLINT: implicit on purpose
    IntExpr(Op op, std::vector<IntExpr> operands) : op(op), value(0), operands(std::move(operands))
    { }
    static IntExpr variable(int index);

    // True for the constant 1, the guard of an edge without integer guard.
    bool isTrue() const { return op == Op::Constant && value == 1; }

    Op op;
    int32_t value;                 // the constant, or the variable's index
    std::vector<IntExpr> operands; // none, one (Negate, Not) or two
};

inline IntExpr var(int index)
{
    return IntExpr::variable(index);
}
IntExpr operator-(IntExpr operand);
IntExpr operator!(IntExpr operand);
IntExpr operator+(IntExpr left, IntExpr right);
IntExpr operator-(IntExpr left, IntExpr right);
IntExpr operator*(IntExpr left, IntExpr right);
IntExpr operator/(IntExpr left, IntExpr right);
IntExpr operator<(IntExpr left, IntExpr right);
IntExpr operator<=(IntExpr left, IntExpr right);
IntExpr operator>=(IntExpr left, IntExpr right);
IntExpr operator>(IntExpr left, IntExpr right);
IntExpr operator&&(IntExpr left, IntExpr right);
IntExpr operator||(IntExpr left, IntExpr right);
IntExpr eq(IntExpr left, IntExpr right);
IntExpr ne(IntExpr left, IntExpr right);

// The value of e with the variables' values in values[index]. Arithmetic
// wraps at 32 bits; x / -1 of the smallest int gives the smallest int.
// Throws CannotEvaluateExpression "Division by zero".
int32_t evaluate(const IntExpr& e, const int32_t* values);

constexpr int NO_CLOCK = -1;

// x - y ~ bound over the clocks of NetworkSpec::clocks (by index); y is
// NO_CLOCK for a plain bound on x.
struct ClockConstraint
{
    enum class Relation { Less, LessEqual, Equal, GreaterEqual, Greater };
    int x;
    int y = NO_CLOCK;
    Relation relation = Relation::LessEqual;
    int32_t bound = 0;
};

struct Assignment
{
    int variable; // index in NetworkSpec::ints
    IntExpr value;
};

struct ClockReset
{
    int clock; // index in NetworkSpec::clocks
    int32_t value = 0;
};

// One edge between two locations of its process (local indices). The
// update runs the assignments in order, then the resets in order.
struct EdgeSpec
{
    int source = 0;
    int target = 0;
    IntExpr guard = 1;
    std::vector<ClockConstraint> clockGuard; // their conjunction
    int channel = -1;                        // index in NetworkSpec::channels; -1: none
    bool send = false;                       // "!" when set, "?" otherwise
    std::vector<Assignment> assignments;
    std::vector<ClockReset> resets;
    std::vector<int> alsoWritten; // clocks counted as written besides the resets

    // The reset clocks and alsoWritten, ascending, each once.
    std::vector<int> writtenClocks() const;
};

struct LocationSpec
{
    std::string name;
    bool committed = false;
    bool urgent = false;
    std::vector<ClockConstraint> invariant; // their conjunction; empty: true
};

struct ProcessSpec
{
    std::string name;
    std::vector<LocationSpec> locations;
    int initial = 0;
    std::vector<EdgeSpec> edges;

    // Appends a location and answers its local index.
    int location(std::string name, bool committed = false, bool urgent = false,
                 std::vector<ClockConstraint> invariant = {});
    // Appends an edge and answers it for filling in; valid until the next edge.
    EdgeSpec& edge(int source, int target);
};

struct IntVariableSpec
{
    std::string name;
    int32_t min;
    int32_t max;
    int32_t init;
};

struct ChannelSpec
{
    std::string name;
    bool urgent = false;
    bool broadcast = false;
};

// Names are model identifiers, distinct across the whole network.
struct NetworkSpec
{
    std::vector<std::string> clocks; // the reference clock is not among them
    std::vector<IntVariableSpec> ints;
    std::vector<ChannelSpec> channels;
    std::vector<ProcessSpec> processes;

    // Each appends and answers the new entry's index.
    int clock(std::string name);
    int intVariable(std::string name, int32_t min, int32_t max, int32_t init = 0);
    int channel(std::string name, bool urgent = false, bool broadcast = false);
    // Appends a process and answers it for filling in; valid until the next process.
    ProcessSpec& process(std::string name);

    int locationCount() const;
};

// Texts in the model language.
std::string text(const IntExpr& e, const NetworkSpec& network);
std::string text(const ClockConstraint& c, const NetworkSpec& network);
// Guard, synchronisation and assignment labels; "" where the edge has none.
std::string guardText(const EdgeSpec& e, const NetworkSpec& network);
std::string syncText(const EdgeSpec& e, const NetworkSpec& network);
std::string assignmentText(const EdgeSpec& e, const NetworkSpec& network);
std::string invariantText(const LocationSpec& l, const NetworkSpec& network);

// The network as a model document: global declarations, one template per
// process (named as the process, no parameters) and the system line listing
// the processes in order, so that the front end builds the same network.
std::string modelDocument(const NetworkSpec& network);

} // namespace fixture
