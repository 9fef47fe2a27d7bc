/*
 * Holds the locations in a vector reserved once at full capacity, beside a compact table of their
 * flags. Because add refuses to grow past that capacity, the pointers it returns stay valid.
 */
#include "verifier/model/network/LocationInfo.h"

#include "verifier/model/exceptions.h"

LocationInfo::LocationInfo(unsigned capacity) : capacity(capacity)
{
    if (capacity > maxLocations)
        throw RuntimeError("Cannot handle systems with more than 65535 locations");
    entries.reserve(capacity);
    kinds.reserve(capacity);
}

ControlState* LocationInfo::add(unsigned processIndex, unsigned localIndex, std::string name,
                                bool committed, bool urgent)
{
    if (entries.size() >= capacity)
        return nullptr;
    const unsigned index = static_cast<unsigned>(entries.size());
    entries.emplace_back(index, processIndex, localIndex, std::move(name), committed, urgent);
    // Pushed in step with entries, so one index serves both; a location both committed and urgent
    // gets 1 | 2 = 3.
    kinds.push_back(static_cast<uint8_t>((committed ? COMMITTED : 0) | (urgent ? URGENT : 0)));
    allKinds |= kinds.back();
    return &entries.back();
}
