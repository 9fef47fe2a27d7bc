/*
 * Finds the transitions a state allows by its integer guards and synchronisations, and reports
 * each as a null-terminated edge array. collect walks the processes, reports unsynchronised edges
 * at once and links the others into chains per channel. explore then takes the channels that have
 * a sender, filters their edges by guard and lets handshake or broadcast combine them. Working
 * memory lives in frames, one per nesting depth, so a receiver may call explore again from found.
 * prepare sizes the frames and must not run during an enumeration.
 */
#include "verifier/search/transitions/TransitionEnumerator.h"

#include "verifier/model/VerificationOptions.h"
#include "verifier/model/exceptions.h"
#include "verifier/model/network/ControlState.h"
#include "verifier/model/network/Edge.h"
#include "verifier/model/registries/ChannelInfo.h"
#include "verifier/model/state/GlobalState.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>
#include <iostream>

namespace {

bool isCommitted(const System* system, const GlobalState* state, unsigned process)
{
    return system->locations.isCommitted(state->getLocationIndex(process));
}

// Removes the entries whose integer guard fails, in place: a failing entry
// is overwritten by the current last one, which is examined next. Answers
// the new length.
uint32_t keepEnabled(const GlobalState* state, const Edge** list, uint32_t length)
{
    // The order of the list may change: if only a fails in a, b, c, then c takes its place and the
    // result is c, b. Callers report transitions in this resulting order.
    uint32_t k = 0;
    while (k < length) {
        if (list[k]->evalIntegerGuards(state))
            ++k;
        else
            list[k] = list[--length];
    }
    return length;
}

// Restores the nesting depth however the enumeration ends.
class DepthGuard
{
public:
    explicit DepthGuard(size_t& depth) : depth(depth) { ++depth; }
    ~DepthGuard() { --depth; }
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    size_t& depth;
};

} // namespace

void TransitionEnumerator::prepare(const base::Pointer<System>& newSystem)
{
    // Frames may be dropped below, so no enumeration may be using one.
    assert(newSystem && depth == 0);
    const unsigned oldProcesses = processCount, oldChannels = channelCount,
                   oldSenders = senderCapacity;
    system = newSystem.get();
    processCount = system->getProcessCount();
    channelCount = static_cast<unsigned>(ChannelInfo::channelInfo.size());
    // Ids start at 1 because 0 means no synchronisation. Slot 0 stays unused, and the registry,
    // which counts from 0, is read at c - 1.
    broadcastById.assign(channelCount + 1, 0);
    for (unsigned c = 1; c <= channelCount; ++c)
        broadcastById[c] = ChannelInfo::channelInfo[c - 1].broadcast ? 1 : 0;
    senderCapacity = 0;
    receiverCapacity = 0;
    for (const base::Pointer<Process>& process : system->processes) {
        // A process is in one location at a time, so its widest location bounds the edges it can
        // add. Widest values 3 and 2 in two processes give senderCapacity 5 and receiverCapacity
        // 3.
        size_t widest = 0;
        for (const auto& leaving : process->edgesFrom)
            widest = std::max(widest, leaving.size());
        senderCapacity += static_cast<unsigned>(widest);
        receiverCapacity = std::max(receiverCapacity, static_cast<unsigned>(widest));
    }
    // The frames are sized by these counts alone: a search prepared again
    // over the same shape keeps them.
    if (processCount != oldProcesses || channelCount != oldChannels || senderCapacity != oldSenders)
        frames.clear();
}

TransitionEnumerator::Frame& TransitionEnumerator::frameAt(size_t level)
{
    assert(level <= frames.size());
    if (level == frames.size()) {
        // Allocated separately so that the references outer enumerations hold to their frames
        // survive when the vector grows.
        auto frame = std::make_unique<Frame>();
        frame->collected.resize(senderCapacity);
        frame->nextOfChannel.resize(senderCapacity);
        frame->firstSender.assign(channelCount + 1, noEdge);
        frame->lastSender.assign(channelCount + 1, noEdge);
        frame->firstReceiver.assign(channelCount + 1, noEdge);
        frame->lastReceiver.assign(channelCount + 1, noEdge);
        // An id is listed once for each chain started, and a chain starts with a collected edge,
        // so this length suffices even when a channel is listed for both directions.
        frame->used.resize(senderCapacity);
        // Bits 0 to channelCount are needed: 64 channels take 64 / 64 + 1 = 2 words, as id 64 is
        // bit 0 of the second.
        frame->sendingBits.resize(channelCount / 64 + 1);
        frame->sending.resize(senderCapacity);
        frame->senders.resize(senderCapacity);
        frame->receivers.resize(senderCapacity);
        frame->groupStart.resize(processCount + 1);
        frame->groupCount.resize(processCount + 1);
        frame->grouped.resize(senderCapacity);
        frame->receivingProcesses.resize(processCount);
        frame->digit.resize(processCount);
        // A transition has at most one edge per process, and the closing null takes one more slot.
        frame->edges.resize(processCount + 1);
        frames.push_back(std::move(frame));
    }
    return *frames[level];
}

void TransitionEnumerator::explore(GlobalState* state, Receiver& receiver)
{
    assert(isPrepared() && state != nullptr && state->getSystem() == system);
    // Picked before the guard raises the depth, so this call uses level depth and a nested call
    // the level after it.
    Frame& frame = frameAt(depth);
    DepthGuard nesting(depth);

    const bool anyCommitted = system->anyCommitted(state);

    // Unsynchronised transitions are reported from inside this call, before the synchronised ones.
    // Guards are still evaluated on the state after such reports, so receivers must leave it
    // unchanged.
    collect(state, frame, anyCommitted, receiver);

    for (uint32_t t = 0; t < frame.sendingCount; ++t) {
        const uint32_t c = frame.sending[t];
        // Receivers come first so that a handshake without an enabled one is dropped before sender
        // guards are evaluated. A broadcast goes on, as its sender can move alone.
        uint32_t receiverCount = gather(frame, frame.firstReceiver[c], frame.receivers.data());
        receiverCount = keepEnabled(state, frame.receivers.data(), receiverCount);
        const bool isBroadcast = broadcastById[c] != 0;
        if (!isBroadcast && receiverCount == 0)
            continue;
        uint32_t senderCount = gather(frame, frame.firstSender[c], frame.senders.data());
        senderCount = keepEnabled(state, frame.senders.data(), senderCount);
        if (isBroadcast)
            broadcast(state, frame, senderCount, receiverCount, anyCommitted, receiver);
        else
            handshake(state, frame, senderCount, receiverCount, anyCommitted, receiver);
    }
}

uint32_t TransitionEnumerator::gather(const Frame& frame, uint32_t first, const Edge** list)
{
    uint32_t n = 0;
    // Following the links gives the edges in the order they were collected: by process, then by
    // position in the location's edge list.
    for (uint32_t k = first; k != noEdge; k = frame.nextOfChannel[k])
        list[n++] = frame.collected[k];
    return n;
}

void TransitionEnumerator::collect(GlobalState* state, Frame& frame, bool anyCommitted,
                                   Receiver& receiver)
{
    // The chains an earlier enumeration on this frame left (perhaps cut
    // short by an exception) go first.
    for (uint32_t t = 0; t < frame.usedCount; ++t) {
        // Resetting only the ids in use avoids refilling four arrays of channelCount + 1 entries
        // for each state.
        const uint32_t id = frame.used[t];
        frame.firstSender[id] = frame.lastSender[id] = noEdge;
        frame.firstReceiver[id] = frame.lastReceiver[id] = noEdge;
    }
    frame.usedCount = 0;
    frame.sendingCount = 0;
    std::fill(frame.sendingBits.begin(), frame.sendingBits.end(), uint64_t{0});
    uint32_t collected = 0;
    for (unsigned p = 0; p < processCount; ++p) {
        // From the system's table: the state's virtual lookup is not inlined.
        const ControlState* location = system->locations.get(state->getLocationIndex(p));
        const bool committedHere = location->committed;
        for (const base::Pointer<Edge>& edge :
             system->processes[p]->edgesFrom[location->localIndex]) {
            int channel;
            try {
                channel = edge->evalSync(state);
            } catch (const CannotEvaluateExpression& failure) {
                if (warnings)
                    std::cerr << "Cannot evaluate synchronisation: " << failure.what() << '\n';
                // An edge whose synchronisation cannot be evaluated counts as not enabled, and the
                // enumeration goes on with the next edge.
                continue;
            }
            if (channel == 0) {
                // Such an edge moves its own process only, so while some process is committed,
                // this one has to be.
                if (anyCommitted && !committedHere)
                    continue;
                if (edge->evalIntegerGuards(state)) {
                    frame.edges[0] = edge.get();
                    frame.edges[1] = nullptr;
                    receiver.found(state, frame.edges.data());
                }
                continue;
            }
            // A compiled synchronisation only takes the model's channel ids.
            if (static_cast<unsigned>(std::abs(channel)) > channelCount)
                continue;
            // Neither commitment nor guards are checked for these edges yet. An uncommitted edge
            // may still join a committed partner, and its guard matters only if the channel turns
            // out to have a sender.
            assert(collected < senderCapacity);
            // The sign gives the direction: 3 joins the senders of channel 3, and -3 its
            // receivers.
            const uint32_t id = static_cast<uint32_t>(channel > 0 ? channel : -channel);
            frame.collected[collected] = edge.get();
            frame.nextOfChannel[collected] = noEdge;
            uint32_t* first;
            uint32_t* last;
            if (channel > 0) {
                // Id 70 sets bit 6 of word 1. Receivers set no bit, so a channel with receivers
                // alone is not visited.
                frame.sendingBits[id / 64] |= uint64_t{1} << (id % 64);
                first = &frame.firstSender[id];
                last = &frame.lastSender[id];
            } else {
                first = &frame.firstReceiver[id];
                last = &frame.lastReceiver[id];
            }
            // Appending at the tail keeps the collection order. If edges 0 and 4 send on channel
            // 2, firstSender[2] is 0, nextOfChannel[0] is 4 and lastSender[2] is 4.
            if (*first == noEdge) {
                // Listed once per direction: the reset clears both anyway.
                *first = collected;
                frame.used[frame.usedCount++] = id;
            } else
                frame.nextOfChannel[*last] = collected;
            *last = collected;
            ++collected;
        }
    }

    // The channels with a sender in ascending id.
    uint32_t sending = 0;
    // Each round takes the lowest set bit and clears it, so a first word with bits 1 and 3 set
    // yields ids 1 and 3.
    for (size_t w = 0; w < frame.sendingBits.size(); ++w)
        for (uint64_t bits = frame.sendingBits[w]; bits != 0; bits &= bits - 1)
            frame.sending[sending++] = static_cast<uint32_t>(w * 64 + std::countr_zero(bits));
    frame.sendingCount = sending;
}

void TransitionEnumerator::handshake(GlobalState* state, Frame& frame, uint32_t senderCount,
                                     uint32_t receiverCount, bool anyCommitted, Receiver& receiver)
{
    const Edge* const* senders = frame.senders.data();
    const Edge* const* receivers = frame.receivers.data();
    for (uint32_t i = 0; i < senderCount; ++i) {
        const Edge* sender = senders[i];
        for (uint32_t j = 0; j < receiverCount; ++j) {
            const Edge* partner = receivers[j];
            // One location can have both a sending and a receiving edge on the channel, but a
            // process cannot be its own partner.
            if (sender->processIndex == partner->processIndex)
                continue;
            // One committed side is enough; the pair is skipped only when neither process is
            // committed.
            if (anyCommitted && !isCommitted(system, state, sender->processIndex) &&
                !isCommitted(system, state, partner->processIndex))
                continue;
            // The same buffer serves every pair, so a receiver has to copy the edges it wants to
            // keep beyond the call.
            frame.edges[0] = sender;
            frame.edges[1] = partner;
            frame.edges[2] = nullptr;
            receiver.found(state, frame.edges.data());
        }
    }
}

void TransitionEnumerator::broadcast(GlobalState* state, Frame& frame, uint32_t senderCount,
                                     uint32_t receiverTotal, bool anyCommitted, Receiver& receiver)
{
    const Edge* const* senders = frame.senders.data();
    const Edge* const* receivers = frame.receivers.data();
    for (uint32_t i = 0; i < senderCount; ++i) {
        const Edge* sender = senders[i];
        const unsigned senderProcess = static_cast<unsigned>(sender->processIndex);

        // Receivers of the other processes, grouped by process, each group
        // in list order.
        std::fill(frame.groupCount.begin(), frame.groupCount.end(), 0u);
        // Counting first fixes where each group starts. With the sender in process 1 and receivers
        // from processes 2, 0, 2, the counts are 1, 0, 2 and the starts 0, 1, 1, so process 0's
        // edge comes first and the two of process 2 follow.
        for (uint32_t j = 0; j < receiverTotal; ++j)
            if (static_cast<unsigned>(receivers[j]->processIndex) != senderProcess)
                ++frame.groupCount[receivers[j]->processIndex];
        uint32_t soFar = 0;
        unsigned receiving = 0;
        for (unsigned p = 0; p < processCount; ++p) {
            frame.groupStart[p] = soFar;
            soFar += frame.groupCount[p];
            if (frame.groupCount[p] != 0)
                frame.receivingProcesses[receiving++] = p;
            // Set back to zero to serve as the fill position in the next pass, which brings it up
            // to the full count again.
            frame.groupCount[p] = 0;
        }
        for (uint32_t j = 0; j < receiverTotal; ++j) {
            const unsigned p = static_cast<unsigned>(receivers[j]->processIndex);
            if (p != senderProcess)
                frame.grouped[frame.groupStart[p] + frame.groupCount[p]++] = receivers[j];
        }

        // Odometer over the receiving processes, the lowest turning fastest.
        std::fill(frame.digit.begin(), frame.digit.begin() + receiving, 0u);
        unsigned carry;
        // The body runs before the test, so a broadcast that nobody receives is still reported
        // once, with the sender's edge alone; carry and receiving are then both 0 and the loop
        // ends.
        do {
            bool involvesCommitted = isCommitted(system, state, senderProcess);
            frame.edges[0] = sender;
            // Every process with an enabled receiver takes part with exactly one edge, and the
            // digit chooses which.
            for (unsigned k = 0; k < receiving; ++k) {
                const unsigned p = frame.receivingProcesses[k];
                frame.edges[k + 1] = frame.grouped[frame.groupStart[p] + frame.digit[k]];
                involvesCommitted = involvesCommitted || isCommitted(system, state, p);
            }
            frame.edges[receiving + 1] = nullptr;
            // A committed receiver is enough here even when the sender's process is not committed.
            if (!anyCommitted || involvesCommitted)
                receiver.found(state, frame.edges.data());

            // With groups of 2 and 3 edges the digits run 00, 10, 01, 11, 02, 12. After the sixth
            // combination both wrap to 0, carry reaches receiving and the outer loop stops.
            for (carry = 0; carry < receiving; ++carry) {
                if (++frame.digit[carry] < frame.groupCount[frame.receivingProcesses[carry]])
                    break;
                frame.digit[carry] = 0;
            }
        } while (carry < receiving);
    }
}
