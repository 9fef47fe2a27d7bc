// A component that takes items of type I and passes on items of type O.
#pragma once
#include "verifier/pipeline/Generator.h"
#include "verifier/pipeline/Sink.h"

namespace pipeline {

template <class I, class O>
class Filter : public Sink<I>, public Generator<O>
{ };

} // namespace pipeline
