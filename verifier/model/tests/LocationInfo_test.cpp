/*
 * Tests a fixed-capacity table of locations and the channel sets that each location carries.
 * Adding hands out indices in order and gives null once the table is full, while asking for more
 * than 65535 places at construction throws. The channel sets are sized by the global channel
 * registry, so channels are registered first, then buildState is called on each location, and only
 * then are bits set.
 */
#include "verifier/model/network/LocationInfo.h"

#include "base/Pointer.h"
#include "verifier/model/compiler/ModelReset.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/System.h"
#include "verifier/model/registries/ChannelInfo.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const tooMany = "Cannot handle systems with more than 65535 locations";

// Gives the message of the RuntimeError that f throws, or an empty string if f returns normally;
// other exception types pass through and fail the test.
std::string runtimeErrorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const RuntimeError& error) {
        return error.what();
    }
    return "";
}

TEST(LocationInfo, HoldsAtMost65535Locations)
{
    EXPECT_EQ(runtimeErrorOf([] { LocationInfo table(65536); }), tooMany);
    EXPECT_EQ(runtimeErrorOf([] { System system(1, 65536); }), tooMany);

    LocationInfo table(65535);
    ControlState* first = nullptr;
    for (unsigned k = 0; k < 65535; ++k) {
        // Spreads the locations over three processes so that each gets a distinct pair: k = 7
        // becomes process 1, local index 2.
        ControlState* added = table.add(k % 3, k / 3, "L", false, false);
        ASSERT_NE(added, nullptr);
        ASSERT_EQ(added->index, k);
        if (k == 0)
            first = added;
    }
    EXPECT_EQ(table.size(), 65535);
    EXPECT_EQ(table.add(0, 0, "extra", false, false), nullptr);
    EXPECT_EQ(table.size(), 65535);
    // Elements never moved while the table filled.
    EXPECT_EQ(table.get(0), first);
    EXPECT_EQ(table.get(65534)->index, 65534u);
    EXPECT_EQ(table.get(65534)->processIndex, 65534u % 3);
    EXPECT_EQ(table.get(65534)->localIndex, 65534u / 3);
}

TEST(LocationInfo, AddKeepsWhatItIsGiven)
{
    LocationInfo table(2);
    ControlState* a = table.add(1, 4, "busy", true, false);
    ControlState* b = table.add(0, 0, "hurry", false, true);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->index, 0u);
    EXPECT_EQ(a->processIndex, 1u);
    EXPECT_EQ(a->localIndex, 4u);
    EXPECT_EQ(a->name, "busy");
    EXPECT_TRUE(a->committed);
    EXPECT_FALSE(a->urgent);
    EXPECT_EQ(b->index, 1u);
    EXPECT_TRUE(b->urgent);
    EXPECT_FALSE(b->channels.canSynchronise());
    // The dense flags answer as the entries do.
    EXPECT_TRUE(table.isCommitted(0));
    EXPECT_FALSE(table.isUrgent(0));
    EXPECT_FALSE(table.isCommitted(1));
    EXPECT_TRUE(table.isUrgent(1));
    EXPECT_EQ(table.add(0, 1, "x", false, false), nullptr);

    LocationInfo empty(0);
    EXPECT_EQ(empty.add(0, 0, "x", false, false), nullptr);
}

TEST(SyncObject, ChannelSetsAndPartners)
{
    // Channels live in a global registry, so leftovers from another test would change the word
    // counts checked below.
    resetVerifierGlobals();
    for (int k = 0; k < 33; ++k)
        ChannelInfo::addChannel(false, false, "c" + std::to_string(k), 0);
    LocationInfo table(3);
    ControlState* receiver = table.add(0, 0, "r", false, false);
    ControlState* sender = table.add(1, 0, "s", false, false);
    ControlState* otherSender = table.add(2, 0, "t", false, false);
    for (ControlState* location : {receiver, sender, otherSender}) {
        location->buildState();
        EXPECT_EQ(location->channels.input.size(), 2u); // 33 channels need two words
        EXPECT_EQ(location->urgentChannels.output.size(), 2u);
    }
    receiver->channels.addInputChannel(2); // channel 3
    sender->channels.addOutputChannel(2);
    otherSender->channels.addOutputChannel(2);
    EXPECT_TRUE(receiver->channels.canSynchronise());
    EXPECT_TRUE(receiver->channels.canSynchroniseWith(sender->channels));
    EXPECT_TRUE(sender->channels.canSynchroniseWith(receiver->channels));
    // Two senders do not match: one side's output has to meet the other side's input on the same
    // channel.
    EXPECT_FALSE(sender->channels.canSynchroniseWith(otherSender->channels));

    // Bit 32 (channel 33) lies in the second word.
    receiver->urgentChannels.addInputChannel(32);
    otherSender->urgentChannels.addOutputChannel(32);
    // 32 bits per word put bit 32 at word 1, bit 0, hence the value 1.
    EXPECT_EQ(receiver->urgentChannels.input[1], 1u);
    EXPECT_TRUE(otherSender->urgentChannels.canSynchroniseWith(receiver->urgentChannels));
    // Urgent and ordinary sets are separate: this location sends on channel 3 in the ordinary one
    // only.
    EXPECT_FALSE(sender->urgentChannels.canSynchronise());

    receiver->buildState(); // emptied again
    EXPECT_FALSE(receiver->channels.canSynchronise());
    resetVerifierGlobals();
}

} // namespace
