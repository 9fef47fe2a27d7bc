/*
 * Widens zones by lower/upper-bound extrapolation, then tightens them to the invariants again
 * before they go on to the sink. A state enters through tryPut, goes into the inner stage, and
 * comes back through put, the sink that stage was given at construction. The system must be set
 * and prepare called before the first state. The mode is shared by the whole process but read only
 * when a filter is made, so a later change leaves existing filters as they were.
 */
#include "verifier/check/FirstPassExtrapolation.h"

#include <algorithm>
#include <cassert>
#include <memory>
#include <utility>

#include "dbm/dbm.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"
#include "verifier/model/state/UnpackedRegion.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/pipeline/FunctionToSinkAdapter.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/extrapolation/LocalNormalisationFilter.h"

namespace {

FirstPassMode mode = FirstPassMode::normal;

class FirstPassExtrapolation : public pipeline::AbstractFilter<GlobalState, GlobalState>
{
public:
    explicit FirstPassExtrapolation(bool broken)
        : coarse(std::make_unique<LULocalNormalisationFilter>()),
          cut(pipeline::newMemberSink(this, &FirstPassExtrapolation::put)), broken(broken)
    {
        coarse->setSink(cut.get());
    }

    void setProperty(const int* key, const void* value) override
    {
        if (key == pipeline::SYSTEM_KEY)
            system = pipeline::SYSTEM_KEY.read(value);
        coarse->setProperty(key, value);
    }

    void prepare() override
    {
        assert(system && sink != nullptr);
        coarse->prepare();
    }

    void unprepare() override { coarse->unprepare(); }

    bool tryPut(OwnedState&& state) override
    {
        assert(state);
        return coarse->tryPut(std::move(state));
    }

private:
    // The lower/upper-bound stage hands its states here.
    bool put(OwnedState&& state)
    {
        // The zone held a valuation inside the invariants before it was
        // widened, so the cut leaves it one; a failed cut drops the state.
        // Only a bound the widening raised past an invariant's needs it.
        const bool inside =
            system->invariantsAlreadyHold(state.get()) || system->evalInvariant(state.get());
        if (!inside || (broken && !cutAtBounds(state.get())))
            return false;
        return sink->tryPut(std::move(state));
    }

    bool cutAtBounds(GlobalState* state) const
    {
        UnpackedRegion* zone = state->getZone();
        const uint32_t dim = zone->getDimension();
        // Clock 0 is the reference clock, so the real clocks start at 1.
        for (uint32_t clock = 1; clock < dim; ++clock) {
            int bound = dbm_MINUS_INFINITY;
            for (unsigned p = 0; p < state->getProcessCount(); ++p) {
                const auto [lower, upper] = coarse->getBounds(state->getLocationIndex(p), clock);
                // The largest constant over the current locations of all processes wins, whether
                // it is a lower or an upper one.
                bound = std::max({bound, lower, upper});
            }
            // A raw bound is twice the constant, plus one for non-strict: constant 5 gives 11,
            // meaning clock <= 5. A clock without a constant keeps its bound. A false return means
            // the zone became empty, and put then drops the state.
            if (bound > dbm_MINUS_INFINITY &&
                !dbm_constrain1(zone->getMatrix(), dim, clock, 0, 2 * bound + 1))
                return false;
        }
        return true;
    }

    std::unique_ptr<LULocalNormalisationFilter> coarse;
    std::unique_ptr<pipeline::Sink<GlobalState>> cut;
    base::Pointer<System> system;
    const bool broken;
};

} // namespace

void setFirstPassMode(FirstPassMode chosen)
{
    mode = chosen;
}

FirstPassMode firstPassMode()
{
    return mode;
}

pipeline::Connectable* createFirstPassExtrapolation()
{
    return new FirstPassExtrapolation(mode == FirstPassMode::broken);
}
