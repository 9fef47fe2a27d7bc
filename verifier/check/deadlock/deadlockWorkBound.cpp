/*
 * Keeps one process-wide work budget, opened by the constructor and closed by the destructor;
 * startTest raises the allowance and charge spends it.
 */
#include "verifier/check/deadlock/deadlockWorkBound.h"

#include <cassert>

namespace {

bool bounded = false;
size_t spent = 0;
size_t allowance = 0;
size_t begun = 0;

} // namespace

BoundedDeadlockWork::BoundedDeadlockWork()
{
    assert(!bounded);
    bounded = true;
    spent = begun = 0;
    allowance = BASE_PIECES;
}

BoundedDeadlockWork::~BoundedDeadlockWork()
{
    bounded = false;
    spent = allowance = begun = 0;
}

bool BoundedDeadlockWork::active()
{
    return bounded;
}

void BoundedDeadlockWork::startTest()
{
    if (!bounded)
        return;
    allowance += PIECES_PER_TEST;
    ++begun;
}

void BoundedDeadlockWork::charge(size_t live)
{
    if (!bounded)
        return;
    spent += live;
    // After one test the allowance is 4096 + 64 = 4160 zones in total. The failing charge is
    // already counted in spent.
    if (live > LIVE_PIECES || spent > allowance)
        throw DeadlockWorkExceeded();
}

size_t BoundedDeadlockWork::charged()
{
    return spent;
}

size_t BoundedDeadlockWork::allowed()
{
    return allowance;
}

size_t BoundedDeadlockWork::tests()
{
    return begun;
}
