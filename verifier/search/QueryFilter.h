// Tests the property on each new state.
#pragma once
#include "verifier/model/TCTLExpression.h"
#include "verifier/pipeline/AbstractFilter.h"

#include <cstdint>
#include <vector>

class GlobalState;

// Holds the property as a disjunction of conjunctions. The sink is given
// the state once per satisfied conjunction, in order, each time with the
// zone restricted to that conjunction; the zone is restored between
// conjunctions (not after the last). An atom is evaluated with the
// condition's evaluate; one that throws CannotEvaluateExpression ends its
// conjunction as false ("Cannot evaluate property: " and the message on
// standard error while warnings is set). The sink only reads the state;
// its answers are ignored. Key: EXPRESSION (TCTLExpression*), which
// replaces the normal form; set before the first state.
class QueryFilter : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    // Sizes the zone scratch for the registered clocks.
    void prepare() override;
    void setProperty(const int* key, const void* value) override;
    // Takes state over and releases it, also when an exception passes;
    // always true.
    bool tryPut(GlobalState* state) override;

    const NormalForm& getNormalForm() const { return normalForm; }

private:
    bool holds(GlobalState* state, const std::vector<base::Pointer<TCTLExpression>>& conjunction) const;
    int32_t* scratchFor(uint32_t cells);

    NormalForm normalForm;
    // The zone saved between conjunctions.
    std::vector<int32_t> savedZone;
};

// A new QueryFilter, owned by the caller.
pipeline::Connectable* createQueryFilter();
