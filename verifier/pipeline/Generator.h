// Feeding side of a pipeline component.
#pragma once
#include "verifier/pipeline/Sink.h"

namespace pipeline {

// Feeds one downstream sink (While feeds several). Not a Connectable: a
// filter gets its Connectable through its Sink side.
template <class T>
class Generator
{
public:
    virtual ~Generator() = default;
    // Connects the downstream sink; the generator does not own it.
    virtual void setSink(Sink<T>* sink) = 0;
};

} // namespace pipeline
