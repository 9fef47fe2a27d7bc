/*
 * Counts transitions on their way to the sink and reports their rate on standard error, setting
 * the distance between reports from the last rate measured.
 */
#include "verifier/search/NewProgress.h"

#include "verifier/pipeline/keys.h"
#include "verifier/search/lists/PassedWaitingList.h"

#include <cassert>
#include <iostream>

void NewProgress::timeOfDay(timeval* now)
{
    gettimeofday(now, nullptr);
}

NewProgress::NewProgress(Clock clock) : clock(clock)
{
    assert(clock != nullptr);
    clock(&last);
}

void NewProgress::setProperty(const int* key, const void* value)
{
    if (key == pipeline::PWLIST_KEY)
        waiting = pipeline::PWLIST_KEY.read(value);
}

bool NewProgress::tryPut(Transition* transition)
{
    assert(transition != nullptr && sink != nullptr);
    if (count >= interval) {
        timeval now;
        clock(&now);
        // The microsecond part may be negative: from 1.9 s to 3.1 s gives 2 - 0.8 = 1.2 s.
        const double elapsed = static_cast<double>(now.tv_sec - last.tv_sec) +
            static_cast<double>(now.tv_usec - last.tv_usec) / 1000000.0;
        // A clock that stood still or went back gives no report, and no division by zero.
        if (elapsed > 0) {
            // A very short interval must not overflow the conversion.
            const double perSecond = count / elapsed;
            const unsigned rate =
                perSecond >= 4294967295.0 ? 4294967295u : static_cast<unsigned>(perSecond);
            std::cerr << "Throughput: " << rate << " states/sec, "
                      << "Load: " << (waiting != nullptr ? waiting->getSize() : 0) << " states"
                      << "                    " << '\r';
            // After 1000 transitions in 0.5 s the next report is due after 2000, about one second
            // at the same speed.
            interval = rate;
            last = now;
        }
        count = 0;
    }
    ++count;
    ++total;
    return sink->tryPut(transition);
}

pipeline::Connectable* createNewProgress()
{
    return new NewProgress();
}
