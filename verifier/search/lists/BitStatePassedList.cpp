/*
 * Decides whether a state is known from one hashed bit: tryPut tests and then sets it, lookup only
 * tests, and both need the array made by prepare.
 */
#include "verifier/search/lists/BitStatePassedList.h"

#include "verifier/pipeline/keys.h"

void BitStatePassedList::setProperty(const int* key, const void* value)
{
    if (key == pipeline::PASSEDSIZE_KEY)
        bits.setCount(*pipeline::PASSEDSIZE_KEY.read(value));
}

bool BitStatePassedList::tryPut(GlobalState& state)
{
    GlobalState* s = &state;
    const uint32_t bit = bits.bitOf(s);
    if (bits.test(bit))
        return false;
    bits.set(bit);
    return true;
}

bool BitStatePassedList::lookup(GlobalState* s) const
{
    return bits.test(bits.bitOf(s));
}
