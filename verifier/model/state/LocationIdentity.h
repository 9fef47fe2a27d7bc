#pragma once
#include <string>

// What a location of a process is, apart from its code: its place in the
// system's location table and in its process, its kind and its name. The
// state refers to locations by their index; the network's ControlState
// adds the invariant, the edges and the channels.
struct LocationIdentity
{
    LocationIdentity(unsigned index, unsigned processIndex, unsigned localIndex, std::string name,
                     bool committed, bool urgent)
        : processIndex(processIndex), index(index), localIndex(localIndex), committed(committed),
          urgent(urgent), name(std::move(name))
    { }

    unsigned processIndex; // the process it belongs to
    unsigned index;        // position in the system's location table
    unsigned localIndex;   // position within its process
    bool committed;
    bool urgent;
    std::string name;
};
