#pragma once
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

class AbstractJob;
class PassedWaitingList;

// Reports the number of waiting states to the job for every transition
// that passes. The reachability search runs it only when not silent.
class JobProgressFilter : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // Zeroes the count.
    void prepare() override;
    // JOB: the job (may be null: nothing is reported); PWLIST: the list.
    void setProperty(const int* key, const void* value) override;
    // Sink set. Counts, reports the list's waiting size to the job, passes
    // the item on and answers what the sink answered.
    bool tryPut(Transition* item) override;

    int getCount() const { return count; }

private:
    AbstractJob* job = nullptr;
    PassedWaitingList* list = nullptr;
    int count = 0;
};

// A new JobProgressFilter, owned by the caller: the factory the model
// checker maps "progress-filter" to.
pipeline::Connectable* createJobProgressFilter();
