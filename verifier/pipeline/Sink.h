// Receiving side of a pipeline component.
#pragma once
#include "verifier/pipeline/Connectable.h"

namespace pipeline {

// Accepts items of type T, passed by pointer.
//
// Ownership of items: a GlobalState* passed to tryPut belongs to the
// receiver whatever it answers (it forwards it or releases it to the pool of
// its system). Borrowers that only read the state, so that the caller still
// owns it afterwards: the passed lists and the passed-and-waiting lists, the
// sinks behind the query filter, the enumerating transition filter and the
// parts of the liveness search (its depth-first stack, waiting stack and
// deadlock detector). A successor pair is the caller's, valid during the
// call only; the state inside it is handed over like a plain state.
template <class T>
class Sink : public virtual Connectable
{
public:
    // Returns only when the item and everything made of it downstream has
    // been handled. True: accepted; what that means is the component's own
    // (for a passed-and-waiting list: the state was new).
    virtual bool tryPut(T* item) = 0;
};

} // namespace pipeline
