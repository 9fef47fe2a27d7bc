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
        NormalForm replacement;
        static_cast<TCTLExpression*>(const_cast<void*>(value))->normalise(replacement);
        normalForm.swap(replacement);
        convexAtoms.assign(normalForm.size(), Atoms());
        splittingAtoms.assign(normalForm.size(), Atoms());
        for (size_t k = 0; k < normalForm.size(); ++k)
            for (const base::Pointer<TCTLExpression>& atom : normalForm[k])
                (atom->isConvex() ? convexAtoms[k] : splittingAtoms[k]).push_back(atom);
    }
}

int32_t* QueryFilter::scratchFor(uint32_t cells)
{
    // Only a state of another model than the prepared one grows it.
    if (savedZone.size() < cells)
        savedZone.resize(cells);
    return savedZone.data();
}

namespace
{

bool cannotEvaluate(const CannotEvaluateExpression& failure)
{
    if (warnings)
        std::cerr << "Cannot evaluate property: " << failure.what() << '\n';
    return false;
}

void releaseAll(std::list<GlobalState*>& states)
{
    for (GlobalState* state : states)
        state->release();
    states.clear();
}

} // namespace

bool QueryFilter::holds(GlobalState* state, const Atoms& atoms) const
{
    try
    {
        for (const base::Pointer<TCTLExpression>& atom : atoms)
            if (!atom->evaluate(state))
                return false;
        return true;
    }
    catch (const CannotEvaluateExpression& failure)
    {
        return cannotEvaluate(failure);
    }
}

void QueryFilter::putPieces(GlobalState* state, size_t k)
{
    const Atoms& atoms = splittingAtoms[k];
    if (atoms.size() == 1 && !holds(state, atoms))
        return;
    std::list<GlobalState*> pieces{state->copy()};
    try
    {
        try
        {
            for (const base::Pointer<TCTLExpression>& atom : atoms)
                atom->evaluateMulti(pieces);
        }
        catch (const CannotEvaluateExpression& failure)
        {
            cannotEvaluate(failure);
            releaseAll(pieces);
            return;
        }
        for (GlobalState* piece : pieces)
            sink->tryPut(piece);
    }
    catch (...)
    {
        releaseAll(pieces);
        throw;
    }
    releaseAll(pieces);
}

bool QueryFilter::tryPut(GlobalState* state)
{
    assert(state != nullptr && sink != nullptr && !normalForm.empty());
    UnpackedRegion* zone = state->getZone();
    const uint32_t dimension = zone->getDimension();
    const size_t bytes = sizeof(int32_t) * dimension * dimension;
    const size_t count = normalForm.size();
    int32_t* saved = count > 1 ? scratchFor(dimension * dimension) : nullptr;
    try
    {
        for (size_t k = 0; k < count; ++k)
        {
            const bool last = k + 1 == count;
            if (!last)
                std::memcpy(saved, zone->getMatrix(), bytes);
            if (holds(state, convexAtoms[k]))
            {
                if (splittingAtoms[k].empty())
                    sink->tryPut(state);
                else
                    putPieces(state, k);
            }
            if (!last)
                std::memcpy(zone->getMatrix(), saved, bytes);
        }
    }
    catch (...)
    {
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
