/*
 * Checks the global registries that number clocks, channels and variables, the table that stores
 * integer values in a state, and the start-up values of the options. The registries are shared by
 * the whole program, so the fixture resets them around each test and the numbering expected here
 * starts afresh. The variable registry also supplies the size and the initial values of the
 * integer table.
 */
#include "verifier/model/VerificationOptions.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/registries/ClockInfo.h"
#include "verifier/model/registries/VariableInfo.h"
#include "verifier/model/state/IntegerTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Resets before each test for a known start and after it so that nothing stays behind for tests
// outside this fixture.
class Registries : public testing::Test
{
protected:
    void SetUp() override { resetVerifierGlobals(); }
    void TearDown() override { resetVerifierGlobals(); }
};

// Runs f and answers the message of the RuntimeError it throws, or "" when
// it throws nothing.
template <class F>
std::string runtimeErrorOf(F f)
{
    // Only RuntimeError is caught; another exception passes through and fails the test. An empty
    // answer would also come from an error without text, so the tests compare with the full
    // message.
    try {
        f();
    } catch (const RuntimeError& error) {
        return error.what();
    }
    return "";
}

const char* const outOfRange = "Index out of range in VariableInfo.";
const char* const duplicate = "Duplicate variables added to VariableInfo.";

TEST_F(Registries, ClocksAreNumberedFromZeroAndRestartAfterClear)
{
    EXPECT_EQ(ClockInfo::addClock("t(0)"), 0);
    EXPECT_EQ(ClockInfo::addClock("x"), 1);
    EXPECT_EQ(ClockInfo::addClock("x"), 2); // no check on names
    ASSERT_EQ(ClockInfo::clocks.size(), 3u);
    EXPECT_EQ(ClockInfo::clocks[2].index, 2);
    EXPECT_EQ(ClockInfo::clocks[1].name, "x");
    ClockInfo::clear();
    EXPECT_TRUE(ClockInfo::clocks.empty());
    EXPECT_EQ(ClockInfo::addClock("t(0)"), 0);
}

TEST_F(Registries, ChannelsAreNumberedFromOneAndCountUrgentOnes)
{
    EXPECT_EQ(ChannelInfo::addChannel(true, false, "a", 0), 1);
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 1);
    EXPECT_EQ(ChannelInfo::addChannel(false, false, "b", 0), 2);
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 1);
    // The name "a" is taken already, yet the channel gets a new id: channels, like clocks, are
    // told apart by number and not by name.
    EXPECT_EQ(ChannelInfo::addChannel(true, true, "a", 0), 3);
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 2);

    ASSERT_EQ(ChannelInfo::channelInfo.size(), 3u);
    const ChannelInfo& third = ChannelInfo::channelInfo[2];
    EXPECT_EQ(third.id, 3);
    EXPECT_TRUE(third.urgent);
    EXPECT_TRUE(third.broadcast);
    EXPECT_EQ(third.name, "a");
    EXPECT_EQ(third.priority, 0);

    ChannelInfo::clear();
    // The count of urgent channels is kept apart from the list, so clear() has to reset both.
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 0);
    EXPECT_EQ(ChannelInfo::addChannel(false, false, "c", 0), 1);
    EXPECT_EQ(ChannelInfo::urgentChannelCount, 0);
}

TEST_F(Registries, VariableSequence)
{
    EXPECT_EQ(integerInfo.add("a", -5, 5, 0), 0);
    EXPECT_EQ(integerInfo.add("b", 0, 1, 1), 1);
    EXPECT_EQ(runtimeErrorOf([] { integerInfo.add("a", 0, 9, 0); }), duplicate);
    EXPECT_EQ(integerInfo.getCount(), 2u);
    EXPECT_EQ(integerInfo.get(0).max, 5); // the refused add changed nothing

    const VariableInfo::variable_t& b = integerInfo["b"];
    EXPECT_EQ(b.min, 0);
    EXPECT_EQ(b.max, 1);
    EXPECT_EQ(b.init, 1);
    EXPECT_EQ(b.index, 1);
    // Access by number and by name must reach the same entry, hence the comparison of addresses.
    EXPECT_EQ(&integerInfo[1u], &b);
    EXPECT_EQ(integerInfo.find("b"), 1);
    EXPECT_EQ(integerInfo.find("B"), -1);

    EXPECT_EQ(runtimeErrorOf([] { integerInfo.get(integerInfo.getCount()); }), outOfRange);
    // Cast to unsigned, -1 becomes the largest value and fails the same upper limit. It matters
    // because -1 is what find() answers for an unknown name.
    EXPECT_EQ(runtimeErrorOf([] { integerInfo.get(static_cast<unsigned>(-1)); }), outOfRange);
    EXPECT_EQ(runtimeErrorOf([] { integerInfo["missing"]; }), outOfRange);

    // The meta registry is separate: the same name is allowed there.
    EXPECT_EQ(metaInfo.add("a", 0, 1, 0), 0);
    EXPECT_EQ(metaInfo.getCount(), 1u);

    integerInfo.clear();
    EXPECT_EQ(integerInfo.getCount(), 0u);
    EXPECT_EQ(runtimeErrorOf([] { integerInfo.get(0); }), outOfRange);
    EXPECT_EQ(integerInfo.add("b", 0, 1, 0), 0);
}

TEST_F(Registries, IntegerTableInitCopyAndCompare)
{
    integerInfo.add("a", -5, 5, 0);
    integerInfo.add("b", 0, 9, 7);
    integerInfo.add("c", 0, 9, -3);

    const int n = static_cast<int>(integerInfo.getCount());
    // The size is counted in 32-bit elements: one for the count and one for each value, so 1 + 3 =
    // 4.
    EXPECT_EQ(IntegerTable::sizeOf(n), 4);
    EXPECT_EQ(IntegerTable::create(n, nullptr), nullptr);

    // The extra last element lies beyond the table. Its 99 or -99 has to survive every operation,
    // which shows that none writes past the end.
    std::vector<int32_t> first(IntegerTable::sizeOf(n) + 1, 99);
    std::vector<int32_t> second(IntegerTable::sizeOf(n) + 1, -99);
    IntegerTable* one = IntegerTable::create(n, first.data());
    IntegerTable* two = IntegerTable::create(n, second.data());
    ASSERT_EQ(static_cast<void*>(one), static_cast<void*>(first.data()));
    EXPECT_EQ(first[0], 3);
    EXPECT_EQ(first[1], 99); // values are left as they were

    one->init(integerInfo);
    // The leading 3 is the count. The -3 of "c" lies outside its range [0,9] and is stored as
    // given, so init() doesn't check or clamp values.
    EXPECT_EQ(first, (std::vector<int32_t>{3, 0, 7, -3, 99}));
    EXPECT_FALSE(*one == *two);

    *two = *one;
    EXPECT_EQ(second, (std::vector<int32_t>{3, 0, 7, -3, -99})); // count and beyond untouched
    EXPECT_TRUE(*one == *two);

    // Changes one value at a time and restores it, so a comparison that left out any position,
    // such as the last, would be noticed.
    for (int k = 0; k < n; ++k) {
        (*two)[k] += 1;
        EXPECT_FALSE(*one == *two) << "value " << k;
        (*two)[k] -= 1;
        EXPECT_TRUE(*one == *two);
    }
}

TEST(VerificationOptions, StartUpValues)
{
    // This test doesn't use the fixture, so it resets the globals itself before the options are
    // created.
    resetVerifierGlobals();
    const VerificationOptions options;
    EXPECT_EQ(options.representation, 1);
    EXPECT_EQ(options.order, 0);
    EXPECT_EQ(options.trace, 0);
    EXPECT_EQ(options.reduction, 1);
    EXPECT_EQ(options.passedSize, 134217728);
    EXPECT_FALSE(options.warnings);
    EXPECT_FALSE(options.reuse);
    EXPECT_FALSE(options.verbose);
    EXPECT_FALSE(options.sweepLine);
    EXPECT_EQ(options.normalisationKind, 0);

    // Moves two globals away from their start-up values, so that the reset has something to undo.
    warnings = true;
    spaceOpt = 2;
    resetVerifierGlobals();
    EXPECT_FALSE(warnings);
    EXPECT_EQ(spaceOpt, 1);
}

} // namespace
