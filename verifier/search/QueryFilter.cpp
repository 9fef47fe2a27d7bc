/*
 * Tests each state against the conjunctions of the property in turn and lends it to the sink for
 * each one that holds. Evaluation may narrow the zone of the state, so tryPut saves the matrix
 * before a conjunction and puts it back before the next. The expression and the sink must be set
 * before the first state.
 */
#include "verifier/search/QueryFilter.h"

#include "verifier/model/ClockInfo.h"
#include "verifier/model/GlobalState.h"
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/pipeline/keys.h"

#include <cassert>
#include <cstring>
#include <iostream>

void QueryFilter::prepare()
{
    const size_t dimension = ClockInfo::clocks.size();
    if (savedZone.size() < dimension * dimension)
        savedZone.resize(dimension * dimension);
}

void QueryFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::EXPRESSION)
    {
        assert(value != nullptr);
        // Built aside and swapped in afterwards, so an exception from normalise leaves the old
        // normal form in place.
        NormalForm replacement;
        static_cast<TCTLExpression*>(const_cast<void*>(value))->normalise(replacement);
        normalForm.swap(replacement);
    }
}

int32_t* QueryFilter::scratchFor(uint32_t cells)
{
    // Only a state of another model than the prepared one grows it.
    if (savedZone.size() < cells)
        savedZone.resize(cells);
    return savedZone.data();
}

bool QueryFilter::holds(GlobalState* state,
                        const std::vector<base::Pointer<TCTLExpression>>& conjunction) const
{
    try
    {
        // The first false atom ends the loop, possibly with the zone already narrowed by those
        // before it; an empty conjunction holds.
        for (const base::Pointer<TCTLExpression>& atom : conjunction)
            if (!atom->evaluate(state))
                return false;
        return true;
    }
    catch (const CannotEvaluateExpression& failure)
    {
        if (warnings)
            std::cerr << "Cannot evaluate property: " << failure.what() << '\n';
        return false;
    }
}

bool QueryFilter::tryPut(GlobalState* state)
{
    assert(state != nullptr && sink != nullptr && !normalForm.empty());
    UnpackedRegion* zone = state->getZone();
    const uint32_t dimension = zone->getDimension();
    // A dimension of 4 gives 16 cells and so 64 bytes.
    const size_t bytes = sizeof(int32_t) * dimension * dimension;
    const size_t count = normalForm.size();
    try
    {
        // A single conjunction needs no copy; with three, the zone is saved before the first and
        // the second only.
        int32_t* saved = count > 1 ? scratchFor(dimension * dimension) : nullptr;
        for (size_t k = 0; k < count; ++k)
        {
            const bool last = k + 1 == count;
            if (!last)
                std::memcpy(saved, zone->getMatrix(), bytes);
            if (holds(state, normalForm[k]))
                sink->tryPut(state);
            if (!last)
                std::memcpy(zone->getMatrix(), saved, bytes);
        }
    }
    catch (...)
    {
        // The sinks only borrowed it.
        state->release();
        throw;
    }
    state->release();
    return true;
}

pipeline::Connectable* createQueryFilter()
{
    return new QueryFilter();
}
