#pragma once
#include "base/Pointer.h"
#include "verifier/model/code/Expression.h"

#include <cstdint>
#include <ostream>
#include <vector>

class GlobalState;

// The values of the model's progress measures in one state, one entry per
// measure in the system's order. Compared componentwise by the sweep line.
class ProgressValue
{
public:
    // Least value of a component: a measure whose guard does not hold, and
    // the start of a sweep.
    static constexpr int32_t LEAST = -1073741823;

    // Entry i is expression i evaluated on the state. An evaluation failure
    // passes on and no value is built.
    ProgressValue(GlobalState* state, const std::vector<base::Pointer<Expression>>& measures);
    // One LEAST entry per expression.
    explicit ProgressValue(const std::vector<base::Pointer<Expression>>& measures);
    ProgressValue(const ProgressValue&) = default;
    ProgressValue& operator=(const ProgressValue&) = default;

    // Both values come from the same measures, so they have one length.
    friend bool operator!=(const ProgressValue& a, const ProgressValue& b);
    // Every component of a is at least that of b: a partial order.
    friend bool operator>=(const ProgressValue& a, const ProgressValue& b);
    // "(" components separated by " " ")"; "()" when empty.
    friend std::ostream& operator<<(std::ostream& out, const ProgressValue& value);

private:
    std::vector<int32_t> values;
};
