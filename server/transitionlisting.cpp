#include "server/transitionlisting.h"

#include "server/wireformat.h"

#include <cassert>
#include <memory>

namespace {

struct Releaser
{
    void operator()(GlobalState* state) const { state->release(); }
};

} // namespace

bool SourceFilter::tryPut(Transition* transition)
{
    assert(sink != nullptr && source == nullptr);
    std::unique_ptr<GlobalState, Releaser> copy(transition->first->copy());
    source = copy.get();
    struct Clear
    {
        GlobalState*& source;
        ~Clear() { source = nullptr; }
    } clear{source};
    return sink->tryPut(transition);
}

bool PrintTransitionSink::tryPut(Transition* transition)
{
    std::unique_ptr<GlobalState, Releaser> target(transition->first);
    assert(filter->getSource() != nullptr);
    writeGlobalState(filter->getSource());
    writeEdgeArray(transition->second);
    writeGlobalState(target.get());
    return true;
}
