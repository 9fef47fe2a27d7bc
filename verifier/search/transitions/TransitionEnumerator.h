// The enumeration shared by the transition filters: which edges of a state
// combine into transitions, in the order the searches rely on.
#pragma once
#include "base/Pointer.h"
#include "verifier/model/network/System.h"

#include <cstdint>
#include <memory>
#include <vector>

class Edge;
class GlobalState;

// Finds the transitions enabled in a state, judging only the discrete
// part (synchronisations and integer guards; clock guards take part only
// through the zone tests inside the integer guards):
//   1. internal edges, processes in index order, edges in the order of
//      their location's outgoing list; while some process is committed
//      only those of committed processes;
//   2. then the channels in ascending id: receivers whose guard fails are
//      removed first (a failing entry is overwritten by the list's last),
//      a handshake channel without receivers ends there, then failing
//      senders are removed the same way;
//      handshake: sender x receiver in list order, never two edges of one
//      process; broadcast: each sender with one receiver of every other
//      process that has one, as an odometer whose lowest process turns
//      fastest (no receiving process: the sender alone);
//      while some process is committed a synchronisation needs one.
// A synchronisation that cannot be evaluated drops its edge, with the line
// "Cannot evaluate synchronisation: " and the message on standard error
// while warnings is set.
//
// Working storage is owned here: one frame per nesting depth (a callback
// may enumerate again), each sized from the counts of prepare, allocated
// on first use at its depth and reused, so enumeration allocates nothing
// once warm. A state's work grows with the edges leaving its locations,
// not with the model's channel count: only the channels those edges name
// are visited.
class TransitionEnumerator
{
public:
    // Receives each transition found: null-terminated edges, sender first,
    // then receivers by ascending process. The array lives in the
    // enumerator's storage and is valid only during the call; the
    // callback may enumerate again (on this or another state).
    class Receiver
    {
    public:
        virtual void found(GlobalState* state, const Edge** edges) = 0;

    protected:
        ~Receiver() = default;
    };

    // Takes the counts from the system and the channel registry (the
    // model's channels must be registered); drops the frames of an earlier
    // prepare unless the counts are the same. Not while an enumeration
    // runs.
    void prepare(const base::Pointer<System>& system);
    bool isPrepared() const { return system != nullptr; }

    // prepared; state belongs to the prepared system. Calls the receiver
    // once per transition in enumeration order. Exceptions of the receiver
    // pass through with the storage left sound.
    void explore(GlobalState* state, Receiver& receiver);

    unsigned getProcessCount() const { return processCount; }
    unsigned getChannelCount() const { return channelCount; }
    // Edges leaving the current locations of all processes at most.
    unsigned getSenderCapacity() const { return senderCapacity; }
    // Edges leaving one location at most.
    unsigned getReceiverCapacity() const { return receiverCapacity; }
    // Frames allocated so far (deepest nesting seen).
    size_t getFrameCount() const { return frames.size(); }

private:
    struct Frame
    {
        // Synchronising edges of the state in collection order, each
        // chained to the next one of its channel and direction.
        std::vector<const Edge*> collected;
        std::vector<uint32_t> nextOfChannel;
        // Per channel id (1 .. C, index 0 unused): first and last collected
        // sender and receiver (none: noEdge). Only the channels listed in
        // used (once for each direction that has an edge) have entries
        // other than noEdge between enumerations.
        std::vector<uint32_t> firstSender, lastSender, firstReceiver, lastReceiver;
        std::vector<uint32_t> used;
        uint32_t usedCount = 0;
        // The channels with a sender, as bits by id (cleared when a
        // collection starts), then listed ascending.
        std::vector<uint64_t> sendingBits;
        std::vector<uint32_t> sending;
        uint32_t sendingCount = 0;
        // The senders and receivers of the channel at hand, in collection
        // order until failing guards reorder them.
        std::vector<const Edge*> senders, receivers;
        // Broadcast: receivers grouped by process.
        std::vector<uint32_t> groupStart, groupCount;
        std::vector<const Edge*> grouped;
        std::vector<unsigned> receivingProcesses;
        std::vector<uint32_t> digit;
        // One transition: at most P edges and the terminator.
        std::vector<const Edge*> edges;
    };
    static constexpr uint32_t noEdge = UINT32_MAX;

    Frame& frameAt(size_t depth);
    void collect(GlobalState* state, Frame& frame, bool anyCommitted, Receiver& receiver);
    // Collects into `list` the edges chained from `first`; answers how many.
    static uint32_t gather(const Frame& frame, uint32_t first, const Edge** list);
    void handshake(GlobalState* state, Frame& frame, uint32_t senderCount, uint32_t receiverCount,
                   bool anyCommitted, Receiver& receiver);
    void broadcast(GlobalState* state, Frame& frame, uint32_t senderCount, uint32_t receiverCount,
                   bool anyCommitted, Receiver& receiver);

    System* system = nullptr; // the prepared system (the filter holds the count)
    unsigned processCount = 0;
    unsigned channelCount = 0;
    // Per channel id (1 .. C, index 0 unused): 1 for a broadcast channel,
    // copied from the registry by prepare.
    std::vector<uint8_t> broadcastById;
    unsigned senderCapacity = 0;
    unsigned receiverCapacity = 0;
    std::vector<std::unique_ptr<Frame>> frames;
    size_t depth = 0;
};
