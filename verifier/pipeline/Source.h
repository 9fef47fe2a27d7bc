// Delivering side of a pipeline component.
#pragma once
#include "verifier/pipeline/Connectable.h"

namespace pipeline {

template <class T>
class Source : public virtual Connectable
{
public:
    // Writes the next item into *out and answers true, or answers false,
    // leaving *out untouched, when none is left. out must not be null.
    virtual bool tryGet(T* out) = 0;
};

} // namespace pipeline
