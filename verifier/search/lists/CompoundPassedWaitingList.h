// A passed-and-waiting list made of a state set and an order.
#pragma once
#include "verifier/pipeline/ConnectableCollection.h"
#include "verifier/search/lists/PassedWaitingList.h"

// Owns its parts and forwards the configuration calls to them, the order
// first, then the set (the set is added first).
class CompoundPassedWaitingList : public PassedWaitingList
{
public:
    void prepare() override { parts.prepare(); }
    void unprepare() override { parts.unprepare(); }
    void setProperty(const int* key, const void* value) override { parts.setProperty(key, value); }

protected:
    pipeline::ConnectableCollection parts;
};
