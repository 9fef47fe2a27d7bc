// The deadlock test takes what a transition leads on from as the source
// zone cut by the clock guards alone wherever the target's invariants leave
// the successor whole. Here that zone is compared, on random zones, with
// the one the whole-matrix form gives: the successor stepped back over the
// updates and intersected with the source zone.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dbm/dbm.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/network/Process.h"
#include "verifier/model/network/System.h"
#include "verifier/model/state/GlobalState.h"
#include "verifier/model/state/OwnedState.h"

namespace {

class DeadlockGuardZone : public ModelFixture
{ };

// A random closed non-empty zone over the clocks: a few bounds and
// differences from 0 to 8, strict or not.
void randomZone(GlobalState* state, std::mt19937& random)
{
    UnpackedRegion* zone = state->getZone();
    const uint32_t dim = zone->getDimension();
    for (;;) {
        dbm_init(zone->getMatrix(), dim);
        bool some = true;
        const int count = std::uniform_int_distribution<int>(0, 6)(random);
        for (int k = 0; k < count && some; ++k) {
            const uint32_t i = std::uniform_int_distribution<uint32_t>(0, dim - 1)(random);
            const uint32_t j = std::uniform_int_distribution<uint32_t>(0, dim - 1)(random);
            if (i == j)
                continue;
            const int bound = std::uniform_int_distribution<int>(0, 8)(random);
            const bool strict = (random() & 1) != 0;
            some = dbm_constrain1(zone->getMatrix(), dim, i, j,
                                  dbm_bound2raw(i == 0 ? -bound : bound, strict));
        }
        if (some)
            return;
    }
}

} // namespace

TEST_F(DeadlockGuardZone, GuardsAloneGiveTheSteppedBackZoneWhereNoInvariantCuts)
{
    // From A: resets of guarded and unguarded clocks, targets whose
    // invariants bound a reset clock (never cut), a clock kept (cut at
    // times) or none, and an integer guard beside the clock guard.
    XmlTemplate p{"P",
                  {{"A", ""}, {"B", "x <= 3"}, {"C", "y <= 4 && z <= 6"}, {"D", ""}},
                  {{"A", "B", "x >= 2 && y < 5", "", "x = 0"},
                   {"A", "C", "z > 1 && i == 0", "", "z = 0, i = 1"},
                   {"A", "D", "y >= 3", "", "x = 0, y = 0"},
                   {"A", "B", "z <= 4", "", "x = 2"},
                   {"A", "A", "x > 1 && z < 7", "", ""}},
                  "clock x, y, z;",
                  ""};
    TavrinSystem* active = activate(xmlModel("int i;", {p}, "system P;"));
    ASSERT_NE(active, nullptr);
    const base::Pointer<System> system = active->getSystem();
    const std::vector<base::Pointer<Edge>>& edges = system->processes[0]->getEdges();
    std::mt19937 random(17);
    int uncut = 0;
    int cut = 0;
    int cutDiffers = 0;
    for (int round = 0; round < 400; ++round) {
        OwnedState source(active->getInitial());
        randomZone(source.get(), random);
        for (const base::Pointer<Edge>& edge : edges) {
            const Edge* label[2] = {edge.get(), nullptr};
            const ConstEdgeArray transition(label);
            // The successor as the successor filter makes it.
            OwnedState successor(source->copy());
            if (!edge->evalIntegerGuards(successor.get()) ||
                !edge->evalClockGuards(successor.get()))
                continue;
            successor->setLocation(static_cast<unsigned>(edge->processIndex), edge->target);
            edge->resetAssigns(successor.get());
            const bool whole = system->invariantsAlreadyHold(successor.get());
            OwnedState before(successor->copy());
            if (!system->evalInvariant(successor.get())) {
                EXPECT_FALSE(whole);
                ++cut;
                ++cutDiffers; // nothing leads on, where the guards alone leave some
                continue;
            }
            const bool unchanged =
                (before->getZone()->relation(successor->getZone()) & EQUAL) == EQUAL;
            // What the quick test says holds must hold.
            EXPECT_TRUE(!whole || unchanged);
            // The whole-matrix form.
            UnpackedRegion* back = successor->getZone();
            bool some = system->stepBack(source.get(), transition, back);
            if (some)
                some = back->intersect(source->getZone());
            // The guards alone.
            OwnedState guarded(source->copy());
            ASSERT_TRUE(edge->evalClockGuards(guarded.get()));
            if (unchanged) {
                ++uncut;
                ASSERT_TRUE(some);
                EXPECT_EQ(back->relation(guarded->getZone()) & EQUAL, EQUAL) << "round " << round;
            } else {
                ++cut;
                cutDiffers += !some || (back->relation(guarded->getZone()) & EQUAL) != EQUAL;
            }
        }
    }
    EXPECT_GT(uncut, 400);
    // Where an invariant cuts, the guards alone would say too much.
    EXPECT_GT(cut, 20);
    EXPECT_EQ(cutDiffers, cut);
}
