/*
 * Stores each state without a key and reports whether the set grew.
 */
#include "verifier/search/lists/SimplePassedList.h"

bool SimplePassedList::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    const void* unused = nullptr;
    return (set->add(s, false, unused, false) & StateSet<const void*>::GREW) != 0;
}
