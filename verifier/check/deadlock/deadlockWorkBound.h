#pragma once
#include <cstddef>
#include <exception>

// The bound on the work of the deadlock tests of the model checker's first
// pass. The pass is an accelerator: where its coarser zones make a deadlock
// test costly (a zone that is nearly a box, minus the pasts of the guards,
// leaves very many pieces) it gives up and lets the property's own search
// answer. The work is counted in zones, never in time, so that whether the
// pass hands over never depends on the machine.
//
// While a BoundedDeadlockWork lives, deadlock tests keep what is left of a
// zone as disjoint zones only (never as a diagram) and charge each cut with
// the zones it leaves. A test past LIVE_PIECES zones at once, or a pass past
// BASE_PIECES + PIECES_PER_TEST per test it made, throws
// DeadlockWorkExceeded. The allowance grows with the tests, so that a pass
// over many states is judged by what it spends on each: about as much as a
// test of the search alone, a few cuts of a few zones each.
class DeadlockWorkExceeded : public std::exception
{
public:
    const char* what() const noexcept override { return "deadlock test past its work bound"; }
};

class BoundedDeadlockWork
{
public:
    static constexpr size_t LIVE_PIECES = 256;
    static constexpr size_t BASE_PIECES = 4096;
    static constexpr size_t PIECES_PER_TEST = 64;

    // One at a time (asserted); the count starts at zero.
    BoundedDeadlockWork();
    ~BoundedDeadlockWork();
    BoundedDeadlockWork(const BoundedDeadlockWork&) = delete;
    BoundedDeadlockWork& operator=(const BoundedDeadlockWork&) = delete;

    // Whether one lives.
    static bool active();
    // A deadlock test begins: the allowance grows by PIECES_PER_TEST.
    static void startTest();
    // A cut left `live` zones: charged; throws past either bound.
    static void charge(size_t live);
    // Zones charged and allowed so far, and the tests begun (0 when none
    // lives).
    static size_t charged();
    static size_t allowed();
    static size_t tests();
};
