/*
 * Builds small worlds of clocks and integer variables for tests and checks symbolic zones against
 * plain arithmetic. A condition description goes two ways: build turns it into the expression
 * under test, and holds evaluates it point by point. compareOnGrid walks a grid of rational points
 * and reports the first one where a zone and the expected answer disagree. Coordinates are kept as
 * integers multiplied by the grid scale, so no rounding enters. A world registers its clocks and
 * variables in verifier-wide globals, so two worlds must not overlap in time.
 */
#include "verifier/model/tests/conditions_fixture.h"

#include "dbm/constraints.h"
#include "dbm/dbm.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/conditions/AndExpr.h"
#include "verifier/model/conditions/ClockExpr.h"
#include "verifier/model/conditions/Constraint.h"
#include "verifier/model/conditions/OrExpr.h"
#include "verifier/model/conditions/TCTLExpressionAdaptor.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/tests/randomzones.h"

#include <algorithm>
#include <cassert>
#include <set>
#include <sstream>

namespace conditiontest {

StateWorld::StateWorld(uint32_t dimension, unsigned integers, size_t poolBlocks)
    : dimension(dimension), blocks(poolBlocks)
{
    resetVerifierGlobals();
    // Registration comes before the first state is created, because state() later writes dimension
    // * dimension bounds and one value per registered variable into a block.
    for (uint32_t k = 0; k < dimension; ++k)
        ClockInfo::addClock(k == 0 ? "t(0)" : "x" + std::to_string(k));
    for (unsigned k = 0; k < integers; ++k)
        integerInfo.add("v" + std::to_string(k), -1000, 1000, 0);
    system = new System(0, 0);
    std::vector<GlobalState*> made;
    // All states are held at once before the first is released. Releasing inside this loop would
    // let create hand out the same block again, and the pool would end with fewer than poolBlocks
    // blocks.
    for (size_t k = 0; k < poolBlocks; ++k)
        made.push_back(GlobalState::create(system.get()));
    for (GlobalState* state : made)
        state->release();
}

StateWorld::~StateWorld()
{
    // The system goes first, while the registries it was built on are still filled.
    system = nullptr;
    resetVerifierGlobals();
}

GlobalState* StateWorld::state(const Matrix& zone, const std::vector<int32_t>& values,
                               int32_t traceIndex)
{
    // The copy below has no length check of its own: a zone of a larger dimension would run past
    // the state's matrix.
    assert(zone.size() == size_t{dimension} * dimension);
    GlobalState* state = GlobalState::create(system.get());
    std::copy(zone.begin(), zone.end(), state->getZone()->getMatrix());
    int32_t* integers = state->getIntegerReference();
    // Missing values are written as 0, not skipped, because a block from the pool may still hold
    // those of an earlier state. Values past the registered count are ignored.
    for (unsigned k = 0; k < integerInfo.getCount(); ++k)
        integers[k] = k < values.size() ? values[k] : 0;
    state->traceIndex = traceIndex;
    state->saveFlag = 0;
    return state;
}

bool StateWorld::poolIsFull() const
{
    // The size alone would miss a block released twice while another is lost: with 64 blocks the
    // pool still counts 64 entries, but the set holds only 63.
    const std::set<GlobalState*> distinct(system->statePool.begin(), system->statePool.end());
    return system->statePool.size() == blocks && distinct.size() == blocks;
}

// Copies the bounds, so the result stays usable after the state is released.
Matrix zoneOf(const GlobalState* state)
{
    const UnpackedRegion* zone = state->getZone();
    const uint32_t dim = zone->getDimension();
    return Matrix(zone->getMatrix(), zone->getMatrix() + size_t{dim} * dim);
}

OwnedStateList ownedList(std::initializer_list<GlobalState*> states)
{
    OwnedStateList owned;
    for (GlobalState* state : states)
        owned.push(OwnedState(state));
    return owned;
}

int IntegerValue::evaluate(PublicState* state) const
{
    return state->getIntegerReference()[index];
}

int FailingWhen::evaluate(PublicState* state) const
{
    if (state->getIntegerReference()[0] == trigger)
        throw CannotEvaluateExpression("test failure");
    return value;
}

base::Pointer<Expression> constant(int32_t value)
{
    return base::Pointer<Expression>(new Constant(value));
}

base::Pointer<TCTLExpression> clockConstraint(uint32_t i, uint32_t j, int32_t c, bool strict)
{
    // The reference clock 0 is left out of the sets: for x1 - x0 <= 5, iClocks holds 1 and jClocks
    // stays empty.
    std::set<unsigned> iClocks, jClocks;
    if (i != 0)
        iClocks.insert(i);
    if (j != 0)
        jClocks.insert(j);
    return base::Pointer<TCTLExpression>(
        new ClockExpr(Constraint(constant(int32_t(i)), constant(int32_t(j)), constant(c), strict,
                                 iClocks, jClocks, {c, c})));
}

base::Pointer<TCTLExpression> adaptor(const base::Pointer<Expression>& expression)
{
    return base::Pointer<TCTLExpression>(new TCTLExpressionAdaptor(expression));
}

namespace {

// Integer variable 0 equals a value.
class VariableEquals : public Expression
{
public:
    explicit VariableEquals(int32_t value) : value(value) { }
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override
    {
        return state->getIntegerReference()[0] == value ? 1 : 0;
    }

private:
    int32_t value;
};

} // namespace

bool holds(const Condition& condition, const Point& point, int64_t scale,
           const std::vector<int32_t>& values)
{
    switch (condition.kind) {
    case Condition::CLOCK: {
        // The constant is scaled up instead of dividing the point. With scale 3, coordinates 5 and
        // 3 differ by 2, which is below 1 * 3, so x_i - x_j < 1 holds for the real difference 2/3.
        const int64_t difference = point[condition.i] - point[condition.j];
        const int64_t bound = int64_t{condition.c} * scale;
        return condition.strict ? difference < bound : difference <= bound;
    }
    // No values means variable 0 is 0, which matches how state() fills in missing values.
    case Condition::INTEGER: return (values.empty() ? 0 : values[0]) == condition.value;
    case Condition::AND:
        return holds(condition.operands[0], point, scale, values) &&
            holds(condition.operands[1], point, scale, values);
    case Condition::OR:
        return holds(condition.operands[0], point, scale, values) ||
            holds(condition.operands[1], point, scale, values);
    }
    return false;
}

// Follows the same cases as holds, and the two must agree on each Kind for a comparison to mean
// anything. A Kind without a case gives a null pointer here and false there.
base::Pointer<TCTLExpression> build(const Condition& condition)
{
    switch (condition.kind) {
    case Condition::CLOCK:
        return clockConstraint(condition.i, condition.j, condition.c, condition.strict);
    case Condition::INTEGER:
        return adaptor(base::Pointer<Expression>(new VariableEquals(condition.value)));
    case Condition::AND:
        return conjunction(build(condition.operands[0]), build(condition.operands[1]));
    case Condition::OR:
        return base::Pointer<TCTLExpression>(
            new OrExpr(build(condition.operands[0]), build(condition.operands[1])));
    }
    return {};
}

// Compound conditions are put in parentheses so that nesting stays readable, as in "(x1 - x0 <= 3
// and v0 == 1)".
std::string describe(const Condition& condition)
{
    std::ostringstream out;
    switch (condition.kind) {
    case Condition::CLOCK:
        out << "x" << condition.i << " - x" << condition.j << (condition.strict ? " < " : " <= ")
            << condition.c;
        break;
    case Condition::INTEGER: out << "v0 == " << condition.value; break;
    case Condition::AND:
    case Condition::OR:
        out << "(" << describe(condition.operands[0])
            << (condition.kind == Condition::AND ? " and " : " or ")
            << describe(condition.operands[1]) << ")";
        break;
    }
    return out.str();
}

Condition randomCondition(std::mt19937& random, int depth, uint32_t dimension, int32_t maxConstant,
                          bool integerLeaves)
{
    Condition condition;
    if (depth == 0) {
        // The draw for the leaf kind happens only when integer leaves are wanted, so one seed
        // gives different conditions for the two settings.
        if (integerLeaves && random() % 4 == 0) {
            condition.kind = Condition::INTEGER;
            condition.value = int32_t(random() % 2);
            return condition;
        }
        condition.kind = Condition::CLOCK;
        condition.i = uint32_t(random() % dimension);
        // Draws from one value fewer and steps over i, so i != j without a retry: for dimension 3
        // and i = 1, the draws 0 and 1 become 0 and 2. The dimension must be at least 2, or the
        // modulus is zero.
        condition.j = uint32_t(random() % (dimension - 1));
        if (condition.j >= condition.i)
            ++condition.j;
        // With maxConstant 3 the remainder is 0 to 6, shifted to -3 to 3.
        condition.c = int32_t(random() % (2 * maxConstant + 1)) - maxConstant;
        condition.strict = random() % 2 == 0;
        return condition;
    }
    condition.kind = random() % 2 == 0 ? Condition::AND : Condition::OR;
    // About one operand in three is cut to a leaf early, which gives lopsided trees; the others
    // count depth down to 0, where the recursion ends.
    for (int k = 0; k < 2; ++k)
        condition.operands.push_back(randomCondition(random, random() % 3 == 0 ? 0 : depth - 1,
                                                     dimension, maxConstant, integerLeaves));
    return condition;
}

Matrix randomBoundedZone(std::mt19937& random, uint32_t dimension, int32_t maxConstant,
                         int32_t maxValue)
{
    // Draws again until the upper bounds leave something of the zone; a random zone may lie wholly
    // above maxValue.
    for (;;) {
        Matrix zone = randomClosedZone(random, dimension, maxConstant);
        bool nonEmpty = true;
        // dbm_constrain1 needs a closed, non-empty matrix and keeps it closed, so the loop stops
        // at the first empty result.
        for (uint32_t k = 1; k < dimension && nonEmpty; ++k)
            nonEmpty = dbm_constrain1(zone.data(), dimension, k, 0, dbm_bound2raw(maxValue, false));
        if (nonEmpty)
            return zone;
    }
}

// For dimension 3 and maxValue 4 the step is 1/3, so each of the two clocks takes 13 values and
// the grid has 169 points.
Grid gridFor(uint32_t dimension, int64_t maxValue)
{
    return Grid{dimension, dimension < 2 ? 1 : int64_t{dimension}, maxValue};
}

void forEachPoint(const Grid& grid, const std::function<void(const Point&)>& visit)
{
    Point point(grid.dimension, 0);
    const int64_t top = grid.maxValue * grid.scale;
    for (;;) {
        visit(point);
        // Counts like an odometer with clock 1 turning fastest: with two clocks and top 2, (2, 0)
        // is followed by (0, 1). Entry 0 is never touched, and running past the last clock ends
        // the walk.
        uint32_t k = 1;
        while (k < grid.dimension && point[k] == top)
            point[k++] = 0;
        if (k >= grid.dimension)
            return;
        ++point[k];
    }
}

bool contains(const Matrix& zone, uint32_t dimension, const Point& point, int64_t scale)
{
    for (uint32_t i = 0; i < dimension; ++i)
        for (uint32_t j = 0; j < dimension; ++j) {
            const int32_t raw = zone[i * dimension + j];
            // Such a raw value means no bound, so it must not be scaled and compared as a number.
            if (raw >= dbm_INFINITY)
                continue;
            // The lowest bit of a raw bound tells weak from strict and the rest is the constant: 7
            // reads as <= 3 and 6 as < 3.
            const int64_t bound = int64_t{raw >> 1} * scale;
            const int64_t difference = point[i] - point[j];
            if ((raw & 1) ? difference > bound : difference >= bound)
                return false;
        }
    return true;
}

std::string compareOnGrid(const Grid& grid, const Matrix& zone,
                          const std::function<bool(const Point&)>& expected)
{
    std::string failure;
    forEachPoint(grid, [&](const Point& point) {
        // The walk cannot be stopped from inside the callback, so later points are skipped here
        // and the first difference is the one kept.
        if (!failure.empty())
            return;
        const bool actual = contains(zone, grid.dimension, point, grid.scale);
        if (actual != expected(point)) {
            std::ostringstream out;
            out << "point (";
            for (uint32_t k = 1; k < grid.dimension; ++k)
                out << (k > 1 ? ", " : "") << point[k] << "/" << grid.scale;
            out << ") is " << (actual ? "in" : "not in") << " the zone, expected the opposite";
            failure = out.str();
        }
    });
    return failure;
}

// Writes one row per clock i with the bounds on x_i - x_j. A zone with x1 between 1 and 3 reads
// "<=0 <=-1 | <=3 <=0".
std::string describeZone(const Matrix& zone, uint32_t dimension)
{
    std::ostringstream out;
    for (uint32_t i = 0; i < dimension; ++i) {
        for (uint32_t j = 0; j < dimension; ++j) {
            const int32_t raw = zone[i * dimension + j];
            out << (j ? " " : "");
            if (raw >= dbm_INFINITY)
                out << "inf";
            else
                out << (raw & 1 ? "<=" : "<") << (raw >> 1);
        }
        out << (i + 1 < dimension ? " | " : "");
    }
    return out.str();
}

} // namespace conditiontest
