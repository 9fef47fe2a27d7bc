/*
 * Evaluates a list of measure expressions into a vector of numbers in the same order, then
 * compares and prints such vectors component by component. Both comparisons index the two vectors
 * in step, so they need equal lengths.
 */
#include "verifier/model/code/ProgressValue.h"

#include "verifier/model/state/GlobalState.h"

#include <cassert>

ProgressValue::ProgressValue(GlobalState* state,
                             const std::vector<base::Pointer<Expression>>& measures)
{
    values.reserve(measures.size());
    for (const base::Pointer<Expression>& measure : measures)
        values.push_back(measure->evaluate(state));
}

ProgressValue::ProgressValue(const std::vector<base::Pointer<Expression>>& measures)
    : values(measures.size(), LEAST)
{ }

bool operator!=(const ProgressValue& a, const ProgressValue& b)
{
    assert(a.values.size() == b.values.size());
    for (size_t k = 0; k < a.values.size(); ++k)
        if (a.values[k] != b.values[k])
            return true;
    return false;
}

// Not the opposite of "less than": for (1 5) and (2 3) the answer is false both ways round, so
// false does not mean that b is ahead.
bool operator>=(const ProgressValue& a, const ProgressValue& b)
{
    assert(a.values.size() == b.values.size());
    for (size_t k = 0; k < a.values.size(); ++k)
        if (a.values[k] < b.values[k])
            return false;
    return true;
}

std::ostream& operator<<(std::ostream& out, const ProgressValue& value)
{
    out << '(';
    for (size_t k = 0; k < value.values.size(); ++k) {
        if (k > 0)
            out << ' ';
        out << value.values[k];
    }
    return out << ')';
}
