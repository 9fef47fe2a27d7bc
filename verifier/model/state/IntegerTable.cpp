/*
 * Lays out, fills, copies and compares int32 tables in memory the caller supplies; create writes
 * the count word first, because the other methods size or check their work by it.
 */
#include "verifier/model/state/IntegerTable.h"

#include "base/intutils.h"
#include "verifier/model/registries/VariableInfo.h"

#include <cassert>
#include <new>

IntegerTable* IntegerTable::create(int n, int32_t* memory)
{
    if (memory == nullptr)
        return nullptr;
    assert(n >= 0);
    *memory = n;
    return std::launder(reinterpret_cast<IntegerTable*>(memory));
}

void IntegerTable::init(const VariableInfo& registry)
{
    assert(registry.getCount() <= static_cast<unsigned>(count));
    // Each entry lands at its own index, not at k: if entry 0 has index 2, its initial value goes
    // to value 2.
    for (unsigned k = 0; k < registry.getCount(); ++k)
        getValues()[registry.get(k).index] = registry.get(k).init;
}

IntegerTable& IntegerTable::operator=(const IntegerTable& other)
{
    assert(other.count >= count);
    base_copyBest(getValues(), other.getValues(), static_cast<size_t>(count));
    return *this;
}

bool IntegerTable::operator==(const IntegerTable& other) const
{
    return base_areEqual(getValues(), other.getValues(), static_cast<size_t>(count)) != 0;
}
