/*
 * Sits in the transition stream as a counting pass-through that refreshes the job's figure of
 * waiting states before forwarding each item.
 */
#include "verifier/check/JobProgressFilter.h"

#include <cassert>

#include "verifier/check/AbstractJob.h"
#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/PassedWaitingList.h"

void JobProgressFilter::prepare()
{
    // Only the count starts over; the job and list set earlier stay in use.
    count = 0;
}

void JobProgressFilter::setProperty(const int* key, const void* value)
{
    if (key == pipeline::JOB_KEY)
        job = pipeline::JOB_KEY.read(value);
    else if (key == pipeline::PWLIST_KEY)
        list = pipeline::PWLIST_KEY.read(value);
}

bool JobProgressFilter::tryPut(Transition* item)
{
    assert(sink != nullptr);
    ++count;
    if (job != nullptr && list != nullptr)
        job->setStatesToBeExplored(list->getSize());
    return sink->tryPut(item);
}

pipeline::Connectable* createJobProgressFilter()
{
    return new JobProgressFilter();
}
