#pragma once
// A transition stage that counts what a model checker's searches do, for
// tests that bound work by counts. Each state a search takes from its list
// enters the transition stage once, and each search hands the stage its
// passed-and-waiting list; the stage wraps the default one and changes
// nothing it does.

#include <vector>

#include "verifier/check/ModelChecker.h"
#include "verifier/search/lists/PassedWaitingList.h"

// One search, one passed-and-waiting list: the first pass's (when it runs),
// then the property's own.
struct CountedSearch
{
    PassedWaitingList* list = nullptr; // valid while the checker keeps it
    long explored = 0;                 // states taken from the list
    long stored = 0;                   // states the list held when the search ended; 0 until then
};

struct StageCounts
{
    long explored = 0;                   // over every search
    std::vector<CountedSearch> searches; // in the order they started
};

// What the counting stages counted since countSearches last reset it.
extern StageCounts stageCounts;

// Resets stageCounts and makes the counting stage the transition stage of
// the checker's searches. Once more than cap states were explored (cap >= 0),
// the stage releases the state it was given and throws std::runtime_error
// "explored too many states"; a negative cap bounds nothing.
void countSearches(ModelChecker* checker, long cap = -1);
