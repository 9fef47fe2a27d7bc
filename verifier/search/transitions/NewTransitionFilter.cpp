#include "verifier/search/transitions/NewTransitionFilter.h"

#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"

#include <cassert>

namespace {

// Puts the saved value back however the enumeration ends.
class RestoreOnExit
{
public:
    RestoreOnExit(ConstEdgeArray& slot) : slot(slot), saved(slot) { }
    ~RestoreOnExit() { slot = saved; }
    RestoreOnExit(const RestoreOnExit&) = delete;
    RestoreOnExit& operator=(const RestoreOnExit&) = delete;

private:
    ConstEdgeArray& slot;
    ConstEdgeArray saved;
};

} // namespace

bool NewTransitionFilter::tryPut(OwnedState&& state)
{
    assert(state && sink != nullptr);
    RestoreOnExit restore(pending);
    pending = ConstEdgeArray::empty();
    // The state stays ours until the last transition; what went to the
    // sink is the sink's.
    explore(state.get());
    if (pending == ConstEdgeArray::empty())
        return true;
    Transition last(state.release(), pending);
    sink->tryPut(&last);
    return true;
}

void NewTransitionFilter::defer(GlobalState* state, const Edge** edges)
{
    if (!(pending == ConstEdgeArray::empty())) {
        Transition earlier(state->copy(), pending);
        sink->tryPut(&earlier);
    }
    pending = ConstEdgeArray(edges).intern();
}

pipeline::Connectable* createNewTransitionFilter()
{
    return new NewTransitionFilter();
}
