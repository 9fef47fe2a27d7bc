#pragma once
#include "verifier/model/network/ControlState.h"

#include <cstdint>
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
    ControlState* add(unsigned processIndex, unsigned localIndex, std::string name, bool committed,
                      bool urgent);

    // index < size().
    ControlState* get(unsigned index) { return &entries[index]; }
    const ControlState* get(unsigned index) const { return &entries[index]; }
    int size() const { return static_cast<int>(entries.size()); }
    // The committed and urgent flags given to add, read from a dense table:
    // the delay questions ask them for every process of every successor.
    bool isCommitted(unsigned index) const { return (kinds[index] & COMMITTED) != 0; }
    bool isUrgent(unsigned index) const { return (kinds[index] & URGENT) != 0; }
    // Whether any location added so far is committed, or urgent: without
    // one the delay questions have their answer before reading a state.
    bool anyCommitted() const { return (allKinds & COMMITTED) != 0; }
    bool anyUrgent() const { return (allKinds & URGENT) != 0; }

    static constexpr uint8_t COMMITTED = 1;
    static constexpr uint8_t URGENT = 2;
    // The union of the flags of the locations words[0..n-1] (each < size()):
    // the delay question reads every location once.
    uint8_t kindsOf(const uint32_t* words, unsigned n) const
    {
        if (allKinds == 0)
            return 0;
        const uint8_t* table = kinds.data();
        uint8_t all = 0;
        for (unsigned p = 0; p < n; ++p)
            all |= table[words[p]];
        return all;
    }

private:
    unsigned capacity;

    std::vector<ControlState> entries;
    std::vector<uint8_t> kinds; // per entry, COMMITTED | URGENT
    uint8_t allKinds = 0;       // the union of kinds
};
