#pragma once
// Test support for condition expressions: a system shell with a few clocks
// and integer variables whose states are built from plain matrices,
// expression doubles, and an independent reference for conditions: a small
// description of a condition that is evaluated on rational points of a grid
// and also turned into the condition under test.
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"
#include "verifier/model/conditions/TCTLExpression.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedStates.h"

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <list>
#include <random>
#include <string>
#include <vector>

namespace conditiontest {

using Matrix = std::vector<int32_t>;
using Point = std::vector<int64_t>; // coordinates times the grid scale; entry 0 is 0

// Registers `dimension` clocks (reference clock included) and `integers`
// integer variables, builds a system without processes and fills its pool
// with `poolBlocks` blocks, so that a test can see every block come back.
// Resets the verifier's globals on construction and destruction.
class StateWorld
{
public:
    StateWorld(uint32_t dimension, unsigned integers, size_t poolBlocks = 64);
    ~StateWorld();

    // A state from the pool with the given zone (closed, non-empty),
    // integer values (missing ones 0) and trace-store index.
    GlobalState* state(const Matrix& zone, const std::vector<int32_t>& values = {},
                       int32_t traceIndex = -1);

    // Every block the world made is back in the pool, each once.
    bool poolIsFull() const;
    size_t poolSize() const { return system->statePool.size(); }
    size_t poolBlocks() const { return blocks; }

    uint32_t dimension;
    base::Pointer<System> system;

private:
    size_t blocks;
};

// The zone of the state as a plain matrix.
Matrix zoneOf(const GlobalState* state);

// A list that owns the given states, in order.
OwnedStateList ownedList(std::initializer_list<GlobalState*> states);

// ---- Expression doubles

// The value of integer variable `index` of the state.
class IntegerValue : public Expression
{
public:
    explicit IntegerValue(unsigned index) : index(index) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override;

private:
    unsigned index;
};

// Throws CannotEvaluateExpression "test failure" when integer variable 0
// of the state equals `trigger`, else yields `value`.
class FailingWhen : public Expression
{
public:
    FailingWhen(int32_t trigger, int32_t value) : trigger(trigger), value(value) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override;

private:
    int32_t trigger, value;
};

// Yields a fixed value and counts its evaluations.
class CountingConstant : public Expression
{
public:
    explicit CountingConstant(int32_t value) : value(value) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState*) const override
    {
        ++evaluations;
        return value;
    }
    mutable int evaluations = 0;

private:
    int32_t value;
};

base::Pointer<Expression> constant(int32_t value);

// A one-constraint ClockExpr x_i - x_j < c (strict) or <= c with constant
// clock indices and bound, the range (c, c).
base::Pointer<TCTLExpression> clockConstraint(uint32_t i, uint32_t j, int32_t c, bool strict);
// An adaptor over an expression.
base::Pointer<TCTLExpression> adaptor(const base::Pointer<Expression>& expression);

// ---- Reference conditions

struct Condition
{
    enum Kind { CLOCK, INTEGER, AND, OR };
    Kind kind = CLOCK;
    // CLOCK: x_i - x_j < c (strict) or <= c.
    uint32_t i = 0, j = 0;
    int32_t c = 0;
    bool strict = false;
    // INTEGER: integer variable 0 equals value.
    int32_t value = 0;
    // AND, OR: two operands.
    std::vector<Condition> operands;
};

// Whether the valuation (point / scale) with the integer values satisfies
// the condition; plain arithmetic on the description.
bool holds(const Condition& condition, const Point& point, int64_t scale,
           const std::vector<int32_t>& values);

// The condition under test for a description.
base::Pointer<TCTLExpression> build(const Condition& condition);

std::string describe(const Condition& condition);

// A random description: a leaf for depth 0, else an AND or OR whose
// operands have depth depth - 1 or (at random) are leaves. Clock leaves
// compare clocks below `dimension` (i != j) with constants in
// [-maxConstant, maxConstant]; integer leaves test variable 0 for 0 or 1.
Condition randomCondition(std::mt19937& random, int depth, uint32_t dimension, int32_t maxConstant,
                          bool integerLeaves);

// A random closed, non-empty zone with every clock at most maxValue, so
// that a grid up to maxValue + 1 holds all of its points.
Matrix randomBoundedZone(std::mt19937& random, uint32_t dimension, int32_t maxConstant,
                         int32_t maxValue);

// ---- Grid of rational points

// Points with coordinates k / scale, 0 <= k / scale <= maxValue, for the
// clocks 1 .. dimension - 1; a scale of `dimension` reaches every region of
// zones with integer constants.
struct Grid
{
    uint32_t dimension;
    int64_t scale;
    int64_t maxValue;
};
Grid gridFor(uint32_t dimension, int64_t maxValue);
void forEachPoint(const Grid& grid, const std::function<void(const Point&)>& visit);

// Exact membership of a point in a zone (raw bounds read as a set).
bool contains(const Matrix& zone, uint32_t dimension, const Point& point, int64_t scale);

// "" when the zone holds exactly the grid points for which expected holds,
// else a description of the first point where they differ.
std::string compareOnGrid(const Grid& grid, const Matrix& zone,
                          const std::function<bool(const Point&)>& expected);

std::string describeZone(const Matrix& zone, uint32_t dimension);

} // namespace conditiontest
