// The clock constants that extrapolation keeps, collected from conditions.
#pragma once
#include "dbm/constraints.h"
#include "verifier/model/code/ExpressionVisitor.h"
#include "verifier/model/conditions/TCTLVisitor.h"
#include "verifier/model/network/ModelVisitor.h"

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// Per clock the largest constant compared with a lower bound and with an
// upper bound (dbm_MINUS_INFINITY: nothing compares the clock), and the
// difference constraints that extrapolation must not cross.
class NormalisationInfo : public ModelVisitor, public ExpressionVisitor, public TCTLVisitor
{
public:
    // Most values a difference bound may range over; more throw
    // RuntimeError "Too many difference constraints".
    static constexpr int64_t MAX_DIFFERENCE_VALUES = 65536;
    // Collected constants are clamped to +-LARGEST_BOUND.
    static constexpr int32_t LARGEST_BOUND = (1 << 30) - 1;

    // max(1, number of clocks registered now) entries per vector, each
    // dbm_MINUS_INFINITY except entry 0, which is 0; no differences.
    NormalisationInfo();
    NormalisationInfo(const NormalisationInfo&) = default;
    NormalisationInfo& operator=(const NormalisationInfo&) = default;
    ~NormalisationInfo() override = default;

    // Both vectors and the constraint sets equal.
    bool operator==(const NormalisationInfo& other) const;

    // The invariant of the location, if any.
    void visitControlState(ControlState* location) override;
    // The clock guard of the edge, if any (its update adds nothing).
    void visitEdge(Edge* edge) override;
    // Raises the bounds of the constraint's clocks and adds the difference
    // constraints for every value its bound may take.
    void visitClockExpr(ClockExpr* expression) override;

    // v[k] := max(v[k], lower[k], upper[k]). v as long as the vectors of
    // info, else Bug.
    static void merge(std::vector<int>& v, const NormalisationInfo& info);
    // v[k] := (max(v[k].first, lower[k]), max(v[k].second, upper[k])).
    // Lengths as above.
    static void merge(std::vector<std::pair<int, int>>& v, const NormalisationInfo& info);

    std::vector<int> lower;
    std::vector<int> upper;
    std::set<constraint_t> differences;

private:
    void raise(std::vector<int>& bounds, unsigned clock, int64_t value);
};
