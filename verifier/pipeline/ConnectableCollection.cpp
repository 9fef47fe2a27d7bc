/*
 * Holds owned parts in the order they were added and walks them backwards for configuration calls
 * and deletion.
 */
#include "verifier/pipeline/ConnectableCollection.h"

#include <algorithm>
#include <cassert>

namespace pipeline {

ConnectableCollection::~ConnectableCollection()
{
    clear();
}

void ConnectableCollection::add(Connectable* part)
{
    if (part == nullptr)
        return;
    // A part held twice would be deleted twice; builds with NDEBUG omit this check.
    assert(std::find(parts.begin(), parts.end(), part) == parts.end());
    try {
        parts.push_back(part);
    } catch (...) {
        // Ownership passed with the call, so the part must not leak when the vector cannot grow.
        delete part;
        throw;
    }
}

void ConnectableCollection::prepare()
{
    // A part must not add to this collection during the call, since growth would invalidate the
    // iterators.
    for (auto p = parts.rbegin(); p != parts.rend(); ++p)
        (*p)->prepare();
}

void ConnectableCollection::unprepare()
{
    for (auto p = parts.rbegin(); p != parts.rend(); ++p)
        (*p)->unprepare();
}

void ConnectableCollection::setProperty(const int* key, const void* value)
{
    for (auto p = parts.rbegin(); p != parts.rend(); ++p)
        (*p)->setProperty(key, value);
}

void ConnectableCollection::clear()
{
    // Detached first, so a part's destructor never sees a half-deleted list.
    std::vector<Connectable*> doomed;
    doomed.swap(parts);
    for (auto p = doomed.rbegin(); p != doomed.rend(); ++p)
        delete *p;
}

} // namespace pipeline
