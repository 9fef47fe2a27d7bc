/*
 * Builds states of one small fixed system and reads them back for comparison. A list of bounds
 * becomes a closed matrix in zoneOf, state writes it with the discrete values into a new block,
 * and the overloads taking a GlobalState reverse this. Clocks and variables live in global
 * registries, so the fixture resets them at both ends of its life.
 */
#include "verifier/search/tests/stateFixture.h"

#include "dbm/dbm.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/search/SearchReset.h"

#include <sstream>

namespace statefixture {

std::vector<int32_t> zoneOf(const std::vector<Bound>& bounds)
{
    std::vector<int32_t> zone(DIM * DIM);
    dbm_init(zone.data(), DIM);
    for (const Bound& b : bounds) {
        // The constraint is applied with closure and yields false once the zone is empty: x<=3
        // followed by x>=5 gives 3 + (-5) < 0. ADD_FAILURE does not leave the function, so the
        // matrix is initialised again to hand the caller a valid zone.
        if (!dbm_constrain1(zone.data(), DIM, b.i, b.j, dbm_bound2raw(b.bound, b.strict))) {
            ADD_FAILURE() << "empty zone in the fixture";
            dbm_init(zone.data(), DIM);
            break;
        }
    }
    return zone;
}

std::vector<int32_t> zoneOf(std::initializer_list<Bound> bounds)
{
    return zoneOf(std::vector<Bound>(bounds));
}

std::string zoneText(const int32_t* zone)
{
    static const char* names[DIM] = {"0", "x", "y"};
    std::ostringstream out;
    for (uint32_t i = 0; i < DIM; ++i)
        for (uint32_t j = 0; j < DIM; ++j) {
            // Row i, column j bounds names[i] - names[j]. The reference clock is printed too, so
            // x<=3 appears as "x-0<=3" and x>=2 as "0-x<=-2".
            const int32_t raw = zone[i * DIM + j];
            if (i == j || raw == dbm_INFINITY)
                continue;
            out << names[i] << "-" << names[j] << (dbm_rawIsStrict(raw) ? "<" : "<=")
                << dbm_raw2bound(raw) << " ";
        }
    return out.str();
}

StateFixture::StateFixture()
{
    resetSearchGlobals();
    // The order fixes the indices: "t(0)" takes 0, the reference clock, which makes x and y match
    // X = 1 and Y = 2.
    for (const char* clock : {"t(0)", "x", "y"})
        ClockInfo::addClock(clock);
    integerInfo.add("a", -10, 10, 0);
    integerInfo.add("b", 0, 5, 0);
    metaInfo.add("m", 0, 100, 0);
    system = new System(2, 4);
    for (unsigned p = 0; p < 2; ++p)
        for (unsigned l = 0; l < 2; ++l)
            system->locations.add(p, l, "L" + std::to_string(l), false, false);
}

StateFixture::~StateFixture()
{
    // The states go back before the system is dropped, because their blocks belong to its pool.
    for (GlobalState* s : made)
        s->release();
    GlobalState::setDiscreteCost(nullptr);
    system = nullptr;
    resetSearchGlobals();
}

GlobalState* StateFixture::blank()
{
    GlobalState* s = GlobalState::create(system.get());
    made.push_back(s);
    return s;
}

GlobalState* StateFixture::state(const Discrete& d, const std::vector<int32_t>& zone)
{
    GlobalState* s = blank();
    s->setLocationIndex(0, d.location0);
    s->setLocationIndex(1, d.location1);
    s->getIntegerReference()[0] = d.a;
    s->getIntegerReference()[1] = d.b;
    s->getMetaReference()[0] = d.m;
    // Copies as many entries as the vector has, so zone must hold exactly DIM * DIM = 9.
    std::copy(zone.begin(), zone.end(), s->getZone()->getMatrix());
    s->saveFlag = 0;
    s->traceIndex = -1;
    return s;
}

std::vector<int32_t> zoneOf(const GlobalState* s)
{
    const int32_t* m = s->getZone()->getMatrix();
    return std::vector<int32_t>(m, m + DIM * DIM);
}

Discrete discreteOf(const GlobalState* s)
{
    GlobalState* state = const_cast<GlobalState*>(s);
    return Discrete{s->getLocationIndex(0), s->getLocationIndex(1), state->getIntegerReference()[0],
                    state->getIntegerReference()[1], state->getMetaReference()[0]};
}

bool operator==(const Discrete& a, const Discrete& b)
{
    return a.location0 == b.location0 && a.location1 == b.location1 && a.a == b.a && a.b == b.b &&
        a.m == b.m;
}

} // namespace statefixture
