// The owned parts of a compound component.
#pragma once
#include "verifier/pipeline/Connectable.h"

#include <vector>

namespace pipeline {

// Owns its parts and passes the configuration calls to them newest first:
// the part added last is called first. Not a Connectable itself.
class ConnectableCollection
{
public:
    ConnectableCollection() = default;
    ConnectableCollection(const ConnectableCollection&) = delete;
    ConnectableCollection& operator=(const ConnectableCollection&) = delete;
    // Deletes every part (clear).
    virtual ~ConnectableCollection();

    // Takes ownership of part, also when adding it fails for want of
    // memory (then it is deleted); null is not added. A part is added once,
    // right after its creation.
    void add(Connectable* part);
    // add(part), answering part as the type it came as: for creating,
    // keeping and naming a part in one expression.
    template <class Part>
    Part* own(Part* part)
    {
        add(part);
        return part;
    }

    // The same call on every part, newest first.
    void prepare();
    void unprepare();
    void setProperty(const int* key, const void* value);

    // Deletes every part, newest first, and leaves the collection empty.
    void clear();

    // Number of parts held.
    int size() const { return static_cast<int>(parts.size()); }

private:
    std::vector<Connectable*> parts; // oldest first
};

} // namespace pipeline
