#pragma once
// A small compiled model for the state stores: clocks x and y, integers a
// (-10..10) and b (0..5), meta m, two processes of two locations each
// (global indices 0, 1 for process 0 and 2, 3 for process 1). States are
// built directly: locations, values and a zone from a list of bounds.

#include "base/Pointer.h"
#include "dbm/constraints.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace statefixture {

constexpr uint32_t X = 1;
constexpr uint32_t Y = 2;
constexpr uint32_t DIM = 3;

// xi - xj <= bound (< when strict); index 0 is the reference clock.
struct Bound
{
    uint32_t i;
    uint32_t j;
    int32_t bound;
    bool strict = false;
};
inline Bound atMost(uint32_t clock, int32_t c)
{
    return {clock, 0, c};
}
inline Bound atLeast(uint32_t clock, int32_t c)
{
    return {0, clock, -c};
}

// The discrete part of a state.
struct Discrete
{
    uint32_t location0 = 0; // 0 or 1
    uint32_t location1 = 2; // 2 or 3
    int32_t a = 0;
    int32_t b = 0;
    int32_t m = 0;
};

// The closed zone of the bounds over non-negative clocks; empty zones are
// not built (ADD_FAILURE).
std::vector<int32_t> zoneOf(std::initializer_list<Bound> bounds);
std::vector<int32_t> zoneOf(const std::vector<Bound>& bounds);
// The zone's text, for messages: "x<=3 y-x<2 ..." (the finite bounds).
std::string zoneText(const int32_t* zone);

class StateFixture : public testing::Test
{
protected:
    StateFixture();
    ~StateFixture() override;

    // A state of the system from the pool, released by the fixture.
    GlobalState* state(const Discrete& discrete, const std::vector<int32_t>& zone);
    GlobalState* state(const Discrete& discrete, std::initializer_list<Bound> bounds)
    {
        return state(discrete, zoneOf(bounds));
    }
    // A state block to write into, released by the fixture.
    GlobalState* blank();

    base::Pointer<System> system;

private:
    std::vector<GlobalState*> made;
};

// The state's zone as a vector.
std::vector<int32_t> zoneOf(const GlobalState* s);
// Locations, integers and metas of the state.
Discrete discreteOf(const GlobalState* s);
bool operator==(const Discrete& a, const Discrete& b);

} // namespace statefixture
