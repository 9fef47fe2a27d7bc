// A filter with one downstream sink.
#pragma once
#include "verifier/pipeline/Filter.h"

namespace pipeline {

template <class I, class O>
class AbstractFilter : public Filter<I, O>
{
public:
    // Replaces the downstream sink (null disconnects); not owned.
    void setSink(Sink<O>* sink) override { this->sink = sink; }

protected:
    // Null until setSink.
    Sink<O>* sink = nullptr;
};

} // namespace pipeline
