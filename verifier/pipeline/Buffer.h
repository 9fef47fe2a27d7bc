// A store of items that is filled as a sink and emptied as a source.
#pragma once
#include "verifier/pipeline/Sink.h"
#include "verifier/pipeline/Source.h"

namespace pipeline {

// Sink and Source share one Connectable, so an object used as both the sink
// and the source of a search receives each prepare, unprepare and key once.
template <class I, class O>
class Buffer : public Sink<I>, public Source<O>
{
public:
    // Number of items the buffer holds.
    virtual int getSize() const = 0;
};

} // namespace pipeline
