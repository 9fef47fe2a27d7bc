/*
 * Holds a clock constraint together with what its expressions may yield, and negates it by
 * swapping the clocks, flipping the strictness and mirroring the range.
 */
#include "verifier/model/conditions/Constraint.h"

#include <cassert>
#include <climits>

Constraint::Constraint(const base::Pointer<Expression>& i, const base::Pointer<Expression>& j,
                       const base::Pointer<Expression>& bound, bool strict,
                       std::set<unsigned> iClocks, std::set<unsigned> jClocks,
                       std::pair<int, int> range)
    : i(i), j(j), bound(bound), strict(strict), iClocks(std::move(iClocks)),
      jClocks(std::move(jClocks)), range(range)
{
    assert(i && j && bound);
}

Constraint Constraint::negated() const
{
    base::Pointer<Expression> minusOne(new Constant(-1));
    base::Pointer<Expression> negatedBound(new Product(minusOne, bound));
    // x_1 - x_2 < 5 becomes x_2 - x_1 <= -5. The range ends change places to stay ordered: {2, 7}
    // becomes {-7, -2}.
    return Constraint(j, i, negatedBound, !strict, jClocks, iClocks,
                      {negateBoundSaturating(range.second), negateBoundSaturating(range.first)});
}

int negateBoundSaturating(int value)
{
    // Negating INT_MIN would overflow an int.
    return value == INT_MIN ? INT_MAX : -value;
}
