// Throughput reports on standard error during a search.
#pragma once
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/transitions/Transition.h"

#include <sys/time.h>

class PassedWaitingList;

// Counts the successors passing through. Once the count since the last
// report reaches the report interval (1000 at first), and some time has
// passed, writes to standard error
//   "Throughput: <rate> states/sec, Load: <waiting> states" + 20 blanks + "\r"
// (no line break), where rate is the count divided by the seconds since
// the last report, as an unsigned integer, and waiting the size of the
// list given by PWLIST (0 without one); the rate becomes the new interval.
// The count restarts either way. Every pair then goes on to the sink,
// whose answer is the filter's. Key: PWLIST (kept, not owned).
class NewProgress : public pipeline::AbstractFilter<Transition, Transition>
{
public:
    // Reads the time of day into its argument.
    using Clock = void (*)(timeval*);
    static void timeOfDay(timeval* now);

    // Takes the first time reading from clock.
    explicit NewProgress(Clock clock = &timeOfDay);

    void setProperty(const int* key, const void* value) override;
    bool tryPut(Transition* transition) override;

    unsigned getInterval() const { return interval; }
    unsigned long getTotal() const { return total; }

private:
    Clock clock;
    unsigned count = 0;
    unsigned long total = 0;
    unsigned interval = 1000;
    const PassedWaitingList* waiting = nullptr;
    timeval last;
};

// A new NewProgress, owned by the caller.
pipeline::Connectable* createNewProgress();
