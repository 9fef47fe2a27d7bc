// A passed list over a state set.
#pragma once
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/statesets/StateSet.h"

#include <memory>

// Answers by inclusion: a state is known when a stored one covers it.
// Configuration calls go to the set; no key is ever handed out.
class SimplePassedList : public PassedList
{
public:
    // Takes the set over.
    explicit SimplePassedList(StateSet<const void*>* set) : set(set) { }

    void prepare() override { set->prepare(); }
    void unprepare() override { set->unprepare(); }
    void setProperty(const int* key, const void* value) override { set->setProperty(key, value); }

    bool tryPut(GlobalState& state) override;
    void clear() override { set->clear(); }
    bool lookup(GlobalState* s) const override { return set->lookup(s); }
    size_t getBytesHeld() const override { return set->getBytesHeld(); }

    const StateSet<const void*>& getStateSet() const { return *set; }

private:
    std::unique_ptr<StateSet<const void*>> set;
};
