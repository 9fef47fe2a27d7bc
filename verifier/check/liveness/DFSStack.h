#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/Pointer.h"
#include "verifier/model/HashTable.h"
#include "verifier/model/network/ConstEdgeArray.h"
#include "verifier/model/network/System.h"
#include "verifier/pipeline/AbstractFilter.h"
#include "verifier/search/lists/PassedList.h"
#include "verifier/search/transitions/Transition.h"

class GlobalState;
class UnpackedRegion;

// One record of the loop test: a state on the loop, the transition into it
// and the valuations of its zone still known to run around the loop.
struct PreNode
{
    ConstEdgeArray edges;
    GlobalState* state;     // borrowed
    UnpackedRegion* region; // a scratch zone of the stack
};

// The current path of a depth-first liveness search, indexed by the hash
// of each state's discrete part and declared meta values (location
// indices, integer values, then metas). Each node remembers the node its
// transition came from: a state split into pieces by the delay filter
// puts its pieces on top of each other, and only the nodes on that chain
// of origins lie on the path to the newest state, so only they can close
// a loop.
// Keys: SYSTEM (counted), PASSEDLIST (not owned).
class DFSStack : public pipeline::AbstractFilter<Transition, std::pair<int, int>>
{
public:
    struct Node : HashTable::Node
    {
        GlobalState* state;   // owned
        ConstEdgeArray edges; // interned; the empty array for a root
        Node* below;
        Node* above;  // null for the top
        Node* origin; // the node the transition started from, null for a root
    };

    DFSStack();
    ~DFSStack() override;
    DFSStack(const DFSStack&) = delete;
    DFSStack& operator=(const DFSStack&) = delete;

    void setProperty(const int* key, const void* value) override;

    // The node whose transition the next states come from (null: roots).
    // It is on the stack, at the top or just below the pieces of the
    // transition being taken.
    void expandFrom(Node* node) { origin = node; }

    // Takes the state over. A state that the passed list covers is released:
    // false. A state whose discrete part and declared meta values equal
    // those of a node on its chain of origins, whose zones meet and from
    // which some valuations can run around that loop for ever, is reported
    // as (node's trace index, the state's) and kept until clear, not
    // pushed. Otherwise it is pushed. Then true. A state whose meta values
    // differ may not be able to take the loop's transitions again (an
    // update leaving a meta's range), so it closes no loop. Allocates
    // nothing once warm.
    bool tryPut(Transition* item) override;

    bool empty() const { return topNode == nullptr; }
    // The top node's state; not empty.
    GlobalState* top() const;
    Node* getTop() const { return topNode; }
    // Not empty. Moves the top state into the passed list, releases it and
    // drops the node.
    void pop();
    // Releases every state held (nodes and loop-closing states) without
    // the passed list.
    void clear();

    // Whether some valuations of the state can run for ever around the
    // loop from node (the chain of origins from the state's origin down to
    // node) back to a state with node's discrete part. edges: the
    // transition into the state.
    bool prestabilizable(const Node* node, GlobalState* state, ConstEdgeArray edges);

    // Index, node chunks, spare zones and lists; the states belong to the
    // system's pool.
    size_t getBytesHeld() const;

private:
    Node* newNode();
    void freeNode(Node* node);
    bool onPath(const Node* node) const;
    UnpackedRegion* takeRegion(uint32_t dimension);
    // Gives every region of the list back to the scratch zones and empties it.
    void freeLoop(std::vector<PreNode>& list);
    // work := the valuations of into from which the record's region is
    // reached: its past when the record's state lets time pass, stepped back
    // over its edges. False when nothing is left.
    bool pre(const PreNode& record, const GlobalState* into, UnpackedRegion* work);
    static bool includedIn(const UnpackedRegion* a, const UnpackedRegion* b);

    HashTable index;
    Node* topNode = nullptr;
    base::Pointer<System> system;
    PassedList* passed = nullptr;
    Node* origin = nullptr;
    uint32_t metas = 0; // the model's own meta variables, compared on closing

    std::vector<std::unique_ptr<Node[]>> chunks;
    Node* freeNodes = nullptr;
    std::vector<UnpackedRegion*> spareRegions;
    std::vector<PreNode> loop;
    std::vector<GlobalState*> closing; // loop-closing states, never pushed
};

// A new DFSStack, owned by the caller.
pipeline::Connectable* createDFSStack();
