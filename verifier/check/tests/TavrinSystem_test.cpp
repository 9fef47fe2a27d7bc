// Activation of compiled models: the process-wide registries follow the
// active system, internal variables are added in their order, and a failed
// activation leaves nothing behind.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cdd/cdd.h"
#include "verifier/check/TavrinSystem.h"
#include "verifier/check/tests/modelFixture.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/UnpackedRegion.h"

namespace {

using Names = std::vector<std::string>;

// Copies the names out in registry order, so a comparison with a literal list checks order and
// count as well as content, and the result stays valid when another activation rewrites the
// registry.
Names clockNames()
{
    Names names;
    for (const ClockInfo& c : ClockInfo::clocks)
        names.push_back(c.name);
    return names;
}

// Reads the entries by index from 0 to getCount() - 1, so the order compared is the order of the
// indices. It works on the integer and on the meta registry alike.
Names variableNames(const VariableInfo& info)
{
    Names names;
    for (unsigned i = 0; i < info.getCount(); ++i)
        names.push_back(info[i].name);
    return names;
}

Names channelNames()
{
    Names names;
    for (const ChannelInfo& c : ChannelInfo::channelInfo)
        names.push_back(c.name);
    return names;
}

// The template declares nothing of its own and its one edge has no guard, synchronisation or
// update, so what a test finds in the registries comes from the global declarations or from the
// activation itself.
XmlTemplate twoLocations(const std::string& name)
{
    XmlTemplate t;
    t.name = name;
    t.locations = {{"A", ""}, {"B", ""}};
    t.edges = {{"A", "B", "", "", ""}};
    return t;
}

// The two models differ in each registry the tests look at: one clock against two, a against b, no
// channel against c. An entry left over from the other model therefore shows up as a wrong list.
const std::string modelA = xmlModel("clock x; int a;", {twoLocations("P")}, "system P;");
const std::string modelB = xmlModel("clock y, z; int b; chan c;", {twoLocations("Q")}, "system Q;");

class Activation : public ModelFixture
{ };

TEST_F(Activation, RegistriesFollowTheActiveSystem)
{
    TavrinSystem* a = activate(modelA);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(TavrinSystem::active, a);
    EXPECT_EQ(clockNames(), (Names{"t(0)", "x"}));
    EXPECT_EQ(variableNames(integerInfo), (Names{"a"}));
    EXPECT_TRUE(channelNames().empty());
    EXPECT_TRUE(cdd_running);
    // The reference clock "t(0)" counts too: with x that makes 2, and with y and z it makes 3
    // further down.
    EXPECT_EQ(cdd_clocknum, 2);

    // Active already: nothing is compiled again.
    base::Pointer<System> first = a->getSystem();
    EXPECT_EQ(a->getSystem().get(), first.get());

    TavrinSystem* b = activate(modelB);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(TavrinSystem::active, b);
    EXPECT_EQ(clockNames(), (Names{"t(0)", "y", "z"}));
    EXPECT_EQ(variableNames(integerInfo), (Names{"b"}));
    EXPECT_EQ(channelNames(), (Names{"c"}));
    EXPECT_EQ(cdd_clocknum, 3);

    // A state of A made after reactivation: A compiled afresh, B's gone.
    GlobalState* initial = a->getInitial();
    EXPECT_EQ(TavrinSystem::active, a);
    // The pointer first still refers to the earlier compiled system, so a new one cannot have
    // taken over its address and the comparison really tells the two apart.
    EXPECT_NE(a->getSystem().get(), first.get());
    EXPECT_EQ(clockNames(), (Names{"t(0)", "x"}));
    EXPECT_EQ(variableNames(integerInfo), (Names{"a"}));
    EXPECT_TRUE(channelNames().empty());
    EXPECT_EQ(cdd_clocknum, 2);
    EXPECT_EQ(initial->getSystem(), a->getSystem().get());
    EXPECT_EQ(initial->getZone()->getDimension(), 2u);
    a->deallocate(initial);

    // A bare allocate() must switch systems just as getInitial() did for A: the zone gets B's
    // dimension, 3 for t(0), y and z, although A was active a moment ago.
    GlobalState* fresh = b->allocate();
    EXPECT_EQ(TavrinSystem::active, b);
    EXPECT_EQ(fresh->getZone()->getDimension(), 3u);
    b->deallocate(fresh);
}

// Destruction has two cases. A displaced system must not touch the registries, which by then
// describe another model, while the active one must empty them and stop the CDD package.
TEST_F(Activation, DestroyingAnInactiveSystemLeavesTheActiveOne)
{
    activate(modelA);
    TavrinSystem* b = activate(modelB);
    ASSERT_NE(b, nullptr);
    systems.erase(systems.begin()); // A goes
    EXPECT_EQ(TavrinSystem::active, b);
    EXPECT_EQ(clockNames(), (Names{"t(0)", "y", "z"}));
    EXPECT_EQ(channelNames(), (Names{"c"}));
    EXPECT_TRUE(cdd_running);

    systems.clear(); // B goes: everything is cleared
    EXPECT_EQ(TavrinSystem::active, nullptr);
    EXPECT_TRUE(ClockInfo::clocks.empty());
    EXPECT_EQ(integerInfo.getCount(), 0u);
    EXPECT_TRUE(channelNames().empty());
    EXPECT_FALSE(cdd_running);
}

// One parameter row: the three flags are handed to activate() in this order, and the two lists are
// the complete registries expected afterwards, user declarations first.
struct InternalRow
{
    bool addTau;
    bool depthTracking;
    bool passedMode;
    Names clocks;
    Names metas;
};

// TEST_P needs both bases: the fixture supplies activate() and systems, the parameter interface
// supplies GetParam().
class InternalVariables : public ModelFixture, public ::testing::WithParamInterface<InternalRow>
{ };

TEST_P(InternalVariables, AreAddedInOrderAndGoWithTheSystem)
{
    const InternalRow& row = GetParam();
    // The model has one clock and one meta variable of its own, so the rows also show that
    // internal entries go behind the user's and leave their indices alone.
    const std::string model = xmlModel("clock x; meta int m;", {twoLocations("P")}, "system P;");
    TavrinSystem* s = activate(model, row.addTau, row.depthTracking, row.passedMode);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(clockNames(), row.clocks);
    EXPECT_EQ(variableNames(metaInfo), row.metas);
    // "#tau" is the last clock, so its index is the count less one: with t(0), x and #tau that is
    // 3 - 1 = 2. Without it the index is -1.
    EXPECT_EQ(tauClock, row.addTau ? static_cast<int>(row.clocks.size()) - 1 : -1);
    EXPECT_EQ(cdd_clocknum, static_cast<int>(row.clocks.size()));
    if (row.passedMode) {
        const VariableInfo::variable_t& passed = metaInfo["#passed mode"];
        EXPECT_EQ(passed.min, 0);
        EXPECT_EQ(passed.max, 1);
        EXPECT_EQ(passed.init, 0);
    }
    if (row.depthTracking) {
        GlobalState* initial = s->getInitial();
        // find() gives the index of the variable, which is also its position among the meta values
        // of a state.
        EXPECT_EQ(initial->getMetaReference()[metaInfo.find("#depth")], 0);
        s->deallocate(initial);
    }

    systems.clear();
    // The index is process-wide like the registries; a stale value would point at a clock of a
    // system that is gone.
    EXPECT_EQ(tauClock, -1);
    EXPECT_TRUE(ClockInfo::clocks.empty());
    EXPECT_EQ(metaInfo.getCount(), 0u);
}

// The rows switch on nothing, then each flag alone, then all three. Only the last row fixes the
// order of "#depth" before "#passed mode".
INSTANTIATE_TEST_SUITE_P(
    Rows, InternalVariables,
    ::testing::Values(
        InternalRow{false, false, false, {"t(0)", "x"}, {"m"}},
        InternalRow{true, false, false, {"t(0)", "x", "#tau"}, {"m"}},
        InternalRow{false, true, false, {"t(0)", "x"}, {"m", "#depth"}},
        InternalRow{false, false, true, {"t(0)", "x"}, {"m", "#passed mode"}},
        InternalRow{true, true, true, {"t(0)", "x", "#tau"}, {"m", "#depth", "#passed mode"}}));

// The clock pairs of a model must fit the CDD levels; "#tau" counts.
TEST_F(Activation, ClockLimitRefusesCleanlyAndTheNextModelActivates)
{
    // With n clocks there are n * (n - 1) / 2 pairs: 4 clocks give 6, a fifth raises that to 10.
    // The casts come before the multiplication so that the product is formed in 64 bits.
    const int limit = TavrinSystem::maxClocks();
    // Pairs of `limit` clocks fit below the terminal level, one more do not.
    EXPECT_LT(static_cast<int64_t>(limit) * (limit - 1) / 2,
              static_cast<int64_t>(CDD_TERMINAL_LEVEL));
    EXPECT_GE(static_cast<int64_t>(limit + 1) * limit / 2,
              static_cast<int64_t>(CDD_TERMINAL_LEVEL));

    activate(modelB); // displaced by the failing one
    // t(0), the array and "#tau": one clock too many.
    const std::string tooMany =
        xmlModel("clock c[" + std::to_string(limit - 1) + "];", {twoLocations("P")}, "system P;");
    ORKA::TimedAutomataSystem* network = load(tooMany);
    ASSERT_NE(network, nullptr);
    try {
        // Built directly as a local object so that the message can be read from the exception.
        // Should the construction succeed, FAIL() records it and leaves the test.
        TavrinSystem refused(network, true, false, false);
        FAIL() << "activated";
    } catch (const RuntimeError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot handle systems with more than " + std::to_string(limit) + " clocks");
    }
    // The constructor threw, so there is no object whose end of scope could tidy up: what is
    // checked here must have been undone by the failed construction itself.
    EXPECT_EQ(TavrinSystem::active, nullptr);
    EXPECT_TRUE(ClockInfo::clocks.empty());
    EXPECT_EQ(integerInfo.getCount(), 0u);
    EXPECT_EQ(tauClock, -1);
    EXPECT_FALSE(cdd_running);

    // Without "#tau" the same model has exactly the largest count.
    TavrinSystem* fits = activate(tooMany);
    ASSERT_NE(fits, nullptr);
    // t(0) and the limit - 1 elements of the array make exactly limit clocks.
    EXPECT_EQ(static_cast<int>(ClockInfo::clocks.size()), limit);
    EXPECT_EQ(cdd_clocknum, limit);

    TavrinSystem* good = activate(modelA);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(TavrinSystem::active, good);
    EXPECT_EQ(clockNames(), (Names{"t(0)", "x"}));
    // Making a state goes further than filling the registries: it shows that the system activated
    // after a refusal can be worked with.
    GlobalState* initial = good->getInitial();
    good->deallocate(initial);
}

// A failed activation after a good one: the good one is gone too.
TEST_F(Activation, FailedActivationDisplacesTheActiveOneAndLeavesNone)
{
    const std::string tooMany =
        xmlModel("clock c[" + std::to_string(TavrinSystem::maxClocks() - 1) + "];",
                 {twoLocations("P")}, "system P;");
    ORKA::TimedAutomataSystem* network = load(tooMany);
    ASSERT_NE(network, nullptr);
    // The first attempt fails with nothing active, the second one below with modelA active. Both
    // must throw, and afterwards no system may be active.
    EXPECT_THROW(TavrinSystem(network, true, false, false), RuntimeError);
    activate(modelA);
    // The second argument adds "#tau". It is essential here, since without that clock the model
    // has just the largest count and would be accepted.
    EXPECT_THROW(activate(tooMany, true), RuntimeError);
    EXPECT_EQ(TavrinSystem::active, nullptr);
    EXPECT_TRUE(ClockInfo::clocks.empty());
}

} // namespace
