#pragma once
#include "verifier/model/code/Expression.h"

#include <cstdint>
#include <utility>

// The post-assignment that counts the depth of a trace: adds 1 to one meta
// value of the state it runs on (also on a recording view) and yields 0.
class IncrementMeta : public Expression
{
public:
    explicit IncrementMeta(int32_t index) : index(index) { }
    // Visits nothing.
    void accept(ExpressionVisitor&) override { }
    int evaluate(PublicState* state) const override;
    std::pair<int, int> getRange() const { return {0, 0}; }
    int32_t getIndex() const { return index; }

private:
    int32_t index; // of "#depth" in the meta table
};
