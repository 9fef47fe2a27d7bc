#pragma once
#include "verifier/model/ControlState.h"

#include <string>
#include <vector>

// The table of all locations of a system, of fixed capacity: entries never
// move, so ControlState pointers stay valid for the life of the table.
class LocationInfo
{
public:
    static constexpr unsigned maxLocations = 65535;

    // A capacity above 65535 throws RuntimeError "Cannot handle systems
    // with more than 65535 locations".
    explicit LocationInfo(unsigned capacity);
    LocationInfo(const LocationInfo&) = delete;
    LocationInfo& operator=(const LocationInfo&) = delete;

    // Appends a location whose index is the number of entries before the
    // call (empty channel sets) and returns it; null, adding nothing, when
    // the table is full.
    ControlState* add(unsigned processIndex, unsigned localIndex, std::string name,
                      bool committed, bool urgent);

    // index < size().
    ControlState* get(unsigned index) { return &entries[index]; }
    const ControlState* get(unsigned index) const { return &entries[index]; }
    int size() const { return static_cast<int>(entries.size()); }
    unsigned getCapacity() const { return capacity; }

private:
    unsigned capacity;
    std::vector<ControlState> entries;
};
